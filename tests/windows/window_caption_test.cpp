// The exe's window at the player's message font: every caption stands
// whole inside its button, in the window's font where it fits and in the
// same face made smaller where it does not, and the parameter line shows
// the start of its text. The cases run in the usual prefix and again in
// ones whose message font is 150 % and 200 % of Wine's
// (ASHVEIL_WINE_MESSAGE_FONT=-17 and -22, see CMakeLists.txt and
// run-in-wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/form.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

constexpr ControlId kButtons[] = {ControlId::kCommand1, ControlId::kCommand2,
                                  ControlId::kCommand3, ControlId::kCommand4,
                                  ControlId::kCommand5};

// The message font's height the prefix was set to, or 0 for Wine's own.
int MessageFontHeight() {
  const char* height = std::getenv("ASHVEIL_WINE_MESSAGE_FONT");
  return height != nullptr ? std::atoi(height) : 0;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " to " +
         std::to_string(r.right) + "," + std::to_string(r.bottom);
}

TEST_F(LauncherTest, TheMessageFontIsThePrefixs) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS,
                                         sizeof metrics, &metrics, 0, 96));
  if (MessageFontHeight() != 0) {
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, MessageFontHeight());
    EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, L"Tahoma");
  } else {
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -11);
  }
}

// Each caption's ink, the pixels that differ from the button's face, lies
// inside its button with a margin of 3 pixels at 96 dpi (the 2 of the
// button's edge and one more) to each side. At 200 % of Wine's message
// font, the captions of the 25-pixel buttons are clipped at the edge
// unless they are drawn at a size of their own.
TEST_F(LauncherTest, EveryCaptionStandsWholeInsideItsButton) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  FocusWithTab(ControlId::kText1);
  WaitForInputHandled();
  const ScreenShot shot(form_);
  const int dpi = ScreenDpi();
  const int margin = MulDiv(3, dpi, 96);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (const ControlId id : kButtons) {
    HWND button = control(id);
    const std::string name(GetControl(id).name);
    SCOPED_TRACE(name);
    RECT client;
    GetClientRect(button, &client);
    // Inside the edge, where the face shows around the caption.
    const int edge = GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
    RECT ink = {client.right, client.bottom, 0, 0};
    for (int y = edge; y < client.bottom - edge; ++y) {
      for (int x = edge; x < client.right - edge; ++x) {
        const COLORREF pixel = shot.At(button, x, y);
        const int difference = std::abs(GetRValue(pixel) - GetRValue(face)) +
                               std::abs(GetGValue(pixel) - GetGValue(face)) +
                               std::abs(GetBValue(pixel) - GetBValue(face));
        if (difference < 48) continue;
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
    }
    ASSERT_LT(ink.left, ink.right) << "the button shows no caption";
    EXPECT_GE(ink.left, margin) << Describe(ink);
    EXPECT_GE(ink.top, margin) << Describe(ink);
    EXPECT_LE(ink.right, client.right - margin) << Describe(ink);
    EXPECT_LE(ink.bottom, client.bottom - margin) << Describe(ink);

    // Made smaller only as far as it must be: a caption too wide for its
    // button in the window's font still spans most of it.
    if (id == ControlId::kCommand2 || id == ControlId::kCommand5) {
      EXPECT_GE(ink.right - ink.left, client.right / 2) << Describe(ink);
    }
  }
}

// The line shows its first character at its left edge, whatever the font.
TEST_F(LauncherTest, TheParameterLineShowsItsStart) {
  GameFolder& game = MakeGame(GameSetup{});
  // Nothing is typed: a Tab onto the line selects all of it and shows its
  // end, as a Windows edit does.
  ASSERT_NE(Start(game), nullptr);
  HWND line = control(ControlId::kText1);
  // Where the line draws its first character, in its client area: at its
  // left margin (which grows with the font) when the line starts there,
  // left of its edge when it is scrolled.
  const LRESULT first = SendMessageW(line, EM_POSFROMCHAR, 0, 0);
  EXPECT_GE(static_cast<short>(LOWORD(first)), 0);
  const LRESULT at_left =
      SendMessageW(line, EM_CHARFROMPOS, 0, MAKELPARAM(2, 4));
  EXPECT_EQ(LOWORD(at_left), 0);
}

}  // namespace
}  // namespace ashveil
