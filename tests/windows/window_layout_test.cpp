// The exe's window as the player sees it: frame, controls, pixels, the
// credit on one line, the banner's focus mark. The tests of the layout and
// the banner run at 96 dpi and again at 144 and 192 (see CMakeLists.txt).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

  const int dpi = ScreenDpi();
  ASSERT_EQ(GetDpiForWindow(form_), static_cast<UINT>(dpi));
  // 6015 by 3225 twips, the inner area of 401 by 215 pixels at 96 dpi.
  const std::pair<int, SIZE> inner_areas[] = {
      {96, {401, 215}}, {144, {602, 323}}, {192, {802, 430}}};
  RECT client;
  GetClientRect(form_, &client);
  bool known_dpi = false;
  for (const auto& [at, size] : inner_areas) {
    if (at != dpi) continue;
    known_dpi = true;
    EXPECT_EQ(client.right, size.cx);
    EXPECT_EQ(client.bottom, size.cy);
  }
  EXPECT_TRUE(known_dpi) << dpi << " dpi";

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
  // In its parent, at 96 dpi (the form's twips / 15), at 144 and at 192
  // (twips / 10 and / 7.5, each edge rounded half up).
  PixelRect at_96;
  PixelRect at_144;
  PixelRect at_192;
};

// What each kind of control is made of, and where it lies.
// clang-format off
const ExpectedControl kExpectedControls[] = {
    // control             class      required style               forbidden style             at 96 dpi            at 144 dpi            at 192 dpi
    {ControlId::kPicture1, L"Static", WS_TABSTOP,                  0,                          {8, 8, 385, 105},    {12, 12, 578, 158},   {16, 16, 770, 210}},
    {ControlId::kText1,    L"Edit",   WS_TABSTOP | ES_AUTOHSCROLL, ES_MULTILINE | ES_READONLY, {8, 120, 385, 21},   {12, 180, 578, 32},   {16, 240, 770, 42}},
    {ControlId::kCommand1, L"Button", WS_TABSTOP,                  BS_DEFPUSHBUTTON,           {96, 148, 209, 61},  {144, 222, 314, 92},  {192, 296, 418, 122}},
    {ControlId::kCommand2, L"Button", WS_TABSTOP,                  BS_DEFPUSHBUTTON,           {312, 148, 81, 25},  {468, 222, 122, 38},  {624, 296, 162, 50}},
    {ControlId::kCommand3, L"Button", WS_TABSTOP,                  BS_DEFPUSHBUTTON,           {312, 184, 81, 25},  {468, 276, 122, 38},  {624, 368, 162, 50}},
    {ControlId::kLabel1,   L"Static", SS_NOPREFIX,                 WS_TABSTOP,                 {272, 4, 113, 21},   {408, 6, 170, 32},    {544, 8, 226, 42}},
    {ControlId::kCommand4, L"Button", WS_TABSTOP,                  BS_DEFPUSHBUTTON,           {8, 184, 81, 25},    {12, 276, 122, 38},   {16, 368, 162, 50}},
    {ControlId::kCommand5, L"Button", WS_TABSTOP,                  BS_DEFPUSHBUTTON,           {8, 148, 81, 25},    {12, 222, 122, 38},   {16, 296, 162, 50}},
};
// clang-format on

PixelRect ExpectedPlace(const ExpectedControl& expected, int dpi) {
  switch (dpi) {
    case 144:
      return expected.at_144;
    case 192:
      return expected.at_192;
    default:
      return expected.at_96;
  }
}

