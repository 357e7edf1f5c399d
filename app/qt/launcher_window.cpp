#include "app/qt/launcher_window.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QValidator>

#include <algorithm>
#include <limits>

#include "app/banner.h"
#include "launch/command_line.h"

namespace ashveil {

namespace {

// The layout is in twips. Qt lays out in device-independent pixels of
// 1/96 inch and scales them to the screen itself, so converting at 96 dpi
// here makes the layout follow the screen's density.
QRect ToQt(const TwipsRect& twips) {
  const PixelRect pixels = TwipsToPixels(twips, kReferenceDpi);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

QColor ToQt(Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

QString ToQt(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Reads one of the window's own images from the resources. The format is
// named and Qt's guessing is turned off: to guess, Qt loads every image
// plugin installed (GIF, ICO, JPEG and the libraries behind them) and asks
// each whether it reads the file, which costs start-up time and memory for
// formats the window never uses. PNG and BMP are built into Qt itself.
QImage ReadArtwork(const QString& path, const char* format) {
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// Keeps the parameter line one line, whatever reaches it: typed, pasted or
// dropped text passes through here, and each line break and NUL becomes a
// blank (see OneLine), with the cursor kept behind the same character.
class OneLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    const auto breaks = [](QChar c) {
      return c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
             c == QChar(0);
    };
    if (std::none_of(input.cbegin(), input.cend(), breaks)) return Acceptable;
    const QString before = ToQt(OneLine(input.left(position).toStdString()));
    input = ToQt(OneLine(input.toStdString()));
    position = static_cast<int>(before.size());
    return Acceptable;
  }
};

// The credit's font: the user-interface font, made smaller only as far as
// the whole credit needs to stand on one line in its rectangle. The
// rectangle is fixed by the layout while the font is the desktop's, and
// with Debian's DejaVu Sans the credit is wider than the label at every
// density; wrapped, its second line would be cut in half.
QFont FittingFont(const QLabel& label) {
  QFont font = label.font();
  const QRectF room = label.contentsRect();
  const QString text = label.text();
  const auto fits = [&] {
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(text) <= room.width() &&
           metrics.height() <= room.height();
  };
  // A desktop may give its font in points or in pixels; it is made smaller
  // in the unit it came in, in steps small enough to keep it as large as
  // it can be. The floor is 6 pixels in either unit: a floor in points
  // would stop too early at 192 dpi without layout scaling, where the
  // credit needs a font of less than 4 pt (11 pixels).
  const qreal pixels_per_point = label.logicalDpiY() / 72.0;
  if (font.pointSizeF() > 0) {
    while (!fits() && font.pointSizeF() * pixels_per_point > 6.0) {
      font.setPointSizeF(font.pointSizeF() - 0.25);
    }
  } else {
    while (!fits() && font.pixelSize() > 6) {
      font.setPixelSize(font.pixelSize() - 1);
    }
  }
  return font;
}

// The focus mark (see kFocusRingTwips) along the inside of `rect`, in the
// layout's pixels; `inner` is the colour of its inner half. Drawn without
// smoothing, so that every pixel of it is one of its two colours.
void DrawFocusRing(QPainter& painter, const QRect& rect, const QColor& inner) {
  const FocusRingWidths widths = FocusRingAt(kReferenceDpi);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const auto band = [&](const QRect& edge, int width, const QColor& colour) {
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width(), width), colour);
    painter.fillRect(QRect(edge.left(), edge.bottom() - width + 1, edge.width(), width), colour);
    painter.fillRect(QRect(edge.left(), edge.top(), width, edge.height()), colour);
    painter.fillRect(QRect(edge.right() - width + 1, edge.top(), width, edge.height()), colour);
  };
  band(rect, widths.outer, ToQt(kFocusRingLight));
  band(rect.adjusted(widths.outer, widths.outer, -widths.outer, -widths.outer), widths.inner,
       inner);
  painter.restore();
}

// `option` as the style option of its part, when it is the launcher's to
// mark (`ours`) and has the focus; nothing for every other part, which the
// style draws as it would.
template <typename Option>
const Option* Focused(bool ours, const QStyleOption* option) {
  if (!ours || !(option->state & QStyle::State_HasFocus)) return nullptr;
  return qstyleoption_cast<const Option*>(option);
}

// The part as the style draws it without the focus, and so without its
// own mark of it.
template <typename Option>
Option Unfocused(const Option& option) {
  Option unfocused = option;
  unfocused.state &= ~QStyle::State_HasFocus;
  return unfocused;
}

// The window's buttons and parameter line as the desktop's style draws
// them, with the launcher's focus mark in place of the style's own: shown
// when the style would show its own, drawn so that it stands out.
class FocusMarkStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* button = Focused<QStyleOptionButton>(element == CE_PushButton, option);
    if (button == nullptr) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // Qt makes a button that has the focus its window's default button
    // for as long as it has it, and the style draws it so; the launcher
    // has no default button, and the focus has a mark of its own.
    QStyleOptionButton unfocused = Unfocused(*button);
    unfocused.features &= ~QStyleOptionButton::DefaultButton;
    QProxyStyle::drawControl(element, &unfocused, painter, widget);
    // A button shows where the focus is once the keyboard has moved it, as
    // the styles have it.
    if (option->state & State_KeyboardFocusChange) {
      DrawFocusRing(*painter, option->rect, ToQt(kFocusRingDark));
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const auto* frame = Focused<QStyleOptionFrame>(element == PE_PanelLineEdit, option);
    if (frame == nullptr) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const QStyleOptionFrame unfocused = Unfocused(*frame);
    QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
    // The line shows it has the focus however it got it, as the styles
    // have it.
    DrawFocusRing(*painter, option->rect, ToQt(kFocusRingDark));
  }
};

// The application as screen readers name it: Qt names it by
// applicationName(), which is the executable's file name
// ("ashveil-launcher") and must stay so, since the window's class, which
// the desktop entry's StartupWMClass names, comes from it too.
class AccessibleApplication : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text text) const override {
    if (text == QAccessible::Name) return ToQt(kForm1.title);
    return QAccessibleApplication::text(text);
  }
};

