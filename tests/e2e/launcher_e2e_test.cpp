// End-to-end tests of the real launcher executable. Each test makes a game
// folder of its own (the launcher, and distr/ with the stand-in tool copied
// as the engine and the editor), starts the launcher on the display that
// tests/e2e/on-own-display gave it, and works it from the outside: clicks and
// keys through XTest, windows and properties read from the X server, and
// what a started tool or browser received read from their records.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/x_session.h"
#include "web/links.h"

namespace ashveil::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kTitle(kForm1.title);

// What a test puts at a tool's path in a distr/ folder.
enum class Entry {
  kAbsent,
  kProgram,   // The stand-in tool.
  kFolder,    // A folder bearing the tool's name.
  kLinkLoop,  // A symbolic link to itself: looking at it fails with ELOOP.
};

struct ToolsFolder {
  Entry engine;
  Entry editor;
};

constexpr ToolsFolder kBothTools = {Entry::kProgram, Entry::kProgram};
constexpr ToolsFolder kNoTools = {Entry::kAbsent, Entry::kAbsent};

const std::vector<std::string> kDefaultArguments = {
    "-game_dir", "Data", "-grp", "Ashveil.grp", "-cfg", "Data\\ashv.cfg"};

std::string ToolPathFor(ControlId button) {
  return button == ControlId::kCommand1 ? "distr/eduke32.exe"
                                        : "distr/mapster32.exe";
}

bool Exited(const std::optional<int>& status, bool successfully) {
  return status && WIFEXITED(*status) &&
         (WEXITSTATUS(*status) == 0) == successfully;
}

std::string Describe(const std::optional<int>& status) {
  return status ? DescribeEnd(*status) : "still running at the deadline";
}