TEST_F(LauncherTest, EveryControlIsWhereTheFormPutsIt) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kAbsent, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  const int dpi = ScreenDpi();
  ASSERT_EQ(GetDpiForWindow(form_), static_cast<UINT>(dpi));
  for (const ExpectedControl& expected : kExpectedControls) {
    const Control& c = GetControl(expected.id);
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
    HWND window = control(expected.id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ClassName(window), expected.class_name);
    EXPECT_EQ(Utf8(WindowText(window)), c.text);
    const RECT rect = RectInParent(window);
    EXPECT_EQ((PixelRect{rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top}),
              ExpectedPlace(expected, dpi));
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

// How many pixels of the banner box differ from `banner`, which it shows
// from its top-left corner, outside `skip`; the first of them in `first`.
int DifferingPixels(const ScreenShot& shot, HWND box, const Picture& banner,
                    const RECT& skip, std::string* first) {
  int differing = 0;
  for (int y = 0; y < banner.height(); ++y) {
    for (int x = 0; x < banner.width(); ++x) {
      if (PtInRect(&skip, POINT{x, y})) continue;
      if (shot.At(box, x, y) == banner.Pixel(x, y)) continue;
      if (differing++ == 0)
        *first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  return differing;
}

TEST_F(LauncherTest,
       BannerFillsTheBoxWithTheRenderForTheDensityUnderTheCredit) {
  const int dpi = ScreenDpi();
  const Picture banner = BannerFor(dpi);
  ASSERT_TRUE(banner.valid())
      << "no render of the banner for " << dpi << " dpi";
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  // The focus leaves the box, and its focus mark with it; painted by now:
  // paint comes before input.
  FocusWithTab(ControlId::kText1);
  WaitForInputHandled();
  const ScreenShot shot(form_);
  HWND box = control(ControlId::kPicture1);
  HWND label = control(ControlId::kLabel1);
  EXPECT_EQ(shot.At(form_, 2, 2), RGB(2, 0, 66));

  // The picture: 380 by 100 of the layout from the box's top-left corner,
  // pixel for pixel the generator's picture for the density, outside the
  // credit's rectangle (and a pixel round it, where letters are smoothed).
  RECT credit = RectInParent(label);
  RECT credit_and_edges = credit;
  InflateRect(&credit_and_edges, 1, 1);
  std::string first_difference;
  EXPECT_EQ(
      DifferingPixels(shot, box, banner, credit_and_edges, &first_difference),
      0)
      << "pixels differ from the picture, the first at " << first_difference;
  // The rest of the box shows the menu-text colour.
  RECT box_client;
  GetClientRect(box, &box_client);
  const COLORREF menu_text = GetSysColor(COLOR_MENUTEXT);
  EXPECT_EQ(shot.At(box, banner.width(), 1), menu_text);
  EXPECT_EQ(shot.At(box, box_client.right - 1, box_client.bottom - 1),
            menu_text);
  EXPECT_EQ(shot.At(box, 1, banner.height()), menu_text);

  // The credit: white letters, and the picture around and between them.
  // All its ink lies in the label's rectangle and keeps off its last row
  // and column, where a cut or a second line would show, and its rows
  // follow each other without a gap: one line.
  int white = 0;
  int picture_shows = 0;
  int last_row = -1;
  bool gap = false;
  for (int y = credit_and_edges.top;
       y < credit_and_edges.bottom && y < banner.height(); ++y) {
    bool ink_in_row = false;
    for (int x = credit_and_edges.left;
         x < credit_and_edges.right && x < banner.width(); ++x) {
      const COLORREF pixel = shot.At(box, x, y);
      if (pixel == banner.Pixel(x, y)) {
        ++picture_shows;
        continue;
      }
      ink_in_row = true;
      white += pixel == RGB(255, 255, 255) ? 1 : 0;
      EXPECT_TRUE(PtInRect(&credit, POINT{x, y}))
          << "ink outside the label at " << x << "," << y;
      EXPECT_LT(x, credit.right - 1)
          << "ink in the label's last column, row " << y;
      EXPECT_LT(y, credit.bottom - 1)
          << "ink in the label's last row, column " << x;
    }
    if (ink_in_row) {
      gap |= last_row >= 0 && last_row != y - 1;
      last_row = y;
    }
  }
  const double area = (dpi / 96.0) * (dpi / 96.0);
  EXPECT_GT(white, 40 * area);
  EXPECT_GT(picture_shows, white);
  EXPECT_FALSE(gap) << "the credit takes more than one line";
}

// The names of the window properties of `window`, which may belong to
// another process, but for the system's own: those the visual styles keep
// on the controls they draw ("ux_theme", "ux_dialogtheme") and those of
// Wine's display driver ("__wine_x11_whole_window"). An atom without a
// name as "#<atom>".
std::vector<std::wstring> PropertyNames(HWND window) {
  std::vector<std::wstring> names;
  EnumPropsExW(
      window,
      [](HWND, LPWSTR name, HANDLE, ULONG_PTR found) -> BOOL {
        auto* list = reinterpret_cast<std::vector<std::wstring>*>(found);
        if (IS_INTRESOURCE(name)) {
          list->push_back(L"#" +
                          std::to_wstring(reinterpret_cast<ULONG_PTR>(name)));
        } else if (const std::wstring text(name);
                   text.rfind(L"ux_", 0) != 0 &&
                   text.rfind(L"__wine_", 0) != 0) {
          list->push_back(name);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&names));
  return names;
}

// The launcher's procedures in front of the controls' keep what they need
// without a window property, and the tooltip follows the pointer without
// subclassing the window: under Wine every property lookup is a round trip
// to the server, and a chain of procedures kept in a property costs one on
// every message to the window. Looked at once the window has handled input
// and shown its tooltip, which it may make after it opens.
TEST_F(LauncherTest, NeitherTheWindowNorAControlHoldsAWindowProperty) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kProgram, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  ASSERT_NE(HoverUntilToolTipShows(form_, control(ControlId::kCommand2),
                                   std::chrono::seconds(20)),
            nullptr);
  FocusWithTab(ControlId::kCommand3);
  WaitForInputHandled();
  EXPECT_EQ(PropertyNames(form_), std::vector<std::wstring>{});
  for (const Control& c : kControls) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(PropertyNames(control(c.id)), std::vector<std::wstring>{});
  }
}

// --- DPI, and the credit label on one line -----------------------------------

// Xvfb has one monitor, so the move to a denser one is told to the window
// as Windows tells it: WM_DPICHANGED, with the rectangle suggested there.
TEST_F(LauncherTest,
       AMoveToADenserMonitorLaysTheWindowOutAndDrawsTheBannerForIt) {
  ASSERT_EQ(ScreenDpi(), 96);
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  constexpr int kDenser = 192;
  // The inner area of 6015 by 3225 twips at 192 dpi, in the frame the
  // system draws (Wine keeps the frame of its one density).
  RECT suggested = {40, 30, 40 + 802, 30 + 430};
  AdjustWindowRectExForDpi(
      &suggested, static_cast<DWORD>(GetWindowLongW(form_, GWL_STYLE)), FALSE,
      static_cast<DWORD>(GetWindowLongW(form_, GWL_EXSTYLE)),
      GetDpiForWindow(form_));
  RemoteMemory remote(form_, sizeof suggested);
  ASSERT_TRUE(remote.valid());
  remote.Write(0, &suggested, sizeof suggested);
  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(form_, WM_DPICHANGED,
                                  MAKEWPARAM(kDenser, kDenser),
                                  reinterpret_cast<LPARAM>(remote.at()),
                                  SMTO_ABORTIFHUNG, 10000, &ignored));
  RECT client;
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, 802);
  EXPECT_EQ(client.bottom, 430);
  for (const ExpectedControl& expected : kExpectedControls) {
    SCOPED_TRACE(std::string(GetControl(expected.id).name));
    const RECT rect = RectInParent(control(expected.id));
    EXPECT_EQ((PixelRect{rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top}),
              expected.at_192);
  }
  const Picture banner = BannerFor(kDenser);
  ASSERT_TRUE(banner.valid());
  FocusWithTab(ControlId::kText1);
  WaitForInputHandled();
  const ScreenShot shot(form_);
  RECT credit = RectInParent(control(ControlId::kLabel1));
  InflateRect(&credit, 1, 1);
  std::string first_difference;
  EXPECT_EQ(DifferingPixels(shot, control(ControlId::kPicture1), banner, credit,
                            &first_difference),
            0)
      << "pixels differ from the render at 200 percent, the first at "
      << first_difference;
}

