// The fair yardstick for the launcher's start-up: the minimal Qt window
// (reference/minimal_qt.cpp) with the kinds of control the launcher shows
// added, one of each more than a bare button: a line edit holding the
// parameter line, a label over a pixmap, and a second button. It has none
// of the launcher's own work (its artwork, the tool detection, the tab
// order, the click dispatch), so what the launcher costs beyond this
// program is the launcher's doing, and what both cost is the toolkit's.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "app/form.h"
#include "bench/reference/launcher_frame.h"

namespace {

using ashveil::reference::ToQt;

QString Text(ashveil::ControlId id) {
  const std::string_view text = ashveil::GetControl(id).text;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A pixmap of the picture box's size, drawn here rather than read from a
// file: a banner-sized image with something on it, nothing of the
// launcher's artwork.
QPixmap Picture(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      line[x] = qRgb(40 + x % 96, 24 + y % 64, 60 + (x + y) % 80);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

int main(int argc, char* argv[]) {
  using ashveil::ControlId;
  using ashveil::GetControl;
  QApplication application(argc, argv);

  QWidget window;
  ashveil::reference::FrameLikeTheLauncher(window,
                                           QStringLiteral("Fair Qt reference"));

  const QRect picture_rect = ToQt(GetControl(ControlId::kPicture1).rect);
  auto* picture = new QLabel(&window);
  picture->setGeometry(picture_rect);
  picture->setPixmap(Picture(picture_rect.size()));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The launcher starts with the focus on its picture box, where no text
  // cursor blinks; the same here keeps the two windows' frames alike.
  picture->setFocusPolicy(Qt::StrongFocus);

  auto* label = new QLabel(Text(ControlId::kLabel1), picture);
  label->setGeometry(ToQt(GetControl(ControlId::kLabel1).rect));
  label->setWordWrap(true);

  auto* line = new QLineEdit(Text(ControlId::kText1), &window);
  line->setGeometry(ToQt(GetControl(ControlId::kText1).rect));

  for (const ControlId id : {ControlId::kCommand1, ControlId::kCommand2}) {
    auto* button = new QPushButton(Text(id), &window);
    button->setGeometry(ToQt(GetControl(id).rect));
  }

  picture->setFocus(Qt::OtherFocusReason);
  window.show();
  return QApplication::exec();
}