// Screen readers ask an accessible interface for each widget's role; Qt
// gives a plain QWidget the role "client", which AT-SPI reports as
// "filler". The banner is a picture and the window is a frame.
QAccessibleInterface* AccessibleRoles(const QString& /*key*/, QObject* object) {
  if (object == QCoreApplication::instance()) return new AccessibleApplication;
  if (auto* banner = dynamic_cast<BannerBox*>(object)) {
    return new QAccessibleWidget(banner, QAccessible::Graphic);
  }
  if (auto* window = dynamic_cast<LauncherWindow*>(object)) {
    return new QAccessibleWidget(window, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() { QAccessible::installFactory(AccessibleRoles); }

BannerBox::BannerBox(QWidget* parent)
    : QWidget(parent),
      banner_(ReadArtwork(QStringLiteral(":/ashveil/banner.bmp"), "bmp")) {
  // The box takes the focus in its turn, like any control with a tab
  // index, but reacts to no key.
  setFocusPolicy(Qt::StrongFocus);
}

QImage BannerBox::Picture(qreal ratio) const {
  const BannerChoice choice = ChooseBanner(ratio);
  QImage image = banner_;
  if (choice.render->percent != 100) {
    const std::string_view name = choice.render->resource_name;
    const QImage render = ReadArtwork(QStringLiteral(":/ashveil/") + ToQt(name), "png");
    // Should a render not read, the bitmap made larger still fills the
    // box.
    if (!render.isNull()) image = render;
  }
  if (image.size() != QSize(choice.width, choice.height)) {
    image = image.scaled(choice.width, choice.height, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  // Telling the image the screen's pixel ratio makes it 380 by 100 in the
  // layout, one of its pixels to one real pixel.
  image.setDevicePixelRatio(ratio);
  return image;
}

void BannerBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // What the banner leaves free shows the menu-text colour (black in the
  // usual schemes); Qt's nearest equivalent is the palette's window text.
  painter.fillRect(rect(), palette().color(QPalette::WindowText));
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull() || picture_.devicePixelRatio() != ratio) {
    picture_ = Picture(ratio);
  }
  painter.drawImage(QPoint(0, 0), picture_);
  if (keyboard_focus_ && hasFocus()) {
    // A player moving through the window with Tab must see where the
    // focus is. The mark lies along the box's edge, where it hides no part
    // of the credit, light all through against the dark picture.
    DrawFocusRing(painter, rect(), ToQt(kFocusRingLight));
  }
}

void BannerBox::focusInEvent(QFocusEvent* event) {
  // Only the keyboard shows the mark: the focus that the window gives the
  // box when it opens leaves the banner as drawn.
  keyboard_focus_ = event->reason() == Qt::TabFocusReason ||
                    event->reason() == Qt::BacktabFocusReason;
  update();
  QWidget::focusInEvent(event);
}

void BannerBox::ShowFocusMark() {
  keyboard_focus_ = hasFocus();
  update();
}

void BannerBox::focusOutEvent(QFocusEvent* event) {
  keyboard_focus_ = false;
  update();
  QWidget::focusOutEvent(event);
}

LauncherWindow::LauncherWindow(FormSeams seams)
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
      connect(button, &QPushButton::clicked, this, [this, id] { form_.Click(id); });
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
  controls_[static_cast<int>(control.id)] = widget;
}

void LauncherWindow::ShowCentred() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame's size is not known until the window manager has framed
    // the window, so the inner area is what gets centred. setGeometry (not
    // move) places the inner area itself, exactly.
    QRect inner(QPoint(0, 0), size());
    inner.moveCenter(screen->availableGeometry().center());
    setGeometry(inner);
  }
  control(kControls.front().id)->setFocus(Qt::OtherFocusReason);
  show();
  activateWindow();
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
  QMessageBox box(QMessageBox::Critical, ToQt(kForm1.title), message, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace ashveil
