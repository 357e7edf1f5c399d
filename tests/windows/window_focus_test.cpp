// The exe's window and the keyboard focus: the mark each control shows
// when it has the focus, and no button that looks or acts like a default
// button.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/focus_mark.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

// The window as it stands once it has painted what the last input changed.
ScreenShot SettledShot(HWND form) {
  RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT client;
  GetClientRect(form, &client);
  const auto same = [&](const ScreenShot& a, const ScreenShot& b) {
    for (int y = 0; y < client.bottom; y += 3) {
      for (int x = 0; x < client.right; x += 3) {
        if (a.At(form, x, y) != b.At(form, x, y)) return false;
      }
    }
    return true;
  };
  ScreenShot shot(form);
  for (int i = 0; i < 20; ++i) {
    Sleep(50);
    ScreenShot again(form);
    if (same(shot, again)) return again;
    shot = std::move(again);
  }
  return shot;
}

std::uint32_t Rgb(COLORREF colour) {
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
         static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

// Every control that takes the focus shows a mark when Tab brings it
// there: all round its edge, two pixels wide at least, and at 3:1 or more
// against the pixels on either side of it (tests/focus_mark.h). Wine
// shows focus marks from the start (see README.md).
TEST_F(LauncherTest, TheFocusMarkOfEachControlStandsOutFromWhatSurroundsIt) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  const std::vector<ControlId> order = {
      ControlId::kPicture1, ControlId::kText1,    ControlId::kCommand1,
      ControlId::kCommand2, ControlId::kCommand3, ControlId::kCommand4,
      ControlId::kCommand5, ControlId::kPicture1};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    SCOPED_TRACE(std::string(GetControl(order[i]).name));
    ASSERT_EQ(launcher_->Focus(), control(order[i]));
    const ScreenShot with = SettledShot(form_);
    SendKey(VK_TAB);
    ASSERT_TRUE(
        WaitUntil([&] { return launcher_->Focus() == control(order[i + 1]); }));
    const ScreenShot without = SettledShot(form_);
    const auto pixels = [&](const ScreenShot& shot) {
      return [&shot, this](int x, int y) { return Rgb(shot.At(form_, x, y)); };
    };
    const RECT place = RectInParent(control(order[i]));
    for (const focus_mark::Crossing& crossing : focus_mark::CrossTheMark(
             pixels(with), pixels(without), place.left, place.top,
             place.right - place.left, place.bottom - place.top, 3)) {
      SCOPED_TRACE(crossing.where);
      ASSERT_TRUE(crossing.found) << "no mark";
      EXPECT_EQ(crossing.depth, 0) << "the mark does not lie along the edge";
      EXPECT_GE(crossing.width, 2);
      EXPECT_GE(crossing.outside, 3.0);
      EXPECT_GE(crossing.inside, 3.0);
    }
  }
}

// A button's look where a default button's frame would be: the middle of
// each of its edges.
std::vector<COLORREF> Edges(const ScreenShot& shot, HWND form, HWND button) {
  const RECT r = RectInParent(button);
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  return {shot.At(form, x, r.top), shot.At(form, x, r.bottom - 1),
          shot.At(form, r.left, y), shot.At(form, r.right - 1, y)};
}

// No button is the window's default: none looks like one when the window
// opens, and none is left looking like one once the keyboard has taken the
// focus over them and on, and Enter in the parameter line clicks nothing.
TEST_F(LauncherTest, NoButtonShowsADefaultFrameAndEnterInTheLineClicksNothing) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  const ControlId buttons[] = {ControlId::kCommand1, ControlId::kCommand2,
                               ControlId::kCommand3, ControlId::kCommand4,
                               ControlId::kCommand5};
  const auto expect_plain = [&](const char* when) {
    SCOPED_TRACE(when);
    const ScreenShot shot = SettledShot(form_);
    const std::vector<COLORREF> plain =
        Edges(shot, form_, control(ControlId::kCommand5));
    for (const ControlId id : buttons) {
      SCOPED_TRACE(std::string(GetControl(id).name));
      EXPECT_EQ(GetWindowLongW(control(id), GWL_STYLE) & BS_TYPEMASK,
                BS_PUSHBUTTON);
      EXPECT_EQ(Edges(shot, form_, control(id)), plain);
    }
  };
  ASSERT_EQ(launcher_->Focus(), control(ControlId::kPicture1));
  expect_plain("as the window opens");
  // Once round the window and on to the parameter line.
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() != before; }));
  }
  ASSERT_EQ(launcher_->Focus(), control(ControlId::kText1));
  expect_plain("after the focus went over every button");
  SendKey(VK_RETURN);
  WaitForInputHandled();
  EXPECT_TRUE(launcher_->Running());
  EXPECT_FALSE(RecordExists());
  EXPECT_TRUE(BrowserRequests().empty());
}

}  // namespace
}  // namespace ashveil
