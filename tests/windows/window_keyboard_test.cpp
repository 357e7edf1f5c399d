// The exe's window from the keyboard: the tab order, and keys that click
// nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "tests/named_cases.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

// --- Keyboard ----------------------------------------------------------------

struct TabCase : NamedCase {
  GameSetup setup;
  std::vector<ControlId> order;  // From the first focus on, then it wraps.
};

using TabOrder = CasesOf<LauncherTest, TabCase>;

// Each step compares the focus with the next entry of the expected order, so a control that is
// skipped, extra or out of turn shows at the step where it happens.
TEST_P(TabOrder, TabWalksTheTabIndexAndShiftTabWalksBack) {
  const TabCase& c = GetParam();
  GameFolder& game = MakeGame(c.setup);
  ASSERT_NE(Start(game), nullptr);
  std::vector<ControlId> forward = c.order;
  // The first control again at the end makes the wrap a step of its own: seven controls give eight
  // entries and seven Tabs.
  forward.push_back(c.order.front());
  EXPECT_EQ(launcher_->Focus(), control(forward.front()));
  for (std::size_t i = 1; i < forward.size(); ++i) {
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB);
    // The focus may move some time after the key is sent. A wait that runs out is not fatal here;
    // the comparison below then reports the control that kept the focus.
    WaitUntil([&] { return launcher_->Focus() != before; });
    EXPECT_EQ(launcher_->Focus(), control(forward[i]))
        << "after Tab number " << i;
  }
  // Starts on the first control, where the wrap ended, so the first Shift+Tab must wrap backwards:
  // with eight entries, i is 7 and entry 6, the last control, is expected.
  for (std::size_t i = forward.size() - 1; i > 0; --i) {
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB, Modifier::kShift);
    WaitUntil([&] { return launcher_->Focus() != before; });
    EXPECT_EQ(launcher_->Focus(), control(forward[i - 1]))
        << "after Shift+Tab number " << forward.size() - i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TabOrder,
    testing::Values(
        TabCase{"BothToolsTakeTheirTurn",
                {},
                {ControlId::kPicture1, ControlId::kText1, ControlId::kCommand1,
                 ControlId::kCommand2, ControlId::kCommand3,
                 ControlId::kCommand4, ControlId::kCommand5}},
        TabCase{"DisabledToolButtonsAreSkipped",
                {ToolEntry::kAbsent, ToolEntry::kAbsent},
                {ControlId::kPicture1, ControlId::kText1, ControlId::kCommand3,
                 ControlId::kCommand4, ControlId::kCommand5}}),
    ByName());

TEST_F(LauncherTest, EnterAndEscapeElsewhereClickNothing) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  struct KeysCase {
    ControlId where;
    std::vector<WORD> keys;
  };
  // Space in the parameter line would be typed into it; the banner box
  // reacts to no key at all.
  const KeysCase cases[] = {
      {ControlId::kPicture1, {VK_RETURN, VK_ESCAPE, VK_SPACE}},
      {ControlId::kText1, {VK_RETURN, VK_ESCAPE}},
  };
  for (const KeysCase& c : cases) {
    FocusWithTab(c.where);
    for (const WORD key : c.keys) SendKey(key);
    // The checks below expect that nothing happened, so they would pass too early if keys were
    // still waiting.
    WaitForInputHandled();
  }
  EXPECT_TRUE(launcher_->Running());
  EXPECT_FALSE(RecordExists());
  EXPECT_TRUE(BrowserRequests().empty());
  // Also shows that no key changed the parameter line's text.
  EXPECT_EQ(Utf8(WindowText(control(ControlId::kText1))),
            std::string(kDefaultParameterLine));
}

}  // namespace
}  // namespace ashveil
