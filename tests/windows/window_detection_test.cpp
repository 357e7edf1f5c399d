// Which tool buttons the exe's window enables at start, and where it looks:
// beside the launcher, not in the working directory, also at the root of a
// drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/form.h"
#include "app/win32/launcher_window.h"
#include "tests/detection_cases.h"
#include "tests/named_cases.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

using Detection = CasesOf<LauncherTest, DetectionCase>;

TEST_P(Detection, ButtonsFollowTheToolsFolder) {
  const DetectionCase& c = GetParam();
  GameFolder& game = MakeGame(GameSetup{c.engine, c.editor});
  ASSERT_NE(Start(game), nullptr);
  const auto state = [&](ControlId id) {
    return IsWindowEnabled(control(id)) ? Button::kEnabled : Button::kDisabled;
  };
  EXPECT_EQ(state(ControlId::kCommand1), c.play);
  EXPECT_EQ(state(ControlId::kCommand2), c.mapster);
  for (const ControlId always : {ControlId::kCommand3, ControlId::kCommand4,
                                 ControlId::kCommand5, ControlId::kText1}) {
    EXPECT_EQ(state(always), Button::kEnabled);
  }
  // A button left off says what it looked for and where, in full, and
  // what lies there instead. The tooltips are made after the window's
  // first paint, and only where there is something to say.
  if (*c.play_tip == '\0' && *c.mapster_tip == '\0') return;
  HWND tips = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (tips = ToolTipWindow(form_)) != nullptr; },
                std::chrono::seconds(20)))
      << "the window made no tooltip";
  const std::string folder = Utf8((game.root() / L"distr").wstring());
  EXPECT_EQ(
      Utf8(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand1))),
      TipIn(c.play_tip, folder));
  EXPECT_EQ(
      Utf8(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand2))),
      TipIn(c.mapster_tip, folder));
}

// A Windows file system tests only what both systems have: names are
// looked up regardless of case, and links are not in a player's folders.
INSTANTIATE_TEST_SUITE_P(ToolsFolder, Detection,
                         testing::ValuesIn(DetectionCases()), ByName());

// --- Where the tools are looked for
// --------------------------------------------

TEST_F(LauncherTest,
       ToolsAreLookedForBesideTheLauncherNotInTheWorkingDirectory) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kAbsent, ToolEntry::kProgram});
  // The working directory holds only the engine; the launcher's folder
  // only the editor.
  GameFolder& elsewhere =
      MakeGame(GameSetup{ToolEntry::kProgram, ToolEntry::kAbsent});
  ASSERT_NE(Start(game, elsewhere.root()), nullptr);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand2)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::kCommand1)));
}

TEST_F(LauncherTest, AtTheRootOfADriveTheDoubleSeparatorStillFindsTheTools) {
  // The prefix shows a folder of the build as drive R: (see run-in-wine).
  ASSERT_NE(GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
  GameFolder& game = MakeGame(GameSetup{}, fs::path(L"R:\\"));
  ASSERT_NE(Start(game), nullptr);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand2)));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand1)));
  ClickWithMouse(control(ControlId::kCommand1));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["cwd"], "R:\\");
  EXPECT_EQ(record["application_folder"], "R:\\distr");
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

}  // namespace
}  // namespace ashveil
