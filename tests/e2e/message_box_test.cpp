// The message box of a failed start on a real X server with a window
// manager, at the scale tests/e2e/CMakeLists.txt gives each run
// (QT_SCALE_FACTOR): for every Linux message of the shared table, in game
// folders of several lengths, the box shows the whole text, its last line
// (the remedy, often a command to copy) included. The box is the one the
// window shows (ShowRunTimeErrorBox), read while it waits for the player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <cstring>
#include <string>
#include <vector>

#include "app/qt/launcher_window.h"
#include "tests/start_failure.h"

namespace ashveil {
namespace {

// What the box showed, read on screen while it was open.
struct Seen {
  bool shown = false;
  QSize box;            // In layout pixels.
  QRect box_on_screen;  // In layout pixels, frame excluded.
  QRect label;          // In the box, in layout pixels.
  int label_needs = 0;  // The label's height for its text at its width.
  int line_spacing = 0;
  // The rows of the box's window, as the X server holds them, that the
  // label's text has ink in: the first and the last, in real pixels from
  // the label's top edge; -1 with no ink.
  int first_ink_row = -1;
  int last_ink_row = -1;
  qreal ratio = 1;
};

// The rows of the label's rectangle in `shot` with ink in them: pixels
// darker than the box's own colour, which the label's background shows.
void FindInk(const QImage& shot, const QRect& label_pixels, Seen& seen) {
  const QRgb background = shot.pixel(label_pixels.right(), label_pixels.top());
  for (int y = label_pixels.top();
       y <= label_pixels.bottom() && y < shot.height(); ++y) {
    for (int x = label_pixels.left();
         x <= label_pixels.right() && x < shot.width(); ++x) {
      if (qGray(shot.pixel(x, y)) + 64 < qGray(background)) {
        if (seen.first_ink_row < 0) seen.first_ink_row = y - label_pixels.top();
        seen.last_ink_row = y - label_pixels.top();
        break;
      }
    }
  }
}

void ReadOpenBox(Seen& seen) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) {
    QTimer::singleShot(20, [&seen] { ReadOpenBox(seen); });
    return;
  }
  // The window manager frames the box and the X server reports the size
  // the window really got; Qt lays the box out again for it.
  if (!QTest::qWaitForWindowExposed(box)) return;
  QTest::qWait(200);
  const auto* label =
      box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label != nullptr) {
    seen.shown = true;
    seen.ratio = box->devicePixelRatioF();
    seen.box = box->size();
    seen.box_on_screen = QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    seen.label = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
    seen.label_needs = label->heightForWidth(label->width());
    seen.line_spacing = label->fontMetrics().lineSpacing();
    const QImage shot = box->screen()->grabWindow(box->winId()).toImage();
    const QRect label_pixels(qRound(seen.label.x() * seen.ratio),
                             qRound(seen.label.y() * seen.ratio),
                             qRound(seen.label.width() * seen.ratio),
                             qRound(seen.label.height() * seen.ratio));
    FindInk(shot, label_pixels, seen);
  }
  box->done(QMessageBox::Ok);
}

Seen ShowAndRead(const std::string& text) {
  Seen seen;
  QTimer::singleShot(0, [&seen] { ReadOpenBox(seen); });
  ShowRunTimeErrorBox(text, nullptr);
  return seen;
}

// Game folders of several lengths: where a line of the text falls within
// a pixel of the box's wrapping width depends on the path, so a range of
// them meets the edges of every scale.
std::vector<std::string> EnginePaths() {
  std::vector<std::string> paths;
  for (int extra = 0; extra < 12; ++extra) {
    paths.push_back("/home/player/Games/Ashveil" + std::string(extra, 'x') +
                    "/distr/eduke32.exe");
  }
  return paths;
}

class MessageBoxOnScreen : public testing::TestWithParam<StartFailureCase> {};

TEST_P(MessageBoxOnScreen, ShowsEveryLineOfTheMessage) {
  const StartFailureCase& c = GetParam();
  for (const std::string& path : EnginePaths()) {
    const std::string text =
        FilledIn(c.linux_message, path, std::strerror(c.linux_errno));
    SCOPED_TRACE(text);
    const Seen seen = ShowAndRead(text);
    ASSERT_TRUE(seen.shown) << "no message box appeared";
    SCOPED_TRACE("box " + std::to_string(seen.box.width()) + "x" +
                 std::to_string(seen.box.height()) + " at ratio " +
                 std::to_string(seen.ratio) + ", label " +
                 std::to_string(seen.label.width()) + "x" +
                 std::to_string(seen.label.height()) + " needing " +
                 std::to_string(seen.label_needs));
    // The label is as tall as its text wrapped at its own width needs, and
    // lies inside the box, and the box on the screen.
    EXPECT_GE(seen.label.height(), seen.label_needs);
    EXPECT_LE(seen.label.bottom(), seen.box.height() - 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(seen.box_on_screen));
    // On screen, the ink runs from the first line down past the middle of
    // the last: the label's lines less a half, one line spacing each.
    ASSERT_GE(seen.first_ink_row, 0) << "the label shows no text";
    const int lines = qRound(qreal(seen.label_needs) / seen.line_spacing);
    EXPECT_GE(seen.last_ink_row - seen.first_ink_row,
              qFloor((lines - 0.5) * seen.line_spacing * seen.ratio))
        << lines << " lines, ink from row " << seen.first_ink_row << " to "
        << seen.last_ink_row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    StartFailures, MessageBoxOnScreen,
    testing::ValuesIn(StartFailureCasesWith(&StartFailureCase::linux_message)),
    [](const testing::TestParamInfo<StartFailureCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace ashveil
