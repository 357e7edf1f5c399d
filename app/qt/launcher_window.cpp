#include "app/qt/launcher_window.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/program_end.h"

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

}  // namespace

BannerBox::BannerBox(QWidget* parent)
    : QWidget(parent),
      banner_(ReadArtwork(QStringLiteral(":/ashveil/banner.bmp"), "bmp")) {
  // The box takes the focus in its turn, like any control with a tab
  // index, but reacts to no key.
  setFocusPolicy(Qt::StrongFocus);
}

void BannerBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // What the banner leaves free shows the menu-text colour (black in the
  // usual schemes); Qt's nearest equivalent is the palette's window text.
  painter.fillRect(rect(), palette().color(QPalette::WindowText));
  // Telling the image the screen's pixel ratio keeps it at its own size in
  // real pixels while the layout around it scales.
  QImage image = banner_;
  image.setDevicePixelRatio(devicePixelRatioF());
  painter.drawImage(QPoint(0, 0), image);
}

Form1::Form1(LauncherSeams seams)
    : QWidget(nullptr,
              // Title, system menu and close button only: no minimise or
              // maximise button, and with the fixed size below the window
              // manager offers no resizing either.
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      launcher_(seams) {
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

void Form1::CreateControl(const Control& control) {
  QWidget* parent = this;
  if (control.parent != kForm1.name) {
    for (const Control& other : kControls) {
      if (other.name == control.parent) parent = this->control(other.id);
    }
  }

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
      widget = parameter_line_;
      break;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(ToQt(control.text), parent);
      // Enter on a focused button clicks it, as Space does. With no dialog
      // around it, no button becomes the window's default.
      button->setAutoDefault(true);
      const Command command = control.on_click;
      connect(button, &QPushButton::clicked, this,
              [this, command] { Dispatch(command); });
      widget = button;
      break;
    }
  }
  widget->setObjectName(ToQt(control.name));
  widget->setGeometry(ToQt(control.rect));
  widget->setEnabled(control.enabled);
  controls_[static_cast<int>(control.id)] = widget;
}

void Form1::Load(const DetectionSeams& detection) {
  const DetectedTools tools = DetectTools(detection);
  if (tools.map_editor) control(ControlId::kCommand2)->setEnabled(true);
  if (tools.game_engine) control(ControlId::kCommand1)->setEnabled(true);
}

void Form1::ShowCentred() {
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

void Form1::OpenSite(std::string OpenURL) {
  launcher_.OpenSite(std::move(OpenURL));
}

void Form1::Dispatch(Command command) {
  const std::optional<std::string> failure = RunClickHandler([&] {
    launcher_.Click(command, [this] {
      return parameter_line_->text().toStdString();
    });
  });
  if (!failure) return;
  QMessageBox::critical(this, ToQt(kForm1.title), ToQt(*failure));
  EndProgramAfterError();
}

}  // namespace ashveil