// How a message box's text is compared with the expected one.
enum class Match { kWhole, kPart };

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tools start in sessions of their own and outlive the launcher.
    // As the subreaper of everything the launcher starts, the test gets
    // them as children when the launcher ends, sees any that a test did not
    // expect, and can end them all afterwards.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") +
                          "/ashveil-e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The tool reports its working directory with links resolved.
    root_ = fs::canonical(pattern).string();
    game_ = root_ + "/game";
    record_path_ = root_ + "/tool-record.txt";
    log_path_ = root_ + "/launcher.log";
    // Qt wants a private runtime folder and complains without one.
    runtime_ = root_ + "/runtime";
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);

    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->ok()) << "no X display with XTest; run through "
                             "tests/e2e/on-own-display";
  }

  void TearDown() override {
    if (HasFailure()) {
      if (std::optional<std::string> log = ReadFile(log_path_)) {
        std::cerr << "--- the launcher's output ---\n" << *log << "---\n";
      }
    }
    launcher_.reset();
    // Whatever the launcher started and left behind is the test's child by
    // now (see SetUp); end each one by its id.
    for (const ProcessInfo& child : ChildrenOf(getpid())) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Makes `folder`/distr holding `tools`, and copies the launcher into
  // `folder` when it is to be the launcher's own.
  void MakeGameFolder(const std::string& folder, ToolsFolder tools,
                      bool with_launcher) {
    fs::create_directories(folder + "/distr");
    if (with_launcher) {
      fs::copy_file(ASHVEIL_E2E_LAUNCHER, folder + "/ashveil-launcher");
    }
    const std::pair<Entry, const char*> entries[] = {
        {tools.engine, "eduke32.exe"}, {tools.editor, "mapster32.exe"}};
    for (const auto& [entry, name] : entries) {
      const std::string path = folder + "/distr/" + name;
      switch (entry) {
        case Entry::kAbsent:
          break;
        case Entry::kProgram:
          fs::copy_file(ASHVEIL_E2E_STAND_IN, path);
          break;
        case Entry::kFolder:
          fs::create_directory(path);
          break;
        case Entry::kLinkLoop:
          fs::create_symlink(name, path);
          break;
      }
    }
  }

  // Starts the launcher of the game folder in `working_directory` (the
  // game folder itself when empty) and waits until its window is on the
  // screen with the focus.
  void StartLauncher(const EnvironmentChanges& changes = {},
                     const std::string& working_directory = "") {
    EnvironmentChanges environment = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", runtime_},
        {"ASHVEIL_STAND_IN_RECORD", record_path_},
        // Long enough to outlive every check; TearDown ends it sooner.
        {"ASHVEIL_STAND_IN_LINGER", "120"},
    };
    environment.insert(environment.end(), changes.begin(), changes.end());
    std::string error;
    launcher_ = StartedProcess::Start(
        game_ + "/ashveil-launcher",
        working_directory.empty() ? game_ : working_directory, environment,
        log_path_, &error);
    ASSERT_TRUE(launcher_) << error;
    const std::optional<Window> window =
        x_->WaitForWindow(launcher_->pid(), kTitle);
    ASSERT_TRUE(window) << "no viewable window titled \"" << kTitle
                        << "\" of the launcher appeared";
    window_ = *window;
    ASSERT_TRUE(x_->Activate(window_)) << "the launcher's window got no focus";
  }

  // The centre of a control of the window, on the screen.
  Point CentreOf(ControlId id) {
    const PixelRect rect = TwipsToPixels(GetControl(id).rect, kReferenceDpi);
    const ScreenRect inner = x_->InnerArea(window_);
    return {inner.left + rect.left + rect.width / 2,
            inner.top + rect.top + rect.height / 2};
  }

  void ClickControl(ControlId id) { x_->Click(CentreOf(id)); }

  // Selects the whole parameter line with a triple click, as a player
  // would, and reads the selection back (X11's PRIMARY selection), until
  // it reads `expected` or the deadline passes; gives the text last read.
  // The line keeps the focus and the selection.
  std::optional<std::string> SelectParameterLine(const std::string& expected) {
    std::optional<std::string> text;
    PollUntil([&] {
      x_->ClaimSelection("PRIMARY");
      x_->Click(CentreOf(ControlId::kText1), 3);
      text = x_->ReadSelection("PRIMARY", std::chrono::seconds(2));
      return text == expected || !launcher_->Running();
    });
    return text;
  }

  // Replaces the parameter line with `line`: selects the whole line,
  // types over it, and checks that it reads so. Qt can misplace a Shift
  // when keys come in faster than a loaded machine lets it follow the
  // keyboard's state (see XSession::SendKey), so a line that came out
  // wrong is typed again.
  bool TypeParameterLine(const std::string& line) {
    return PollUntil([&] {
      x_->ClaimSelection("PRIMARY");
      x_->Click(CentreOf(ControlId::kText1), 3);
      if (!x_->ReadSelection("PRIMARY", std::chrono::seconds(2))) return false;
      x_->Type(line);
      x_->ClaimSelection("PRIMARY");
      x_->Click(CentreOf(ControlId::kText1), 3);
      return x_->ReadSelection("PRIMARY", std::chrono::seconds(2)) == line;
    });
  }

  // Copies the selected text of the focused control with Ctrl+Insert and
  // reads it from the clipboard. Insert does nothing in the launcher's
  // controls when Qt misses its Control (see XSession::SendKey), so a copy
  // that does not come is asked for again. Gives up when the launcher ends.
  std::optional<std::string> CopySelection() {
    x_->ClaimSelection("CLIPBOARD");
    std::optional<std::string> text;
    PollUntil([&] {
      x_->PressKey("Insert", {"Control_L"});
      text = x_->ReadSelection("CLIPBOARD", std::chrono::seconds(2));
      return text.has_value() || !launcher_->Running();
    });
    return text;
  }

  std::optional<ToolRecord> WaitForToolRecord() {
    std::optional<ToolRecord> record;
    PollUntil([&] {
      if (std::optional<std::string> text = ReadFile(record_path_)) {
        record = ToolRecord::Parse(*text);
      }
      return record.has_value();
    });
    return record;
  }

  // The programs the launcher started that are still running, or ended
  // without anyone collecting them. Valid once the launcher has ended: its
  // orphans are the test's children then.
  std::vector<pid_t> StartedPrograms() {
    std::vector<pid_t> pids;
    for (const ProcessInfo& child : ChildrenOf(getpid())) {
      if (child.pid != launcher_->pid()) pids.push_back(child.pid);
    }
    return pids;
  }

  // The launcher has ended without a message box or a tool: with status 0,
  // no tool record, and nothing it started left over.
  void ExpectQuietSuccessfulEnd() {
    const std::optional<int> status = launcher_->WaitForEnd();
    EXPECT_TRUE(Exited(status, true))
        << "the launcher ended with " << Describe(status) << "; message boxes "
        << "open: " << x_->FindWindows(launcher_->pid(), kTitle).size() - 1;
    EXPECT_FALSE(ReadFile(record_path_)) << "a tool was started";
    EXPECT_TRUE(StartedPrograms().empty()) << "the launcher started a program";
  }

  // The standard message box of a failed click: a second window of the
  // launcher, titled like it and transient for it, whose message is
  // `expected_text` or, with Match::kPart, holds it. Enter dismisses it,
  // and the launcher then ends with a failure, having started no tool.
  void ExpectErrorBoxThenFailingEnd(const std::string& expected_text,
                                    Match match = Match::kWhole) {
    const std::optional<Window> box =
        x_->WaitForWindow(launcher_->pid(), kTitle, window_);
    ASSERT_TRUE(box) << "no message box appeared; the launcher "
                     << (launcher_->Running() ? "still runs" : "has ended");
    EXPECT_EQ(x_->TransientFor(*box), window_);
    ASSERT_TRUE(x_->Activate(*box));
    // The box's message is a label whose text the mouse can select (Qt's
    // Fusion style makes it so), and its text is the topmost dark ink in
    // the box: the icon beside it is red and white, and the button is
    // below it. A triple click on that ink selects the whole message, which
    // the test then reads from the PRIMARY selection.
    const std::optional<Point> ink = x_->WaitForDarkPixel(*box);
    ASSERT_TRUE(ink) << "the message box shows no text";
    const auto matches = [&](const std::optional<std::string>& text) {
      return text && (match == Match::kWhole
                          ? *text == expected_text
                          : text->find(expected_text) != std::string::npos);
    };
    // A triple click that Qt took for a double one selects a word only,
    // so the selection is read until it matches or the deadline passes.
    std::optional<std::string> text;
    PollUntil([&] {
      x_->ClaimSelection("PRIMARY");
      x_->Click(*ink, 3);
      text = x_->ReadSelection("PRIMARY", std::chrono::seconds(2));
      return matches(text);
    });
    ASSERT_TRUE(text) << "the message's text could not be selected";
    if (match == Match::kWhole) {
      EXPECT_EQ(*text, expected_text);
    } else {
      EXPECT_NE(text->find(expected_text), std::string::npos)
          << "the message box says:\n" << *text;
    }
    x_->PressKey("Return");
    const std::optional<int> status = launcher_->WaitForEnd();
    EXPECT_TRUE(Exited(status, false))
        << "after the message the launcher ended with " << Describe(status);
    EXPECT_FALSE(ReadFile(record_path_)) << "a tool was started";
    EXPECT_TRUE(StartedPrograms().empty()) << "the launcher started a program";
  }

  std::string root_;
  std::string game_;
  std::string record_path_;
  std::string log_path_;
  std::string runtime_;
  std::unique_ptr<XSession> x_;
  std::unique_ptr<StartedProcess> launcher_;
  Window window_ = None;
};

