// End-to-end tests of the real launcher executable, worked from the outside
// as a player works it: its tool buttons, what they start and when they
// work. The fixture, LauncherTest, is in launcher_fixture.h; the window
// itself is tested in window_e2e_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/detection_cases.h"
#include "tests/e2e/launcher_fixture.h"
#include "tests/named_cases.h"
#include "tests/stand_in/record.h"
#include "tests/start_failure.h"

namespace ashveil::e2e {
namespace {

namespace fs = std::filesystem;

// --- Starting a tool -----------------------------------------------------

struct ToolButton : NamedCase {
  ControlId button;
};

using ToolButtonTest = CasesOf<LauncherTest, ToolButton>;

TEST_P(ToolButtonTest, StartsToolWithDefaultLineAndEndsLauncher) {
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ClickControl(GetParam().button);

  const std::optional<ToolRecord> record = WaitForToolRecord();
  ASSERT_TRUE(record) << "the tool did not run";
  std::vector<std::string> expected_argv = {ToolPathFor(GetParam().button)};
  expected_argv.insert(expected_argv.end(), kDefaultArguments.begin(),
                       kDefaultArguments.end());
  EXPECT_EQ(record->argv, expected_argv);
  EXPECT_EQ(record->cwd, game_);
  EXPECT_EQ(record->sid, record->pid) << "the tool has no session of its own";
  EXPECT_EQ(record->extra_fds, "") << "descriptors leaked into the tool";

  ExpectLauncherEnds(ExitStatus::kSuccess);
  EXPECT_TRUE(Outlives(record->pid)) << "the tool did not outlive the launcher";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolButtonTest,
    ::testing::Values(ToolButton{"PlayAshveil", ControlId::kCommand1},
                      ToolButton{"Mapster32", ControlId::kCommand2}),
    ByName());

TEST_F(LauncherTest, EditedLineReachesToolSplitLikeWindows) {
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_EQ(SelectParameterLine(std::string(kDefaultParameterLine)),
            kDefaultParameterLine);
  ASSERT_TRUE(TypeParameterLine(R"(-cfg "My Data\a b.cfg" & | x)"));
  ClickControl(ControlId::kCommand1);

  const std::optional<ToolRecord> record = WaitForToolRecord();
  ASSERT_TRUE(record) << "the tool did not run";
  // A shell would have run "x" on its own and piped into it; the tool
  // gets the characters as plain arguments instead.
  const std::vector<std::string> expected = {
      "distr/eduke32.exe", "-cfg", "My Data\\a b.cfg", "&", "|", "x"};
  EXPECT_EQ(record->argv, expected);
  ExpectLauncherEnds(ExitStatus::kSuccess);
}

// The engine, found at start-up, is broken before the click: each case of
// the shared table (tests/start_failure.h) gives its message in the box,
// naming the tool and its full path, the reason and what to do, and the
// launcher ends.
using BrokenEngineTest = CasesOf<LauncherTest, StartFailureCase>;

TEST_P(BrokenEngineTest, ClickShowsTheMessageOfTheTableAndEnds) {
  const StartFailureCase& c = GetParam();
  MakeGameFolder(kBothTools);
  fs::create_directories(root_ + "/empty-bin");
  const std::string engine = game_ + "/distr/eduke32.exe";
  const bool noexec = c.tool == BrokenTool::kOnNoexecMount;
  if (noexec) {
    // distr/ is a tmpfs mounted noexec in a mount namespace of the
    // launcher's own, holding what distr/ held with the engine broken so;
    // the mount goes with the launcher. The tests run as root; a mount
    // that cannot be made leaves no window, and the test fails.
    const std::string held = root_ + "/distr-held";
    fs::copy(game_ + "/distr", held);
    BreakTool(c.tool, held + "/eduke32.exe");
    start_through_ = {
        "/usr/bin/unshare",
        "--mount",
        "--propagation",
        "private",
        "/bin/sh",
        "-c",
        "/bin/mount -t tmpfs -o noexec,nosuid,nodev tmpfs \"$1\" && /bin/cp -a \"$2/.\" "
        "\"$1/\" && shift 2 && exec \"$@\"",
        "sh",
        game_ + "/distr",
        held};
  }
  ASSERT_NO_FATAL_FAILURE(
      StartLauncher({{"PATH", c.with_system_wine ? std::string("/usr/bin")
                                                 : root_ + "/empty-bin"}}));
  if (!noexec) BreakTool(c.tool, engine);
  ClickControl(ControlId::kCommand1);
  ExpectErrorBoxThenFailingEnd(
      FilledIn(c.linux_message, engine,
               c.linux_errno != 0 ? std::strerror(c.linux_errno) : ""));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenEngineTest,
                         ::testing::ValuesIn(StartFailureCasesWith(
                             &StartFailureCase::linux_message)),
                         ByName());

// A line pasted with its line breaks, LF and CRLF alike, reaches the
// tool with a blank for each break: the parameter line stays one line.
TEST_F(LauncherTest, PastedLineBreaksBecomeBlanks) {
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  const SelectionServer clipboard(
      "CLIPBOARD", "-cfg Data\\ashv.cfg\n-grp\r\nAshveil.grp\r\n");
  ASSERT_TRUE(clipboard.ok());
  const std::string pasted = "-cfg Data\\ashv.cfg -grp Ashveil.grp ";
  // Ctrl+V over the whole line, selected by a triple click. Qt can miss
  // the Control of a key sent on a loaded machine (see XSession::SendKey)
  // and type a "v" instead; the line is then selected and pasted over again.
  std::optional<std::string> line;
  PollUntil([&] {
    x_->ClaimSelection("PRIMARY");
    x_->Click(CentreOf(ControlId::kText1), 3);
    if (!x_->ReadSelection("PRIMARY", std::chrono::seconds(2))) return false;
    x_->PressKey("v", {"Control_L"});
    line = SelectParameterLine(pasted, std::chrono::seconds(3));
    return line == pasted;
  });
  ASSERT_GT(clipboard.texts_handed_out(), 0) << "the launcher never asked "
                                                "for the clipboard's text";
  ASSERT_EQ(line, pasted);
  ClickControl(ControlId::kCommand1);

  const std::optional<ToolRecord> record = WaitForToolRecord();
  ASSERT_TRUE(record) << "the tool did not run";
  const std::vector<std::string> expected = {
      "distr/eduke32.exe", "-cfg", "Data\\ashv.cfg", "-grp", "Ashveil.grp"};
  EXPECT_EQ(record->argv, expected);
  ExpectLauncherEnds(ExitStatus::kSuccess);
}

// --- Windows tools -------------------------------------------------------

// A tool that begins with "MZ" starts through the wine that PATH names at
// the click. The stand-in tool plays wine here, so the test reads exactly
// what wine was handed and in which folder; tests/wine_launch/ starts the
// real Wine.
TEST_F(LauncherTest, WindowsToolStartsThroughWineFoundAtTheClick) {
  MakeGameFolder({ToolEntry::kWindowsProgram, ToolEntry::kWindowsProgram});
  const std::string bin = root_ + "/bin";
  const std::string prefix = root_ + "/players-wine-prefix";
  fs::create_directories(bin);
  ASSERT_NO_FATAL_FAILURE(
      StartLauncher({{"PATH", bin}, {"WINEPREFIX", prefix}}));
  // Wine is installed while the launcher is open: the click finds it.
  fs::copy_file(ASHVEIL_E2E_STAND_IN, bin + "/wine");
  ClickControl(ControlId::kCommand1);

  const std::optional<ToolRecord> record = WaitForToolRecord();
  ASSERT_TRUE(record) << "wine was not started";
  std::vector<std::string> expected = {bin + "/wine", "distr/eduke32.exe"};
  expected.insert(expected.end(), kDefaultArguments.begin(),
                  kDefaultArguments.end());
  EXPECT_EQ(record->argv, expected);
  EXPECT_EQ(record->cwd, game_);
  EXPECT_EQ(record->sid, record->pid) << "wine has no session of its own";
  EXPECT_EQ(record->standard_fds, "0 1 2 ");
  EXPECT_EQ(record->extra_fds, "") << "descriptors leaked into wine";
  const std::vector<std::string> environment = EnvironmentOf(record->pid);
  EXPECT_NE(
      std::find(environment.begin(), environment.end(), "WINEPREFIX=" + prefix),
      environment.end())
      << "wine did not get the player's WINEPREFIX";
  // The launcher ends while "wine" still runs: it never waits for it.
  ExpectLauncherEnds(ExitStatus::kSuccess);
  EXPECT_TRUE(Outlives(record->pid)) << "wine did not outlive the launcher";
}

#ifdef ASHVEIL_E2E_WINDOWS_STAND_IN
// The real click through the real Wine: the MinGW-built stand-in, as the
// engine, gets its argv from its own C runtime inside Wine, in a Wine
// prefix that does not exist yet. The launcher ends at once; Wine makes the
// prefix (its first-run set-up) after, and only then runs the tool.
TEST_F(LauncherTest, PlayStartsWindowsToolThroughRealWineAfterLauncherEnds) {
  MakeGameFolder(kBothTools);
  fs::remove(game_ + "/distr/eduke32.exe");
  fs::copy_file(ASHVEIL_E2E_WINDOWS_STAND_IN, game_ + "/distr/eduke32.exe");
  const std::string prefix = root_ + "/wine-prefix";
  const auto windows_path = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
  };
  ASSERT_NO_FATAL_FAILURE(StartLauncher({
      {"WINEPREFIX", prefix},
      {"WINEDEBUG", "-all"},
      // Wine offers Mono and Gecko to a new prefix in a dialog nobody
      // answers here; the stand-in needs neither.
      {"WINEDLLOVERRIDES", "mscoree,mshtml="},
      {"ASHVEIL_STAND_IN_RECORD", windows_path(record_path_)},
  }));
  ASSERT_EQ(SelectParameterLine(std::string(kDefaultParameterLine)),
            kDefaultParameterLine);
  ASSERT_TRUE(TypeParameterLine(R"(-cfg "My Data\a b.cfg" -x "" \"q\")"));
  ClickControl(ControlId::kCommand1);

