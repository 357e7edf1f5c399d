// Clicks on the exe's buttons, by mouse and by key: the tools start with the
// line and the launcher ends, it ends in every way a player ends it, a
// removed tool gives the message, the link buttons ask the browser.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/actions.h"
#include "app/form.h"
#include "tests/named_cases.h"
#include "tests/start_failure.h"
#include "tests/windows/window_test_support.h"
#include "web/links.h"

namespace ashveil {
namespace {

using namespace testing_support;

// --- Clicks ------------------------------------------------------------------

enum class Way { kMouse, kSpace, kEnter };

struct ToolClickCase : NamedCase {
  ControlId button;
  Way way;
  std::string command_line;
};

using ToolClick = CasesOf<LauncherTest, ToolClickCase>;

TEST_P(ToolClick, StartsTheToolWithTheLineAndEnds) {
  const ToolClickCase& c = GetParam();
  GameFolder& game = MakeGame(GameSetup{});
  // The stand-in waits for this event, so that it is seen to outlive the
  // launcher.
  const std::wstring hold_name =
      L"Local\\ashveil-hold-" + std::to_wstring(GetCurrentProcessId());
  HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, hold_name.c_str());
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_HOLD_EVENT", hold_name.c_str());
  ASSERT_NE(Start(game), nullptr);

  HWND button = control(c.button);
  if (c.way == Way::kMouse) {
    ClickWithMouse(button);
  } else {
    FocusWithTab(c.button);
    SendKey(c.way == Way::kSpace ? VK_SPACE : VK_RETURN);
  }
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record.count("command_line") ? record.at("command_line") : "<none>",
            c.command_line);
  EXPECT_EQ(record.count("cwd") ? Wide(record.at("cwd")) : L"",
            game.root().wstring());
  EXPECT_EQ(launcher_->WaitForExit(), 0);

  // The tool runs on after the launcher has gone.
  ASSERT_TRUE(record.count("pid"));
  HANDLE tool = OpenProcess(SYNCHRONIZE, FALSE,
                            static_cast<DWORD>(std::stoul(record.at("pid"))));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(WaitForSingleObject(tool, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(hold);
  EXPECT_EQ(WaitForSingleObject(tool, 30000),
            static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(tool);
  CloseHandle(hold);
}

// 69 and 71 characters, each ending in the blank that ends the default line.
const std::string kEngineLine =
    "distr\\eduke32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ";
const std::string kEditorLine =
    "distr\\mapster32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ";

INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolClick,
    testing::Values(ToolClickCase{"PlayByMouse", ControlId::kCommand1,
                                  Way::kMouse, kEngineLine},
                    ToolClickCase{"PlayBySpace", ControlId::kCommand1,
                                  Way::kSpace, kEngineLine},
                    ToolClickCase{"EditorByMouse", ControlId::kCommand2,
                                  Way::kMouse, kEditorLine},
                    ToolClickCase{"EditorByEnter", ControlId::kCommand2,
                                  Way::kEnter, kEditorLine}),
    ByName());

TEST_F(LauncherTest, TheLineAsEditedAtTheClickIsUsed) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  FocusWithTab(ControlId::kText1);
  // Wine's Edit ignores Ctrl+A; End then Shift+Home selects the line.
  SendKey(VK_END);
  SendKey(VK_HOME, Modifier::kShift);
  TypeText(L"  -map \"e1 l1.map\" & \u00e9t\u00e9");
  const std::wstring typed = L"  -map \"e1 l1.map\" & \u00e9t\u00e9";
  ASSERT_TRUE(WaitUntil(
      [&] { return WindowText(control(ControlId::kText1)) == typed; }));
  ClickWithMouse(control(ControlId::kCommand1));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["command_line"],
            "distr\\eduke32.exe   -map \"e1 l1.map\" & \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

TEST_F(LauncherTest, AnEmptyLineStartsThePrefixAlone) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  SelectParameterLine();
  SendKey(VK_DELETE);
  ASSERT_TRUE(WaitUntil(
      [&] { return WindowText(control(ControlId::kText1)).empty(); }));
  ClickWithMouse(control(ControlId::kCommand2));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["command_line"], "distr\\mapster32.exe ");
  EXPECT_EQ(Arguments(record, "argv").size(), 1u);
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

// A tooltip never takes a click meant for a control: the player rests the
// pointer on the disabled "Mapster32" until its tooltip shows, then clicks
// "Exit", just below it, at once. The tooltip covers no control of the
// window, and where the click goes is the X server's to say, as for a
// player's mouse.
TEST_F(LauncherTest, TheTooltipOfADisabledButtonLeavesAClickOnExitToExit) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kAbsent, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  HWND tips = HoverUntilToolTipShows(form_, control(ControlId::kCommand2),
                                     std::chrono::seconds(20));
  ASSERT_NE(tips, nullptr) << "the tooltip never came up";
  RECT tip;
  GetWindowRect(tips, &tip);
  for (const Control& c : kControls) {
    RECT rect;
    RECT overlap;
    GetWindowRect(control(c.id), &rect);
    EXPECT_FALSE(IntersectRect(&overlap, &tip, &rect))
        << "the tooltip at " << tip.left << "," << tip.top << " covers "
        << c.name;
  }
  RECT exit_rect;
  GetWindowRect(control(ControlId::kCommand3), &exit_rect);
  ClickThroughX((exit_rect.left + exit_rect.right) / 2,
                (exit_rect.top + exit_rect.bottom) / 2);
  EXPECT_EQ(launcher_->WaitForExit(), 0) << "the click did not reach Exit";
}

