// The Linux window as the player sees it, built offscreen from the form
// description: frame, controls, the banner and the credit at every
// density, the tab order and the focus marks, the tooltip of a disabled
// tool button. The fixture is in qt_window_fixture.h.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QtMath>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/form.h"
#include "app/qt/banner_box.h"
#include "tests/focus_mark.h"
#include "tests/qt_window_fixture.h"

namespace ashveil {
namespace {

TEST_F(WindowTest, WindowIsFixedTitledDarkBlueWithOnlyAClose) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Ashveil Launcher"));
  EXPECT_EQ(form_.size(), QSize(401, 215));
  EXPECT_EQ(form_.minimumSize(), QSize(401, 215));
  EXPECT_EQ(form_.maximumSize(), QSize(401, 215));
  const Qt::WindowFlags flags = form_.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form_.palette().color(QPalette::Window), QColor(2, 0, 66));
  EXPECT_FALSE(form_.windowIcon().isNull());
  EXPECT_EQ(form_.windowIcon().availableSizes().size(), 3);
}

struct Expected {
  ControlId id;
  const char* class_name;
  QRect pixels;
  const char* text;
  bool enabled;
};

// The pixel positions are written out here rather than computed, so that a
// slip in the form description shows up as a test failure.
// clang-format off
const Expected kExpected[] = {
    {ControlId::kPicture1, "QWidget",     {8, 8, 385, 105},   "",                                                     true},
    {ControlId::kText1,    "QLineEdit",   {8, 120, 385, 21},  "-game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ", true},
    {ControlId::kCommand1, "QPushButton", {96, 148, 209, 61}, "Play Ashveil",                                         false},
    {ControlId::kCommand2, "QPushButton", {312, 148, 81, 25}, "Mapster32",                                            false},
    {ControlId::kCommand3, "QPushButton", {312, 184, 81, 25}, "Exit",                                                 true},
    {ControlId::kLabel1,   "QLabel",      {272, 4, 113, 21},  "Launcher by [Velk\u00ae]",                             true},
    {ControlId::kCommand4, "QPushButton", {8, 184, 81, 25},   "Donate",                                               true},
    {ControlId::kCommand5, "QPushButton", {8, 148, 81, 25},   "My website",                                           true},
};
// clang-format on

TEST_F(WindowTest, EveryControlSitsWhereTheLayoutSaysWithItsTextAndState) {
  for (const Expected& e : kExpected) {
    QWidget* widget = form_.control(e.id);
    ASSERT_NE(widget, nullptr);
    const std::string name(GetControl(e.id).name);
    SCOPED_TRACE(name);
    EXPECT_EQ(widget->objectName().toStdString(), name);
    EXPECT_STREQ(widget->metaObject()->className(), e.class_name);
    EXPECT_EQ(widget->geometry(), e.pixels);
    EXPECT_EQ(widget->isEnabled(), e.enabled);
    QString text;
    if (auto* button = qobject_cast<QPushButton*>(widget))
      text = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) text = line->text();
    EXPECT_EQ(text.toStdString(), e.text);
  }
  EXPECT_NE(dynamic_cast<BannerBox*>(form_.control(ControlId::kPicture1)),
            nullptr);
  EXPECT_EQ(form_.control(ControlId::kLabel1)->parentWidget(),
            form_.control(ControlId::kPicture1));
  EXPECT_EQ(Line()->text().size(), 51);
  EXPECT_TRUE(Line()->text().endsWith(QLatin1Char(' ')));
  EXPECT_EQ(
      static_cast<QLabel*>(form_.control(ControlId::kLabel1))->text().at(17),
      QChar(0x00AE));
}

TEST_F(WindowTest, NoButtonIsTheDefaultAndEachClicksOnEnter) {
  for (ControlId id :
       {ControlId::kCommand1, ControlId::kCommand2, ControlId::kCommand3,
        ControlId::kCommand4, ControlId::kCommand5}) {
    EXPECT_FALSE(Button(id)->isDefault());
    EXPECT_TRUE(Button(id)->autoDefault());
  }
}