  ExpectLauncherEnds(ExitStatus::kSuccess);
  EXPECT_FALSE(ReadFile(record_path_))
      << "the tool ran before the launcher had ended";
  // A new prefix takes Wine a while, far more on a loaded machine.
  std::optional<stand_in::Record> record;
  PollUntil(
      [&] {
        if (std::optional<std::string> text = ReadFile(record_path_)) {
          record = stand_in::Record::Parse(*text);
        }
        return record.has_value();
      },
      std::chrono::seconds(150));
  // Wine and its server end before the test's display does.
  StopWine(prefix);
  ASSERT_TRUE(record) << "the tool did not run under Wine";
  EXPECT_TRUE(fs::is_directory(prefix + "/drive_c")) << "Wine made no prefix";
  const std::vector<std::string> argv = record->List("argv");
  // Wine's loader names a program started from Linux by its full Windows
  // path; the arguments behind it are the Windows build's.
  const std::vector<std::string> expected = {
      windows_path(game_ + "/distr/eduke32.exe"),
      "-cfg",
      "My Data\\a b.cfg",
      "-x",
      "",
      "\"q\""};
  EXPECT_EQ(argv, expected)
      << "Wine's command line: " << record->Get("command_line");
  EXPECT_EQ(record->Get("cwd"), windows_path(game_));
}
#endif

// Where PATH has no usable wine, the click says so and how to get it.
struct NoWineCase : NamedCase {
  // PATH, with "<root>" standing for the test's own folder. Every program
  // called wine that the test puts in the launcher's folder is a decoy.
  const char* path;
};

using NoWineTest = CasesOf<LauncherTest, NoWineCase>;

TEST_P(NoWineTest, ClickSaysWineIsNotInstalledAndEnds) {
  MakeGameFolder({ToolEntry::kWindowsProgram, ToolEntry::kProgram});
  // Decoys where only an empty or a relative PATH entry would find them,
  // a folder and a file that may not be run where an absolute entry looks.
  fs::create_directories(game_ + "/bin");
  ASSERT_TRUE(WriteFile(game_ + "/wine", DecoyScript(), FileMode::kExecutable));
  ASSERT_TRUE(
      WriteFile(game_ + "/bin/wine", DecoyScript(), FileMode::kExecutable));
  fs::create_directories(root_ + "/folder-bin/wine");
  fs::create_directories(root_ + "/plain-file-bin");
  ASSERT_TRUE(WriteFile(root_ + "/plain-file-bin/wine", DecoyScript(),
                        FileMode::kPlain));
  fs::create_directories(root_ + "/empty-bin");
  std::string path = GetParam().path;
  for (std::size_t at; (at = path.find("<root>")) != std::string::npos;) {
    path.replace(at, 6, root_);
  }
  ASSERT_NO_FATAL_FAILURE(StartLauncher({{"PATH", path}}));
  ClickControl(ControlId::kCommand1);
  ExpectErrorBoxThenFailingEnd(
      "Could not start the game engine \"" + game_ +
      "/distr/eduke32.exe\": it is a Windows program, and Wine is not installed.\n\n"
      "Install Wine (Debian, Ubuntu: sudo apt install wine).");
  EXPECT_EQ(ReadFile(decoy_mark_).value_or(""), "")
      << "a program that PATH does not name for sure was started";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NoWineTest,
    ::testing::Values(NoWineCase{"NoWineOnPath", "<root>/empty-bin"},
                      NoWineCase{"WineOnlyBehindEmptyAndRelativeEntries",
                                 ":bin:./bin::<root>/empty-bin:"},
                      NoWineCase{"WineOnPathIsAFolderOrNotExecutable",
                                 "<root>/folder-bin:<root>/plain-file-bin"}),
    ByName());

// --- Which tool buttons work -------------------------------------------

// What a click on a tool button leads to.
enum class Outcome {
  kToolStarts,  // The button is enabled and its tool runs.
  kNothing,     // The button is disabled: the click does nothing at all.
  kErrorBox,    // The button is enabled but its tool cannot be started.
};

struct ClickCase : NamedCase {
  ToolsFolder beside_launcher;
  // The launcher's working directory, with its own distr/ folder; none
  // means the launcher's own folder.
  std::optional<ToolsFolder> working_directory;
  ControlId button;
  Outcome outcome;
  // The message box's text, for kErrorBox; "{path}" stands for the game
  // folder.
  std::string message;
};

using DetectionTest = CasesOf<LauncherTest, ClickCase>;

// The enabled state is read the way a player finds it out: by clicking.
// A click that should do nothing is followed by a copy of the parameter
// line, which shows that the launcher has handled the click and is still
// there with no other window, and then by "Exit", which ends it with
// status 0 and no tool started.
TEST_P(DetectionTest, ClickOnToolButton) {
  const ClickCase& c = GetParam();
  MakeGameFolder(c.beside_launcher);
  std::string working_directory;
  if (c.working_directory) {
    working_directory = root_ + "/elsewhere";
    MakeToolsFolder(working_directory, *c.working_directory);
  }
  ASSERT_NO_FATAL_FAILURE(StartLauncher({}, working_directory));
  // The parameter line takes the focus and a selection first; reading
  // the selection shows that the launcher has handled everything so far.
  // (Qt can lose a click when a click on another control follows right
  // behind it, so the test never sends two such clicks back to back.)
  // The line starts with the default text, shown in full.
  ASSERT_EQ(SelectParameterLine(std::string(kDefaultParameterLine)),
            kDefaultParameterLine);
  ClickControl(c.button);

  switch (c.outcome) {
    case Outcome::kToolStarts: {
      const std::optional<ToolRecord> record = WaitForToolRecord();
      ASSERT_TRUE(record) << "the tool did not run";
      std::vector<std::string> expected_argv = {ToolPathFor(c.button)};
      expected_argv.insert(expected_argv.end(), kDefaultArguments.begin(),
                           kDefaultArguments.end());
      EXPECT_EQ(record->argv, expected_argv);
      EXPECT_EQ(record->cwd, game_);
      ExpectLauncherEnds(ExitStatus::kSuccess);
      break;
    }
    case Outcome::kNothing: {
      // Copying the selected line with the keyboard shows that the
      // launcher has handled the click (Qt handles input in order), that
      // the click did not take the focus from the line (as a click on an
      // enabled button does), and that no message box holds the keys.
      const std::optional<std::string> line = CopySelection();
      ASSERT_TRUE(line)
          << "the parameter line could not be copied; the launcher "
          << (launcher_->Running() ? "runs" : "has ended") << " with "
          << x_->FindWindows(launcher_->pid(), kTitle, XSession::Shown::kAny)
                 .size()
          << " windows";
      EXPECT_EQ(*line, kDefaultParameterLine);
      EXPECT_EQ(x_->FindWindows(launcher_->pid(), kTitle, XSession::Shown::kAny)
                    .size(),
                1u)
          << "the click opened a window";
      ClickControl(ControlId::kCommand3);
      ExpectQuietSuccessfulEnd();
      break;
    }
    case Outcome::kErrorBox:
      ExpectErrorBoxThenFailingEnd(FilledIn(c.message, game_, ""));
      break;
  }
  EXPECT_EQ(ReadFile(decoy_mark_).value_or(""), "")
      << "a program in the working directory was started";
}

constexpr ControlId kPlay = ControlId::kCommand1;
constexpr ControlId kMapster = ControlId::kCommand2;

// A click on each tool button of each folder of the detection table: an
// enabled button starts its tool, or, where looking at the tool failed,
// says why it cannot; a disabled one does nothing.
std::vector<ClickCase> FolderClicks() {
  std::vector<ClickCase> cases;
  for (const DetectionCase& folder : DetectionCases(LinuxDetectionCases())) {
    for (const ControlId button : {kPlay, kMapster}) {
      const bool play = button == kPlay;
      const ToolEntry entry = play ? folder.engine : folder.editor;
      ClickCase c{
          std::string(folder.name) + (play ? "ClickPlay" : "ClickMapster"),
          {folder.engine, folder.editor},
          std::nullopt,
          button,
          Outcome::kNothing,
          ""};
      if ((play ? folder.play : folder.mapster) == Button::kEnabled) {
        c.outcome = entry == ToolEntry::kProgram ? Outcome::kToolStarts
                                                 : Outcome::kErrorBox;
        if (entry == ToolEntry::kLinkLoop) {
          c.message =
              std::string("Could not start ") +
              (play ? "the game engine" : "the map editor") + " \"{path}/" +
              ToolPathFor(button) +
              "\": Too many levels of symbolic links.\n\n"
              "Restore the game's files, for example by installing the game again.";
        }
      }
      cases.push_back(c);
    }
  }
  return cases;
}

// The tools are looked for beside the launcher, and the one found is the
// one started, in the launcher's folder, wherever the launcher was started
// from. A working directory with a distr/ of its own, as a terminal in
// another game's folder has, never has its programs started.
std::vector<ClickCase> ElsewhereClicks() {
  const ToolsFolder decoys = {ToolEntry::kDecoy, ToolEntry::kDecoy};
  return {
      {"ToolsBesideLauncherStartFromAnotherFolder", kBothTools, kNoTools, kPlay,
       Outcome::kToolStarts, ""},
      {"DecoysInWorkingDirectoryNeverRunPlay", kBothTools, decoys, kPlay,
       Outcome::kToolStarts, ""},
      {"DecoysInWorkingDirectoryNeverRunMapster", kBothTools, decoys, kMapster,
       Outcome::kToolStarts, ""},
      {"OnlyDecoysInWorkingDirectoryAreNotFound", kNoTools, decoys, kPlay,
       Outcome::kNothing, ""},
      {"ToolsOnlyInWorkingDirectoryAreNotFound", kNoTools, kBothTools, kPlay,
       Outcome::kNothing, ""},
  };
}

std::vector<ClickCase> AllClicks() {
  std::vector<ClickCase> cases = FolderClicks();
  for (const ClickCase& c : ElsewhereClicks()) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Folders, DetectionTest,
                         ::testing::ValuesIn(AllClicks()), ByName());

}  // namespace
}  // namespace ashveil::e2e