TEST_F(LauncherTest, ADisabledToolButtonDoesNothing) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kAbsent, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  ClickWithMouse(control(ControlId::kCommand1));
  ClickWithMouse(control(ControlId::kCommand2));
  WaitForInputHandled();
  EXPECT_TRUE(launcher_->Running());
  EXPECT_FALSE(RecordExists());
}

struct EndCase : NamedCase {
  std::function<void(RunningLauncher&, HWND form)> end;
};

using Ending = CasesOf<LauncherTest, EndCase>;

TEST_P(Ending, EndsAtOnceAskingNothingAndStartingNothing) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  GetParam().end(*launcher_, form_);
  EXPECT_EQ(launcher_->WaitForExit(), 0);
  EXPECT_FALSE(RecordExists());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Ending,
    testing::Values(
        EndCase{"ExitButton",
                [](RunningLauncher&, HWND form) {
                  ClickWithMouse(ControlWindow(form, ControlId::kCommand3));
                }},
        EndCase{"EnterOnExit",
                [](RunningLauncher& launcher, HWND form) {
                  const HWND exit_button =
                      ControlWindow(form, ControlId::kCommand3);
                  while (launcher.Focus() != exit_button) {
                    const HWND before = launcher.Focus();
                    SendKey(VK_TAB);
                    if (!WaitUntil([&] { return launcher.Focus() != before; }))
                      return;
                  }
                  SendKey(VK_RETURN);
                }},
        EndCase{"CloseFromTheSystemMenu",
                [](RunningLauncher&, HWND form) {
                  PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
                }},
        EndCase{"AltF4", [](RunningLauncher&,
                            HWND) { SendKey(VK_F4, Modifier::kAlt); }}),
    ByName());

// The engine, found at start-up, is broken before the click: each case of
// the shared table (tests/start_failure.h) gives its message in the box,
// over the window, and the launcher ends once the player has read it.
using BrokenEngine = CasesOf<LauncherTest, StartFailureCase>;

