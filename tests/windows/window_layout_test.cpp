// The exe's window as the player sees it: frame, controls, pixels, the
// credit on one line, the banner's focus mark.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/form.h"
#include "app/win32/launcher_window.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

// --- The window and its controls ---------------------------------------------

TEST_F(LauncherTest, WindowIsFixedTitledAndCentredOnTheWorkArea) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  EXPECT_EQ(WindowText(form_), L"Ashveil Launcher");
  const LONG style = GetWindowLongW(form_, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(GetWindow(form_, GW_OWNER), nullptr);  // Its own task-bar entry.

  ASSERT_EQ(GetDpiForWindow(form_), 96u);
  RECT client;
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, 401);
  EXPECT_EQ(client.bottom, 215);

  RECT frame, work_area;
  GetWindowRect(form_, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
  EXPECT_NEAR((frame.left + frame.right) / 2.0,
              (work_area.left + work_area.right) / 2.0, 1.0);
  EXPECT_NEAR((frame.top + frame.bottom) / 2.0,
              (work_area.top + work_area.bottom) / 2.0, 1.0);

  // A double click on the title bar does not maximise it.
  SendMessageW(form_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  RECT after;
  GetWindowRect(form_, &after);
  EXPECT_TRUE(EqualRect(&frame, &after));
  EXPECT_FALSE(IsZoomed(form_));
}

struct ExpectedControl {
  ControlId id;
  const wchar_t* class_name;
  LONG required_style;
  LONG forbidden_style;
  PixelRect pixels;  // In its parent, at 96 dpi: the form's twips / 15.
};

// What each kind of control is made of, and where it lies.
const ExpectedControl kExpectedControls[] = {
    {ControlId::kPicture1, L"Static", WS_TABSTOP, 0, {8, 8, 385, 105}},
    {ControlId::kText1, L"Edit", WS_TABSTOP | ES_AUTOHSCROLL,
     ES_MULTILINE | ES_READONLY, {8, 120, 385, 21}},
    {ControlId::kCommand1, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {96, 148, 209, 61}},
    {ControlId::kCommand2, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {312, 148, 81, 25}},
    {ControlId::kCommand3, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {312, 184, 81, 25}},
    {ControlId::kLabel1, L"Static", SS_NOPREFIX, WS_TABSTOP, {272, 4, 113, 21}},
    {ControlId::kCommand4, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {8, 184, 81, 25}},
    {ControlId::kCommand5, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {8, 148, 81, 25}},
};

TEST_F(LauncherTest, EveryControlIsWhereTheFormPutsIt) {
  GameFolder& game = MakeGame(GameSetup{ToolEntry::kAbsent, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  ASSERT_EQ(GetDpiForWindow(form_), 96u);
  for (const ExpectedControl& expected : kExpectedControls) {
    const Control& c = GetControl(expected.id);
    SCOPED_TRACE(std::string(c.name));
    HWND window = control(expected.id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ClassName(window), expected.class_name);
    EXPECT_EQ(Utf8(WindowText(window)), c.text);
    const RECT rect = RectInParent(window);
    EXPECT_EQ((PixelRect{rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top}),
              expected.pixels);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & expected.required_style, expected.required_style);
    EXPECT_EQ(style & expected.forbidden_style, 0);
    EXPECT_TRUE(IsWindowVisible(window));
    // Neither tool is there, so the form's initial state holds.
    EXPECT_EQ(IsWindowEnabled(window) != FALSE, c.enabled);
  }
  // The defaults the player sees at every start.
  EXPECT_EQ(WindowText(control(ControlId::kText1)).size(), 51u);
  EXPECT_EQ(WindowText(control(ControlId::kLabel1)),
            L"Launcher by [Velk\u00ae]");
  EXPECT_EQ(GetParent(control(ControlId::kLabel1)),
            control(ControlId::kPicture1));
}

TEST_F(LauncherTest, BannerLabelAndBackgroundAreDrawnAsTheFormSays) {
  const Banner banner(PathFromEnvironment("ASHVEIL_BANNER_BMP"));
  ASSERT_TRUE(banner.valid());
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  WaitForInputHandled();  // Painted by now: paint comes before input.
  const ScreenShot shot(form_);
  HWND box = control(ControlId::kPicture1);
  HWND label = control(ControlId::kLabel1);

  EXPECT_EQ(shot.At(form_, 2, 2), RGB(2, 0, 66));
  RECT box_client;
  GetClientRect(box, &box_client);
  // The banner at the box's top-left corner, pixel for pixel, outside the
  // label and inside the focus mark on the box's edge (the keys sent above
  // have made it visible).
  for (const POINT p : {POINT{1, 1}, POINT{10, 90}, POINT{200, 50},
                        POINT{379, 99}, POINT{150, 10}}) {
    EXPECT_EQ(shot.At(box, p.x, p.y), banner.Pixel(p.x, p.y))
        << p.x << "," << p.y;
  }
  // The rest of the box shows the menu-text colour.
  const COLORREF menu_text = GetSysColor(COLOR_MENUTEXT);
  EXPECT_EQ(shot.At(box, banner.width(), 1), menu_text);
  EXPECT_EQ(shot.At(box, box_client.right - 2, box_client.bottom - 2), menu_text);
  EXPECT_EQ(shot.At(box, 1, banner.height()), menu_text);

  // The label: white letters, and the banner around them.
  const RECT label_rect = RectInParent(label);
  int white = 0;
  int banner_shows = 0;
  int other = 0;
  for (int y = label_rect.top; y < label_rect.bottom && y < banner.height(); ++y) {
    for (int x = label_rect.left; x < label_rect.right && x < banner.width(); ++x) {
      const COLORREF pixel = shot.At(box, x, y);
      if (pixel == RGB(255, 255, 255)) {
        ++white;
      } else if (pixel == banner.Pixel(x, y)) {
        ++banner_shows;
      } else {
        ++other;  // Edges of letters, smoothed into the banner.
      }
    }
  }
  EXPECT_GT(white, 40);
  EXPECT_GT(banner_shows, white);
  EXPECT_LT(other, banner_shows);
  // The credit shows whole on one line: no letter reaches the label's
  // bottom row or its last column, where a second line or a cut would
  // show. The label ends at the box's right edge, which carries the box's
  // focus mark, so its last column is the one before that edge.
  const int last_column = label_rect.right - 2;
  for (int x = label_rect.left; x <= last_column; ++x) {
    EXPECT_NE(shot.At(box, x, label_rect.bottom - 1), RGB(255, 255, 255))
        << "x=" << x;
  }
  for (int y = label_rect.top; y < label_rect.bottom; ++y) {
    EXPECT_NE(shot.At(box, last_column, y), RGB(255, 255, 255)) << "y=" << y;
  }
}

// --- DPI, and the credit label on one line -----------------------------------

// The fitting itself, on fonts that do not fit as they are: the result is
// the largest size that fits, measured apart from the launcher's own
// measurement.
TEST(CreateFittingFont, GivesTheLargestSizeThatFitsOnOneLine) {
  const std::wstring text = L"Launcher by [Velk\u00ae]";
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  auto extent = [&](const LOGFONTW& font) {
    HFONT handle = CreateFontIndirectW(&font);
    const HGDIOBJ previous = SelectObject(dc, handle);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    DeleteObject(handle);
    return size;
  };
  struct FitCase {
    UINT dpi;
    int scale;  // The user-interface font's size times this.
    SIZE box;   // The label at that dpi.
  };
  const FitCase cases[] = {
      {96, 1, {113, 21}},  {144, 1, {170, 32}}, {192, 1, {226, 42}},
      {96, 2, {113, 21}},  {144, 2, {170, 32}}, {192, 3, {226, 42}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, font x" << c.scale);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS,
                                           sizeof metrics, &metrics, 0, c.dpi));
    LOGFONTW base = metrics.lfMessageFont;
    base.lfHeight *= c.scale;
    HFONT fitting = CreateFittingFont(dc, base, text, c.box);
    ASSERT_NE(fitting, nullptr);
    LOGFONTW chosen = {};
    ASSERT_EQ(GetObjectW(fitting, sizeof chosen, &chosen), sizeof chosen);
    DeleteObject(fitting);
    const SIZE size = extent(chosen);
    EXPECT_LE(size.cx, c.box.cx);
    EXPECT_LE(size.cy, c.box.cy);
    EXPECT_LE(std::abs(chosen.lfHeight), std::abs(base.lfHeight));
    if (c.scale == 1) {
      // Wine's user-interface font fits the label as it is.
      EXPECT_EQ(chosen.lfHeight, base.lfHeight);
    } else {
      LOGFONTW larger = chosen;
      larger.lfHeight += chosen.lfHeight < 0 ? -1 : 1;
      const SIZE too_big = extent(larger);
      EXPECT_TRUE(too_big.cx > c.box.cx || too_big.cy > c.box.cy)
          << "one size up still fits: " << larger.lfHeight;
    }
  }
  ReleaseDC(nullptr, dc);
}

// --- The focus mark on the banner --------------------------------------------

// How many pixels of the banner box's top and left edges differ from the
// banner there: the focus mark is drawn on the box's edge.
int MarkedEdgePixels(HWND form, HWND box, const Banner& banner) {
  const ScreenShot shot(form);
  int marked = 0;
  for (int x = 0; x < 300; ++x) {
    if (shot.At(box, x, 0) != banner.Pixel(x, 0)) ++marked;
  }
  for (int y = 0; y < 90; ++y) {
    if (shot.At(box, 0, y) != banner.Pixel(0, y)) ++marked;
  }
  return marked;
}

TEST_F(LauncherTest, TheBannerShowsWhenItHasTheFocus) {
  const Banner banner(PathFromEnvironment("ASHVEIL_BANNER_BMP"));
  ASSERT_TRUE(banner.valid());
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  HWND box = control(ControlId::kPicture1);
  ASSERT_EQ(launcher_->Focus(), box);
  // Wine shows keyboard cues always (SPI_GETKEYBOARDCUES), so the mark is
  // there from the start; it goes with the focus and comes back with it.
  BOOL cues_always = FALSE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues_always, 0);
  ASSERT_TRUE(cues_always);
  EXPECT_TRUE(WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) > 100; },
                        std::chrono::seconds(5)));
  SendKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() != box; }));
  EXPECT_TRUE(WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) == 0; },
                        std::chrono::seconds(5)));
  SendKey(VK_TAB, Modifier::kShift);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() == box; }));
  EXPECT_TRUE(WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) > 100; },
                        std::chrono::seconds(5)));
}

}  // namespace
}  // namespace ashveil