// The fitting itself, on the user-interface font, which fits the label as
// it is, and on fonts that do not: the result is the largest size that
// fits, measured apart from the launcher's own measurement.
TEST(CreateFittingFont, GivesTheLargestSizeThatFitsOnOneLine) {
  const std::wstring text = L"Launcher by [Velk\u00ae]";
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  auto extent = [&](const LOGFONTW& font) {
    HFONT handle = CreateFontIndirectW(&font);
    const HGDIOBJ previous = SelectObject(dc, handle);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()),
                          &size);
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
      {96, 1, {113, 21}}, {144, 1, {170, 32}}, {192, 1, {226, 42}},
      {96, 2, {113, 21}}, {144, 2, {170, 32}}, {192, 3, {226, 42}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, font x" << c.scale);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS,
                                           sizeof metrics, &metrics, 0, c.dpi));
    LOGFONTW base = metrics.lfMessageFont;
    base.lfHeight *= c.scale;
    // The launcher keeps the font as it is where the text fits in it.
    HFONT as_it_is = CreateFontIndirectW(&base);
    ASSERT_NE(as_it_is, nullptr);
    EXPECT_EQ(FitsOnOneLine(dc, as_it_is, text, c.box), c.scale == 1);
    DeleteObject(as_it_is);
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
int MarkedEdgePixels(HWND form, HWND box, const Picture& banner) {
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
  const Picture banner = BannerFor(96);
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
  EXPECT_TRUE(
      WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) > 100; },
                std::chrono::seconds(5)));
  SendKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() != box; }));
  EXPECT_TRUE(
      WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) == 0; },
                std::chrono::seconds(5)));
  SendKey(VK_TAB, Modifier::kShift);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() == box; }));
  EXPECT_TRUE(
      WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) > 100; },
                std::chrono::seconds(5)));
}

}  // namespace
}  // namespace ashveil
