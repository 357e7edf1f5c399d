// The Linux window at the player's own interface font: every caption
// stands whole inside its button, in the desktop's font where it fits and
// in the same family made smaller where it does not, and the parameter line
// shows the start of its text. The desktop's font is set as the
// application's before the window is made, as a platform theme sets it;
// once (qt_captions.ThroughQt6ct) it comes from qt6ct's configuration file.
// tests/CMakeLists.txt runs the cases at scales 1, 1.25, 1.75 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/qt/launcher_window.h"
#include "tests/named_cases.h"
#include "tests/recorder.h"

namespace ashveil {
namespace {

constexpr ControlId kButtons[] = {ControlId::kCommand1, ControlId::kCommand2,
                                  ControlId::kCommand3, ControlId::kCommand4,
                                  ControlId::kCommand5};

// What `widget` shows, in real pixels.
QImage Shot(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels the caption of `button` changes: the button drawn with its
// caption against the same button drawn without one.
QRect CaptionInk(QPushButton* button) {
  const QImage with_caption = Shot(button);
  const QString caption = button->text();
  button->setText(QString());
  const QImage without = Shot(button);
  button->setText(caption);
  QRect ink;
  for (int y = 0; y < with_caption.height(); ++y) {
    for (int x = 0; x < with_caption.width(); ++x) {
      if (with_caption.pixel(x, y) != without.pixel(x, y))
        ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// Every caption of `window` whole inside its button, with a margin of 3
// layout pixels (the button's frame and two more) to each edge; the
// captions of `fitted` in the desktop's family at a smaller size, every
// other in the desktop's font itself, untouched.
void ExpectCaptionsFit(LauncherWindow& window,
                       const std::vector<ControlId>& fitted) {
  window.show();
  for (const ControlId id : kButtons) {
    auto* button = static_cast<QPushButton*>(window.control(id));
    SCOPED_TRACE(button->text().toStdString() + " in " +
                 button->font().toString().toStdString());
    const qreal ratio = button->devicePixelRatioF();
    const QRect ink = CaptionInk(button);
    ASSERT_FALSE(ink.isEmpty());
    const int margin = qFloor(3 * ratio);
    const QRect room(margin, margin,
                     qRound(button->width() * ratio) - 2 * margin,
                     qRound(button->height() * ratio) - 2 * margin);
    EXPECT_TRUE(room.contains(ink))
        << "ink " << Describe(ink) << ", room " << Describe(room);

    const QFont desktop = QApplication::font(button);
    const bool is_fitted =
        std::find(fitted.begin(), fitted.end(), id) != fitted.end();
    EXPECT_EQ(button->testAttribute(Qt::WA_SetFont), is_fitted);
    EXPECT_EQ(button->font().family(), desktop.family());
    if (is_fitted) {
      EXPECT_LT(button->font().pointSizeF(), desktop.pointSizeF());
      // Made smaller only as far as it must be: the caption still spans
      // most of the room between the margins, across or from top to
      // bottom.
      EXPECT_GE(std::max(qreal(ink.width()) / room.width(),
                         qreal(ink.height()) / room.height()),
                0.75)
          << "ink " << Describe(ink) << ", room " << Describe(room);
    } else {
      EXPECT_EQ(button->font(), desktop);
    }
  }
}

// The parameter line shows its first character at its left edge.
void ExpectLineShowsItsStart(LauncherWindow& window) {
  auto* line = static_cast<QLineEdit*>(window.control(ControlId::kText1));
  Shot(line);  // The line scrolls to its cursor when it is drawn.
  EXPECT_EQ(line->text().toStdString(), std::string(kDefaultParameterLine));
  EXPECT_EQ(line->cursorPositionAt(QPoint(1, line->height() / 2)), 0);
}

struct DesktopFontCase : NamedCase {
  const char* family;
  qreal points;
  // The captions drawn at a size of their own.
  std::vector<ControlId> fitted;
};

class DesktopFont : public testing::TestWithParam<DesktopFontCase> {
 protected:
  void SetUp() override {
    QFont font(GetParam().family);
    font.setPointSizeF(GetParam().points);
    QApplication::setFont(font);
    window_ = std::make_unique<LauncherWindow>(recorder_.Seams());
  }
  void TearDown() override {
    window_.reset();
    QApplication::setFont(default_font_);
  }

  const QFont default_font_ = QApplication::font();
  Recorder recorder_;
  std::unique_ptr<LauncherWindow> window_;
};

TEST_P(DesktopFont, EveryCaptionStandsWholeInsideItsButton) {
  ASSERT_EQ(QFontInfo(QApplication::font()).family(),
            QString::fromUtf8(GetParam().family))
      << "the font is not installed";
  ExpectCaptionsFit(*window_, GetParam().fitted);
}

TEST_P(DesktopFont, TheParameterLineShowsItsStart) {
  ExpectLineShowsItsStart(*window_);
}

// Debian's interface font from its default size up to the sizes of low
// vision; GNOME's own at its default. "Mapster32" and "My website" are the
// widest captions in the narrowest buttons: at 11 pt Qt clips "Mapster32"
// at the button's frame, and "My website" leaves its frame no margin from
// 10 pt on.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fonts, DesktopFont,
    testing::Values(
        DesktopFontCase{"DejaVuSans9",  "DejaVu Sans", 9,  {}},
        DesktopFontCase{"DejaVuSans10", "DejaVu Sans", 10, {ControlId::kCommand5}},
        DesktopFontCase{"DejaVuSans11", "DejaVu Sans", 11, {ControlId::kCommand2, ControlId::kCommand5}},
        DesktopFontCase{"DejaVuSans12", "DejaVu Sans", 12, {ControlId::kCommand2, ControlId::kCommand5}},
        DesktopFontCase{"DejaVuSans13", "DejaVu Sans", 13, {ControlId::kCommand2, ControlId::kCommand5}},
        DesktopFontCase{"DejaVuSans14", "DejaVu Sans", 14, {ControlId::kCommand2, ControlId::kCommand5}},
        DesktopFontCase{"Cantarell11",  "Cantarell",   11, {ControlId::kCommand2, ControlId::kCommand5}}),
    ByName());
// clang-format on

// The font as a desktop hands it over: qt6ct reads DejaVu Sans 13 from the
// configuration file in tests/support/qt6ct-desktop, and the window is
// made with nothing set by the test.
TEST(DesktopTheme, CaptionsFitTheFontTheThemeGives) {
  if (qgetenv("QT_QPA_PLATFORMTHEME") != "qt6ct") {
    GTEST_SKIP() << "runs through qt6ct as qt_captions.ThroughQt6ct";
  }
  const QFont font = QApplication::font();
  ASSERT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
  ASSERT_EQ(font.pointSizeF(), 13);
  Recorder recorder;
  LauncherWindow window(recorder.Seams());
  ExpectCaptionsFit(window, {ControlId::kCommand2, ControlId::kCommand5});
  ExpectLineShowsItsStart(window);
}

}  // namespace
}  // namespace ashveil