// --- Starting a tool -----------------------------------------------------

struct ToolButton {
  const char* name;
  ControlId button;
};

void PrintTo(const ToolButton& button, std::ostream* out) { *out << button.name; }

class ToolButtonTest : public LauncherTest,
                       public ::testing::WithParamInterface<ToolButton> {};

TEST_P(ToolButtonTest, StartsToolWithDefaultLineAndEndsLauncher) {
  MakeGameFolder(game_, kBothTools, true);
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

  const std::optional<int> status = launcher_->WaitForEnd();
  EXPECT_TRUE(Exited(status, true))
      << "the launcher ended with " << Describe(status);
  const std::optional<char> tool_state = ProcessState(record->pid);
  EXPECT_TRUE(tool_state && *tool_state != 'Z')
      << "the tool did not outlive the launcher";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolButtonTest,
    ::testing::Values(ToolButton{"PlayAshveil", ControlId::kCommand1},
                      ToolButton{"Mapster32", ControlId::kCommand2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, EditedLineReachesToolSplitLikeWindows) {
  MakeGameFolder(game_, kBothTools, true);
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
  const std::optional<int> status = launcher_->WaitForEnd();
  EXPECT_TRUE(Exited(status, true))
      << "the launcher ended with " << Describe(status);
}

TEST_F(LauncherTest, ToolRemovedAfterStartUpShowsErrorAndEnds) {
  MakeGameFolder(game_, kBothTools, true);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(fs::remove(game_ + "/distr/eduke32.exe"));
  ClickControl(ControlId::kCommand1);
  ExpectErrorBoxThenFailingEnd(
      "Could not start \"distr/eduke32.exe\": No such file or directory");
}

// --- Which tool buttons work -------------------------------------------

// What a click on a tool button leads to.
enum class Outcome {
  kToolStarts,  // The button is enabled and its tool runs.
  kNothing,     // The button is disabled: the click does nothing at all.
  kErrorBox,    // The button is enabled but its tool cannot be started.
};

struct DetectionCase {
  const char* name;
  ToolsFolder beside_launcher;
  // The launcher's working directory, with its own distr/ folder; none
  // means the launcher's own folder.
  std::optional<ToolsFolder> working_directory;
  ControlId button;
  Outcome outcome;
  const char* message;  // Part of the message box's text, for kErrorBox.
};

void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }

class DetectionTest : public LauncherTest,
                      public ::testing::WithParamInterface<DetectionCase> {};

// The enabled state is read the way a player finds it out: by clicking.
// A click that should do nothing is followed by a copy of the parameter
// line, which shows that the launcher has handled the click and is still
// there with no other window, and then by "Exit", which ends it with
// status 0 and no tool started.
TEST_P(DetectionTest, ClickOnToolButton) {
  const DetectionCase& c = GetParam();
  MakeGameFolder(game_, c.beside_launcher, true);
  std::string working_directory;
  if (c.working_directory) {
    working_directory = root_ + "/elsewhere";
    MakeGameFolder(working_directory, *c.working_directory, false);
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
      ASSERT_FALSE(record->argv.empty());
      EXPECT_EQ(record->argv.front(), ToolPathFor(c.button));
      EXPECT_EQ(record->cwd, game_);
      const std::optional<int> status = launcher_->WaitForEnd();
      EXPECT_TRUE(Exited(status, true))
          << "the launcher ended with " << Describe(status);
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
      EXPECT_EQ(x_->FindWindows(launcher_->pid(), kTitle,
                                XSession::Shown::kAny).size(),
                1u)
          << "the click opened a window";
      ClickControl(ControlId::kCommand3);
      ExpectQuietSuccessfulEnd();
      break;
    }
    case Outcome::kErrorBox:
      ExpectErrorBoxThenFailingEnd(c.message);
      break;
  }
}