TEST_P(BrokenEngine, TheClickShowsTheMessageOfTheTableThenTheEnd) {
  const StartFailureCase& c = GetParam();
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  BreakTool(c.tool, game.tool(kGameEngine));
  // This test's process is the other program.
  std::optional<HeldOpenFile> held;
  if (c.tool == BrokenTool::kHeldOpen) held.emplace(game.tool(kGameEngine));
  ClickWithMouse(control(ControlId::kCommand1));
  HWND box = launcher_->WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), form_);
  const std::string engine = Utf8(game.tool(kGameEngine).wstring());
  // The system's words, with the file in place of an insert, without
  // their final full stop.
  std::string system = SystemText(c.windows_error);
  for (std::size_t at = system.find("%1"); at != std::string::npos;
       at = system.find("%1")) {
    system.replace(at, 2, engine);
  }
  while (!system.empty() && system.back() == '.') system.pop_back();
  EXPECT_EQ(Utf8(WindowText(GetDlgItem(box, 0xFFFF))),
            FilledIn(c.windows_message, engine, system));
  EXPECT_TRUE(launcher_->Running());  // Until the player has read it.
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(launcher_->WaitForExit(), 1);
  EXPECT_FALSE(RecordExists());
}

// The table's Windows cases but the game folder too deep for Windows:
// Wine does not start the launcher itself from a folder that deep (its
// CreateProcessW answers "file not found" for a program path over 259
// characters), so that case is left to the platform test.
std::vector<StartFailureCase> CasesOfALauncherInTheGameFolder() {
  std::vector<StartFailureCase> cases;
  for (const StartFailureCase& c :
       StartFailureCasesWith(&StartFailureCase::windows_message)) {
    if (c.tool != BrokenTool::kTooDeep) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenEngine,
                         testing::ValuesIn(CasesOfALauncherInTheGameFolder()),
                         ByName());

// --- The link buttons --------------------------------------------------------

// What arrives at the desktop's browser for each address, after Wine's
// winebrowser has normalised it (see win32_platform_test.cpp).
std::string Arrives(const std::string& address) {
  std::string text = address;
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"%2e", "."}, {"%2d", "-"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  if (text.rfind("http:\\\\", 0) == 0) text = "http://" + text.substr(7) + "/";
  return text;
}

TEST_F(LauncherTest, LinkButtonsOpenTheirPagesAndTheLauncherStays) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  const std::string donation = Arrives(std::string(DonationAddress()));
  const std::string website = Arrives(std::string(WebsiteAddress()));

  ClickWithMouse(control(ControlId::kCommand4));
  EXPECT_EQ(WaitForBrowserRequests(1), std::vector<std::string>{donation});
  ClickWithMouse(control(ControlId::kCommand5));
  EXPECT_EQ(WaitForBrowserRequests(2),
            (std::vector<std::string>{donation, website}));
  // Two quick clicks ask twice.
  ClickWithMouse(control(ControlId::kCommand4), 2);
  EXPECT_EQ(WaitForBrowserRequests(4).size(), 4u);

  WaitForInputHandled();
  EXPECT_TRUE(launcher_->Running());
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand4)));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand5)));
  EXPECT_FALSE(RecordExists());
}

// --- Where the tools run -----------------------------------------------------

TEST_F(LauncherTest,
       FromAnotherFolderTheToolBesideTheLauncherStartsInItsFolder) {
  GameFolder& game = MakeGame(GameSetup{});
  // The working directory holds a distr\eduke32.exe of its own, which
  // would record into a file of its own.
  GameFolder& elsewhere = MakeGame(GameSetup{});
  const fs::path decoy_record = elsewhere.root() / "decoy-record.txt";
  std::ofstream(elsewhere.root() / "distr" / "stand_in_record.txt")
      << Utf8(decoy_record.wstring());
  ASSERT_NE(Start(game, elsewhere.root()), nullptr);
  ClickWithMouse(control(ControlId::kCommand1));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["command_line"], kEngineLine);
  EXPECT_EQ(Wide(record["cwd"]), game.root().wstring());
  EXPECT_EQ(Wide(record["application_folder"]),
            (game.root() / "distr").wstring());
  EXPECT_EQ(launcher_->WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(decoy_record));
}

}  // namespace
}  // namespace ashveil
