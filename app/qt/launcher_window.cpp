#include "app/qt/launcher_window.h"

#include <qguiapplication_platform.h>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <xcb/xcb.h>

#include <limits>

#include "app/qt/banner_box.h"
#include "app/qt/caption_font.h"
#include "app/qt/fitting_font.h"
#include "app/qt/focus_mark_style.h"
#include "app/qt/library_function.h"
#include "app/qt/message_box.h"
#include "app/qt/one_line_validator.h"
#include "app/qt/read_artwork.h"
#include "app/qt/to_qt.h"

namespace ashveil {

LauncherWindow::LauncherWindow(FormSeams seams, Showing showing)
    : QWidget(nullptr,
              // Title, system menu and close button only: no minimise or
              // maximise button, and with the fixed size below the window
              // manager offers no resizing either.
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form_(*this, seams) {
  setObjectName(ToQt(kForm1.name));
  setWindowTitle(ToQt(kForm1.title));
  // The title bar, the task bar and the switcher each pick the size that
  // suits them.
  QIcon icon;
  for (const char* size : {"16", "32", "48"}) {
    icon.addPixmap(QPixmap::fromImage(ReadArtwork(
        QStringLiteral(":/ashveil/ashveil-%1.png").arg(size), "png")));
  }
  setWindowIcon(icon);
  const PixelRect inner = TwipsToPixels(
      TwipsRect{0, 0, kForm1.inner_width, kForm1.inner_height}, kReferenceDpi);
  setFixedSize(inner.width, inner.height);

  QPalette window_palette = palette();
  window_palette.setColor(QPalette::Window, ToQt(kForm1.background));
  setPalette(window_palette);
  setAutoFillBackground(true);
  if (showing == Showing::kBeforeControls) MapCentred();

  focus_style_ = new FocusMarkStyle;
  focus_style_->setParent(this);
  for (const Control& control : kControls) CreateControl(control);

  // Tab order: ascending tab index over the controls that take the focus.
  QWidget* previous = nullptr;
  for (const Control& control : kControls) {
    QWidget* widget = this->control(control.id);
    if (widget->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }
}

void LauncherWindow::CreateControl(const Control& control) {
  QWidget* parent = control.parent ? this->control(*control.parent) : this;

  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kPictureBox:
      widget = new BannerBox(parent);
      break;
    case ControlKind::kLabel: {
      auto* label = new QLabel(ToQt(control.text), parent);
      // Plain text: no access key, no rich text, wrapped at word
      // boundaries inside its own rectangle; no background of its own, so
      // the banner shows between the letters.
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFocusPolicy(Qt::NoFocus);
      QPalette label_palette = label->palette();
      label_palette.setColor(QPalette::WindowText, ToQt(kCreditTextColour));
      label->setPalette(label_palette);
      widget = label;
      break;
    }
    case ControlKind::kTextBox: {
      parameter_line_ = new QLineEdit(ToQt(control.text), parent);
      // No length limit of its own (a QLineEdit cuts at 32,767 characters
      // unless told otherwise); the click says when a line is too long.
      parameter_line_->setMaxLength(std::numeric_limits<int>::max());
      parameter_line_->setValidator(new OneLineValidator(parameter_line_));
      parameter_line_->setStyle(focus_style_);
      ShowStartOfLine(*parameter_line_);
      widget = parameter_line_;
      break;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(ToQt(control.text), parent);
      // Enter on a focused button clicks it, as Space does. With no dialog
      // around it, no button becomes the window's default.
      button->setAutoDefault(true);
      button->setStyle(focus_style_);
      const ControlId id = control.id;
      connect(button, &QPushButton::clicked, this,
              [this, id] { form_.Click(id); });
      widget = button;
      break;
    }
  }
  widget->setObjectName(ToQt(control.name));
  if (!control.accessible_name.empty()) {
    widget->setAccessibleName(ToQt(control.accessible_name));
  }
  widget->setGeometry(ToQt(control.rect));
  widget->setEnabled(control.enabled);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setFont(FittingFont(*label));
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) FitCaption(*button);
  // A child of a window already shown stays hidden until told otherwise.
  if (isVisible()) widget->show();
  controls_[static_cast<int>(control.id)] = widget;
}

void LauncherWindow::MapCentred() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame's size is not known until the window manager has framed
    // the window, so the inner area is what gets centred. setGeometry (not
    // move) places the inner area itself, exactly.
    QRect inner(QPoint(0, 0), size());
    inner.moveCenter(screen->availableGeometry().center());
    setGeometry(inner);
  }
  show();
  activateWindow();
  // The request to map leaves for the X server now, not when the event
  // loop next sends what is queued: the window manager works on it while
  // this thread builds the controls. A flush of the connection only, not
  // QGuiApplication::sync, which would also run the event loop, here before
  // the controls are there. libxcb is loaded already, under Qt's X11
  // plugin; elsewhere (Wayland) a window shows with its first picture.
  if (const auto* x11 =
          qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    // Qt's offscreen platform answers too, with no connection.
    xcb_connection_t* connection = x11->connection();
    decltype(&xcb_flush) flush = nullptr;
    if (connection != nullptr &&
        FindFunction(RTLD_DEFAULT, "xcb_flush", flush)) {
      flush(connection);
    }
  }
}

void LauncherWindow::ShowCentred() {
  control(kControls.front().id)->setFocus(Qt::OtherFocusReason);
  if (!isVisible()) MapCentred();
}

void LauncherWindow::ShowFocusMarks() {
  // The styles draw a focus frame only in a window the keyboard has moved
  // the focus in, which Qt marks with this attribute on the first Tab.
  setAttribute(Qt::WA_KeyboardFocusChange);
  static_cast<BannerBox*>(control(ControlId::kPicture1))->ShowFocusMark();
  if (QWidget* focus = focusWidget()) focus->update();
}

void LauncherWindow::Enable(ControlId id) { control(id)->setEnabled(true); }

void LauncherWindow::SetToolTip(ControlId id, const std::string& text) {
  control(id)->setToolTip(ToQt(text));
}

void LauncherWindow::SetDescription(const std::string& text) {
  setAccessibleDescription(ToQt(text));
}

std::string LauncherWindow::ParameterLine() const {
  return parameter_line_->text().toStdString();
}

void LauncherWindow::ShowRunTimeError(const std::string& text) {
  ShowRunTimeErrorBox(text, this);
}

void ShowRunTimeErrorBox(const std::string& text, QWidget* parent) {
  // Plain text: a path that holds "<" must not be read as markup. The
  // message's lines are broken within one paragraph, so that a triple
  // click selects all of it for the player to copy (the command it gives,
  // say), not just the line under the pointer.
  QString message = ToQt(text);
  message.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  WholeTextMessageBox box(QMessageBox::Critical, ToQt(kForm1.title), message,
                          QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace ashveil