// What `widget` shows, pixel for pixel, in real pixels.
QImage Shot(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The banner as the generator drew it for a screen of `ratio` real pixels
// per layout pixel, read from the artwork folder rather than from the
// program: the bitmap at 1, the render of that scale elsewhere.
QImage GeneratorsRender(qreal ratio) {
  const std::pair<qreal, const char*> renders[] = {
      {1.0, "banner.bmp"}, {1.5, "banner-150.png"}, {2.0, "banner-200.png"}};
  for (const auto& [scale, name] : renders) {
    if (qFuzzyCompare(ratio, scale)) {
      return QImage(QStringLiteral(ASHVEIL_ASSETS_DIR "/") +
                    QLatin1String(name))
          .convertToFormat(QImage::Format_RGB32);
    }
  }
  return QImage();
}

// Runs at 1, 1.5 and 2 real pixels per layout pixel (see
// tests/CMakeLists.txt): the banner fills 380 by 100 of the layout from the
// box's corner, pixel for pixel the generator's render for that density,
// with the white credit over it and black where it leaves the box free.
TEST_F(WindowTest, BannerFillsItsPlaceWithTheRenderForTheDensity) {
  form_.form().Load();
  QWidget* box = form_.control(ControlId::kPicture1);
  const qreal ratio = box->devicePixelRatioF();
  if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
    ASSERT_EQ(ratio, std::atof(scale));
  }
  const QImage render = GeneratorsRender(ratio);
  ASSERT_FALSE(render.isNull()) << "no render for a pixel ratio of " << ratio;
  ASSERT_EQ(render.size(), QSize(qRound(380 * ratio), qRound(100 * ratio)));
  const QImage shot = Shot(box);
  if (const char* keep = std::getenv("ASHVEIL_KEEP_BANNER_SHOT"))
    shot.save(keep);
  // The box scales with the screen, in real pixels.
  ASSERT_GE(shot.width(), qFloor(385 * ratio));
  ASSERT_GE(shot.height(), qFloor(105 * ratio));
  // Outside the credit's rectangle (a pixel wider for its smoothed edges),
  // every pixel of the picture is the render's.
  const QRect label = form_.control(ControlId::kLabel1)->geometry();
  const QRect credit(
      qFloor((label.left() - 1) * ratio), qFloor((label.top() - 1) * ratio),
      qCeil((label.width() + 2) * ratio), qCeil((label.height() + 2) * ratio));
  int differing = 0;
  QPoint first_difference;
  for (int y = 0; y < render.height(); ++y) {
    for (int x = 0; x < render.width(); ++x) {
      if (credit.contains(x, y) || shot.pixel(x, y) == render.pixel(x, y))
        continue;
      if (differing++ == 0) first_difference = QPoint(x, y);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ from the render, the first at "
                          << first_difference.x() << ","
                          << first_difference.y();
  // What the picture leaves free, right and bottom, is black.
  for (const QPoint p : {QPoint(render.width(), 0), QPoint(0, render.height()),
                         QPoint(render.width() - 1, render.height()),
                         QPoint(shot.width() - 1, shot.height() - 1),
                         QPoint(render.width() / 2, shot.height() - 1)}) {
    EXPECT_EQ(QColor(shot.pixel(p)), QColor(Qt::black))
        << p.x() << "," << p.y();
  }
  // Inside the label's rectangle some pixels are the white of its text
  // and others are still the render's: the label paints no background.
  int white = 0;
  int render_through = 0;
  for (int y = credit.top(); y <= credit.bottom() && y < render.height(); ++y) {
    for (int x = credit.left(); x <= credit.right() && x < render.width();
         ++x) {
      const QColor colour(shot.pixel(x, y));
      // Anti-aliased glyphs: count the pixels that are nearly white.
      if (colour.red() > 200 && colour.green() > 200 && colour.blue() > 200)
        ++white;
      if (shot.pixel(x, y) == render.pixel(x, y)) ++render_through;
    }
  }
  EXPECT_GT(white, 20 * ratio * ratio);
  EXPECT_GT(render_through, 500 * ratio * ratio);
}

std::string DensityTrace(const QWidget* widget) {
  return "font " + widget->font().toString().toStdString() + " at " +
         std::to_string(widget->logicalDpiY()) + " dpi, pixel ratio " +
         std::to_string(widget->devicePixelRatioF());
}

// These two run at 96, 144 and 192 dpi (see tests/CMakeLists.txt): with
// the layout scaled by the screen, and with only the font's DPI raised,
// where the font grows while the credit's rectangle keeps its pixels.
TEST_F(WindowTest, CreditStandsOnOneLineInItsRectangle) {
  QLabel* credit = Credit();
  SCOPED_TRACE(DensityTrace(credit));
  // The label keeps its rectangle and its wrapping; only the font gives.
  EXPECT_EQ(credit->geometry(), QRect(272, 4, 113, 21));
  EXPECT_TRUE(credit->wordWrap());
  const QFontMetricsF metrics(credit->font(), credit);
  const QRectF room = credit->contentsRect();
  const QString text = credit->text();
  EXPECT_LE(metrics.horizontalAdvance(text), room.width());
  EXPECT_LE(metrics.height(), room.height());
  // Wrapped at the label's width as the label wraps it, the credit still
  // takes a single line.
  const QRectF laid_out = metrics.boundingRect(
      room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  EXPECT_LE(laid_out.height(), metrics.height());
  // Made smaller only as far as it has to be: a credit whose font gave
  // fills its rectangle in width or in height, rather than shrinking to an
  // unreadable size.
  const QFont desktop = QApplication::font(credit);
  EXPECT_EQ(credit->font().family(), desktop.family());
  if (credit->font() != desktop) {
    EXPECT_GE(std::max(metrics.horizontalAdvance(text) / room.width(),
                       metrics.height() / room.height()),
              0.85);
  }
}

TEST_F(WindowTest, CreditIsDrawnWholeWithNothingCutAtTheLabelsBottomEdge) {
  QLabel* credit = Credit();
  SCOPED_TRACE(DensityTrace(credit));
  QWidget* box = form_.control(ControlId::kPicture1);
  // The credit's ink is what the label adds to the banner box's pixels.
  credit->hide();
  const QImage banner_only = Shot(box);
  credit->show();
  const QImage with_credit = Shot(box);
  ASSERT_EQ(with_credit.size(), banner_only.size());
  const qreal ratio = box->devicePixelRatioF();
  const QRect label = credit->geometry();
  const QRect label_pixels(
      qRound(label.left() * ratio), qRound(label.top() * ratio),
      qRound(label.width() * ratio), qRound(label.height() * ratio));
  QRect ink;
  int white = 0;
  for (int y = 0; y < with_credit.height(); ++y) {
    for (int x = 0; x < with_credit.width(); ++x) {
      if (with_credit.pixel(x, y) == banner_only.pixel(x, y)) continue;
      ink |= QRect(x, y, 1, 1);
      const QColor colour(with_credit.pixel(x, y));
      if (colour.red() > 200 && colour.green() > 200 && colour.blue() > 200) {
        ++white;
      }
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(white, 20) << "the credit is white";
  EXPECT_TRUE(label_pixels.contains(ink))
      << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
      << ink.height();
  // A second line cut in half leaves its upper part in the label's last
  // rows; a credit on one line leaves the banner there.
  for (int x = label_pixels.left(); x <= label_pixels.right(); ++x) {
    const int y = label_pixels.bottom();
    EXPECT_EQ(with_credit.pixel(x, y), banner_only.pixel(x, y))
        << "credit cut at " << x << "," << y;
  }
  // One line: the ink spans the whole text's width and one line's height.
  const QFontMetricsF metrics(credit->font(), credit);
  EXPECT_GE(ink.width(),
            0.9 * metrics.horizontalAdvance(credit->text()) * ratio);
  EXPECT_LE(ink.height(), metrics.height() * ratio);
}

TEST_F(WindowTest, TabWalksTheTabOrderSkippingDisabledButtonsAndWraps) {
  ShowAndActivate();
  EXPECT_EQ(QApplication::focusWidget(), form_.control(ControlId::kPicture1));
  const std::vector<ControlId> order = {
      ControlId::kText1,    ControlId::kCommand3, ControlId::kCommand4,
      ControlId::kCommand5, ControlId::kPicture1, ControlId::kText1};
  for (ControlId id : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form_.control(id))
        << GetControl(id).name;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), form_.control(ControlId::kPicture1));
}

TEST_F(WindowTest, TabVisitsEnabledToolButtonsInOrder) {
  form_.form().Load();
  Button(ControlId::kCommand1)->setEnabled(true);
  Button(ControlId::kCommand2)->setEnabled(true);
  ShowAndActivate();
  std::vector<std::string> visited;
  for (int i = 0; i < 8; ++i) {
    visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{
                         "Picture1", "Text1", "Command1", "Command2",
                         "Command3", "Command4", "Command5", "Picture1"}));
}

TEST_F(WindowTest, TheBannersFocusMarkShowsOnlyWhenTheKeyboardBringsTheFocus) {
  ShowAndActivate();
  QWidget* box = form_.control(ControlId::kPicture1);
  ASSERT_EQ(QApplication::focusWidget(), box);
  const QImage at_start = Shot(box);
  QTest::keyClick(box, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Line());
  const QImage without_focus = Shot(box);
  // The focus the window gives the banner when it opens shows nothing.
  EXPECT_EQ(at_start, without_focus);
  QTest::keyClick(Line(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), box);
  EXPECT_NE(Shot(box), without_focus) << "no focus mark";
  // Leaving by keyboard takes the mark away again.
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(Shot(box), without_focus);
}

// Runs at 1 and 2 real pixels per layout pixel (see tests/CMakeLists.txt).
// Every control that takes the focus shows a mark when Tab brings it
// there: all round its edge, two layout pixels wide at least, and at 3:1
// or more against the pixels on either side of it (tests/focus_mark.h).
TEST_F(WindowTest, TheFocusMarkOfEachControlStandsOutFromWhatSurroundsIt) {
  Button(ControlId::kCommand1)->setEnabled(true);
  Button(ControlId::kCommand2)->setEnabled(true);
  ShowAndActivate();
  const qreal ratio = form_.devicePixelRatioF();
  // From the banner on, as Tab goes, and round to the banner again.
  const std::vector<ControlId> order = {
      ControlId::kPicture1, ControlId::kText1,    ControlId::kCommand1,
      ControlId::kCommand2, ControlId::kCommand3, ControlId::kCommand4,
      ControlId::kCommand5, ControlId::kPicture1};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    QWidget* widget = form_.control(order[i]);
    SCOPED_TRACE(GetControl(order[i]).name);
    ASSERT_EQ(QApplication::focusWidget(), widget);
    const QImage with = Shot(&form_);
    QTest::keyClick(widget, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form_.control(order[i + 1]));
    const QImage without = Shot(&form_);
    const auto pixels = [](const QImage& shot) {
      return [&shot](int x, int y) {
        return static_cast<std::uint32_t>(shot.pixel(x, y)) & 0xFFFFFFu;
      };
    };
    const QRect place = widget->geometry();

    for (const focus_mark::Crossing& crossing : focus_mark::CrossTheMark(
             pixels(with), pixels(without), qRound(place.left() * ratio),
             qRound(place.top() * ratio), qRound(place.width() * ratio),
             qRound(place.height() * ratio), qRound(3 * ratio))) {
      SCOPED_TRACE(crossing.where);
      ASSERT_TRUE(crossing.found) << "no mark";
      EXPECT_EQ(crossing.depth, 0) << "the mark does not lie along the edge";
      EXPECT_GE(crossing.width, qRound(2 * ratio));
      EXPECT_GE(crossing.outside, 3.0);
      EXPECT_GE(crossing.inside, 3.0);
    }
  }
}

TEST_F(WindowTest, ADisabledToolButtonNamesTheFileAndTheFolderInItsToolTip) {
  // The recorder's folder is /games/ashveil, which holds neither tool.
  form_.form().Load();
  ShowAndActivate();
  const std::pair<ControlId, QString> cases[] = {
      {ControlId::kCommand2,
       QStringLiteral("mapster32.exe was not found in /games/ashveil/distr")},
      {ControlId::kCommand1,
       QStringLiteral("eduke32.exe was not found in /games/ashveil/distr")},
  };
  for (const auto& [id, tip] : cases) {
    QPushButton* button = Button(id);
    SCOPED_TRACE(GetControl(id).name);
    ASSERT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), tip);
    // The event Qt sends when the pointer rests on the button: a disabled
    // button still shows its tip.
    const QPoint at = button->rect().center();
    QHelpEvent rest(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), tip);
    QToolTip::hideText();
  }
  for (ControlId id :
       {ControlId::kCommand3, ControlId::kCommand4, ControlId::kCommand5}) {
    EXPECT_TRUE(Button(id)->toolTip().isEmpty()) << GetControl(id).name;
  }
}

TEST_F(WindowTest, WindowOpensCentredOnTheScreen) {
  ShowAndActivate();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint offset = form_.geometry().center() - screen.center();
  EXPECT_LE(std::abs(offset.x()), 1);
  EXPECT_LE(std::abs(offset.y()), 1);
}

}  // namespace
}  // namespace ashveil