constexpr ToolsFolder kEngineOnly = {Entry::kProgram, Entry::kAbsent};
constexpr ToolsFolder kEditorOnly = {Entry::kAbsent, Entry::kProgram};
constexpr ControlId kPlay = ControlId::kCommand1;
constexpr ControlId kMapster = ControlId::kCommand2;

INSTANTIATE_TEST_SUITE_P(
    Folders, DetectionTest,
    ::testing::Values(
        DetectionCase{"BothToolsPlayStarts", kBothTools, std::nullopt, kPlay,
                      Outcome::kToolStarts, ""},
        DetectionCase{"BothToolsMapsterStarts", kBothTools, std::nullopt,
                      kMapster, Outcome::kToolStarts, ""},
        DetectionCase{"OnlyEnginePlayStarts", kEngineOnly, std::nullopt, kPlay,
                      Outcome::kToolStarts, ""},
        DetectionCase{"OnlyEngineMapsterDisabled", kEngineOnly, std::nullopt,
                      kMapster, Outcome::kNothing, ""},
        DetectionCase{"OnlyEditorMapsterStarts", kEditorOnly, std::nullopt,
                      kMapster, Outcome::kToolStarts, ""},
        DetectionCase{"OnlyEditorPlayDisabled", kEditorOnly, std::nullopt,
                      kPlay, Outcome::kNothing, ""},
        DetectionCase{"NeitherPlayDisabled", kNoTools, std::nullopt, kPlay,
                      Outcome::kNothing, ""},
        DetectionCase{"NeitherMapsterDisabled", kNoTools, std::nullopt,
                      kMapster, Outcome::kNothing, ""},
        DetectionCase{"FolderNamedLikeEngineIsNotFound",
                      {Entry::kFolder, Entry::kProgram}, std::nullopt, kPlay,
                      Outcome::kNothing, ""},
        DetectionCase{"FolderNamedLikeEditorIsNotFound",
                      {Entry::kProgram, Entry::kFolder}, std::nullopt,
                      kMapster, Outcome::kNothing, ""},
        // Failing to look enables the button; the click then says why.
        DetectionCase{"LinkLoopAtEngineEnablesPlay",
                      {Entry::kLinkLoop, Entry::kProgram}, std::nullopt, kPlay,
                      Outcome::kErrorBox,
                      "Could not start \"distr/eduke32.exe\": Too many levels "
                      "of symbolic links"},
        DetectionCase{"LinkLoopAtEditorEnablesMapster",
                      {Entry::kProgram, Entry::kLinkLoop}, std::nullopt,
                      kMapster, Outcome::kErrorBox,
                      "Could not start \"distr/mapster32.exe\": Too many "
                      "levels of symbolic links"},
        // The tools are looked for beside the launcher, and the one found
        // is the one started, in the launcher's folder, wherever the
        // launcher was started from.
        DetectionCase{"ToolsBesideLauncherStartFromAnotherFolder", kBothTools,
                      kNoTools, kPlay, Outcome::kToolStarts, ""},
        DetectionCase{"ToolsOnlyInWorkingDirectoryAreNotFound", kNoTools,
                      kBothTools, kPlay, Outcome::kNothing, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Ending --------------------------------------------------------------

enum class Way {
  kExitButton,
  kCloseButton,   // The close button of openbox's title bar.
  kCloseKey,      // Alt+F4, openbox's close key.
  kCloseRequest,  // _NET_CLOSE_WINDOW, as a task bar sends it.
};

struct Ending {
  const char* name;
  Way way;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndingTest : public LauncherTest,
                   public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsWithSuccessAndStartsNothing) {
  MakeGameFolder(game_, kBothTools, true);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  switch (GetParam().way) {
    case Way::kExitButton:
      ClickControl(ControlId::kCommand3);
      break;
    case Way::kCloseButton: {
      // openbox's default layout puts the close button last in the title
      // bar, a square as high as the bar's inner part.
      const std::vector<long> extents =
          x_->LongProperty(window_, "_NET_FRAME_EXTENTS");
      ASSERT_EQ(extents.size(), 4u);
      const ScreenRect inner = x_->InnerArea(window_);
      const int title_height = static_cast<int>(extents[2]);
      x_->Click({inner.left + inner.width - title_height / 2,
                 inner.top - title_height / 2});
      break;
    }
    case Way::kCloseKey:
      // openbox now and then lets an Alt+F4 from XTest pass on a loaded
      // machine; the key is pressed again until the launcher has gone.
      PollUntil([&] {
        x_->PressKey("F4", {"Alt_L"});
        return PollUntil([&] { return !launcher_->Running(); },
                         std::chrono::seconds(3));
      });
      break;
    case Way::kCloseRequest:
      x_->SendToWindowManager(window_, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
      break;
  }
  ExpectQuietSuccessfulEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTest,
    ::testing::Values(Ending{"ExitButton", Way::kExitButton},
                      Ending{"TitleBarCloseButton", Way::kCloseButton},
                      Ending{"CloseKey", Way::kCloseKey},
                      Ending{"CloseRequest", Way::kCloseRequest}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The window's frame --------------------------------------------------

TEST_F(LauncherTest, WindowHasFixedSizeAndNoMinimiseOrMaximise) {
  MakeGameFolder(game_, kBothTools, true);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  const PixelRect inner = TwipsToPixels(
      TwipsRect{0, 0, kForm1.inner_width, kForm1.inner_height}, kReferenceDpi);
  ASSERT_EQ(inner.width, 401);
  ASSERT_EQ(inner.height, 215);

  const ScreenRect area = x_->InnerArea(window_);
  EXPECT_EQ(area.width, inner.width);
  EXPECT_EQ(area.height, inner.height);

  const SizeHints hints = x_->NormalHints(window_);
  EXPECT_TRUE(hints.has_min && hints.has_max) << "the window is resizable";
  EXPECT_EQ(hints.min_width, inner.width);
  EXPECT_EQ(hints.min_height, inner.height);
  EXPECT_EQ(hints.max_width, inner.width);
  EXPECT_EQ(hints.max_height, inner.height);

  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
  // A set "all" bit would turn the other bits into exclusions.
  constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr long kFunctionAll = 1, kFunctionMinimise = 8,
                 kFunctionMaximise = 16;
  constexpr long kDecorationAll = 1, kDecorationMinimise = 32,
                 kDecorationMaximise = 64;
  const std::vector<long> motif = x_->LongProperty(window_, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u) << "the window asks for no decorations";
  EXPECT_TRUE(motif[0] & kDecorationsGiven);
  EXPECT_EQ(motif[2] & (kDecorationAll | kDecorationMinimise |
                        kDecorationMaximise),
            0)
      << "decorations " << motif[2];
  if (motif[0] & kFunctionsGiven) {
    EXPECT_EQ(motif[1] & (kFunctionAll | kFunctionMinimise |
                          kFunctionMaximise),
              0)
        << "functions " << motif[1];
  }

  // A maximise request, as a double click on the title bar makes it,
  // changes nothing. The window manager handles its messages in order, so
  // once the "above" state that was asked for next shows, the maximise
  // request has had its effect.
  const long kAdd = 1;
  x_->SendToWindowManager(window_, "_NET_WM_STATE",
                          {kAdd, x_->AtomFor("_NET_WM_STATE_MAXIMIZED_VERT"),
                           x_->AtomFor("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
  x_->SendToWindowManager(window_, "_NET_WM_STATE",
                          {kAdd, x_->AtomFor("_NET_WM_STATE_ABOVE"), 0, 2});
  const auto has_state = [&](const std::string& state) {
    const std::vector<std::string> states =
        x_->AtomNames(window_, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), state) != states.end();
  };
  ASSERT_TRUE(PollUntil([&] { return has_state("_NET_WM_STATE_ABOVE"); }))
      << "the window manager did not take the requests";
  EXPECT_FALSE(has_state("_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_FALSE(has_state("_NET_WM_STATE_MAXIMIZED_HORZ"));
  const ScreenRect after = x_->InnerArea(window_);
  EXPECT_EQ(after.width, inner.width);
  EXPECT_EQ(after.height, inner.height);
}

TEST_F(LauncherTest, WindowOpensCentredWithIconAndClass) {
  MakeGameFolder(game_, kBothTools, true);
  ASSERT_NO_FATAL_FAILURE(StartLauncher());

  // Centred give or take the frame: the window manager adds its border and
  // title bar around the inner area after the launcher has placed it.
  const std::vector<long> extents =
      x_->LongProperty(window_, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(extents.size(), 4u);
  const ScreenRect area = x_->InnerArea(window_);
  const double dx = area.left + area.width / 2.0 - x_->screen_width() / 2.0;
  const double dy = area.top + area.height / 2.0 - x_->screen_height() / 2.0;
  EXPECT_LE(std::abs(dx), extents[0] + extents[1] + 1.0) << "left " << area.left;
  EXPECT_LE(std::abs(dy), extents[2] + extents[3] + 1.0) << "top " << area.top;

  // _NET_WM_ICON: width, height and width * height pixels, per image.
  const std::vector<long> icon = x_->LongProperty(window_, "_NET_WM_ICON");
  std::vector<long> sizes;
  for (std::size_t i = 0; i + 1 < icon.size();) {
    const long width = icon[i], height = icon[i + 1];
    EXPECT_EQ(width, height);
    sizes.push_back(width);
    i += 2 + static_cast<std::size_t>(width * height);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<long>{16, 32, 48}));

  EXPECT_EQ(x_->WmClass(window_),
            (std::vector<std::string>{"ashveil-launcher", "ashveil-launcher"}));
}

// --- Web links -----------------------------------------------------------

TEST_F(LauncherTest, LinkButtonsHandAddressesToBrowserUnchanged) {
  MakeGameFolder(game_, kBothTools, true);
  // A desktop of its own: xdg-open in its generic mode asks xdg-mime for
  // the default handler of http and https, which mimeapps.list names: a
  // stand-in browser that appends each address it gets to a file.
  const std::string home = root_ + "/home";
  const std::string config = home + "/.config";
  const std::string data = home + "/.local/share";
  const std::string visits = root_ + "/visits.txt";
  fs::create_directories(config);
  fs::create_directories(data + "/applications");
  fs::create_directories(root_ + "/no-data");
  fs::create_directories(root_ + "/no-config");
  const std::string browser = root_ + "/browser";
  ASSERT_TRUE(WriteFile(browser,
                        "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + visits +
                            "'\n",
                        true));
  ASSERT_TRUE(WriteFile(data + "/applications/ashveil-e2e-browser.desktop",
                        "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Stand-in browser\n"
                        "Exec=" + browser + " %u\n"
                        "MimeType=x-scheme-handler/http;"
                        "x-scheme-handler/https;\n"));
  ASSERT_TRUE(WriteFile(config + "/mimeapps.list",
                        "[Default Applications]\n"
                        "x-scheme-handler/http=ashveil-e2e-browser.desktop\n"
                        "x-scheme-handler/https=ashveil-e2e-browser.desktop\n"));
  ASSERT_NO_FATAL_FAILURE(StartLauncher({
      {"HOME", home},
      {"XDG_CONFIG_HOME", config},
      {"XDG_DATA_HOME", data},
      {"XDG_CONFIG_DIRS", root_ + "/no-config"},
      {"XDG_DATA_DIRS", root_ + "/no-data"},
      {"XDG_CURRENT_DESKTOP", "X-Generic"},
      {"BROWSER", std::nullopt},
      {"DESKTOP_SESSION", std::nullopt},
      {"KDE_FULL_SESSION", std::nullopt},
      {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
      {"MATE_DESKTOP_SESSION_ID", std::nullopt},
  }));

  const std::string donation(DonationAddress());
  const std::string website(WebsiteAddress());
  std::vector<std::string> expected;
  const auto visited = [&] {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream text(ReadFile(visits).value_or(""));
    while (std::getline(text, line)) lines.push_back(line);
    return lines;
  };
  // Each click waits for its address, so the order of the lines is the
  // order of the clicks.
  const std::pair<ControlId, std::string> clicks[] = {
      {ControlId::kCommand4, donation},
      {ControlId::kCommand5, website},
      {ControlId::kCommand5, website}};
  for (const auto& [button, address] : clicks) {
    ClickControl(button);
    expected.push_back(address);
    EXPECT_TRUE(PollUntil([&] { return visited().size() >= expected.size(); }))
        << "the browser got " << visited().size() << " of "
        << expected.size() << " addresses";
  }
  EXPECT_EQ(visited(), expected);
  EXPECT_TRUE(launcher_->Running()) << "a link button ended the launcher";

  // The opener has done its work once the browser has written; from then
  // on the launcher must have collected every child it started.
  std::vector<ProcessInfo> children;
  EXPECT_TRUE(PollUntil([&] {
    children = ChildrenOf(launcher_->pid());
    return children.empty();
  })) << children.size() << " children of the launcher remain, the first in "
      << "state " << (children.empty() ? '-' : children.front().state);
  EXPECT_TRUE(launcher_->Running());
}

TEST_F(LauncherTest, NoOpenerOnPathFailsAtFirstLinkClick) {
  MakeGameFolder(game_, kBothTools, true);
  const std::string empty_bin = root_ + "/empty-bin";
  fs::create_directories(empty_bin);
  ASSERT_NO_FATAL_FAILURE(StartLauncher({{"PATH", empty_bin}}));
  EXPECT_TRUE(launcher_->Running());
  ClickControl(ControlId::kCommand4);
  ExpectErrorBoxThenFailingEnd("xdg-open", Match::kPart);
}

}  // namespace
}  // namespace ashveil::e2e
