/*
 * Drives a real launcher process from the outside and checks how it ends and what it leaves
 * running. Each test gets a fresh temporary folder and an X session from SetUp, fills a game
 * folder, and then starts the launcher, which sets launcher_ and, on the ordinary path, window_.
 * The click, selection and message box helpers work on those two, so they need a successful
 * StartLauncher first. The checks at the end wait for the launcher before they look for a tool
 * record or leftover children, because orphans reach the test process only once their parent is
 * gone.
 */
#include "tests/e2e/launcher_fixture.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <utility>

namespace ashveil::e2e {

namespace fs = std::filesystem;

// Every control other than kCommand1 gives the editor's path, so pass only the two tool buttons.
std::string ToolPathFor(ControlId button) {
  return button == ControlId::kCommand1 ? "distr/eduke32.exe"
                                        : "distr/mapster32.exe";
}

// No status (still running) and death by a signal both give false, even when kFailure is expected,
// so a crash cannot pass for an orderly failure. For example, exit code 1 with kFailure compares
// false with false and gives true.
bool Exited(const std::optional<int>& status, ExitStatus expected) {
  return status && WIFEXITED(*status) &&
         (WEXITSTATUS(*status) == 0) == (expected == ExitStatus::kSuccess);
}

std::string Describe(const std::optional<int>& status) {
  return status ? DescribeEnd(*status) : "still running at the deadline";
}

bool Outlives(pid_t pid) {
  const std::optional<char> state = ProcessState(pid);
  return state && *state != 'Z';
}

// A failed ASSERT here skips the test body, but GoogleTest still calls TearDown, which therefore
// has to cope with launcher_ being null.
void LauncherTest::SetUp() {
  // The tools start in sessions of their own and outlive the launcher.
  // As the subreaper of everything the launcher starts, the test gets
  // them as children when the launcher ends, sees any that a test did not
  // expect, and can end them all afterwards.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

  const std::optional<std::string> root = MakeTempFolder("ashveil-e2e");
  ASSERT_TRUE(root) << "no temporary folder";
  root_ = *root;
  game_ = root_ + "/game";
  record_path_ = root_ + "/tool-record.txt";
  decoy_mark_ = root_ + "/decoy-ran.txt";
  log_path_ = root_ + "/launcher.log";
  error_path_ = root_ + "/launcher-stderr.txt";
  // Qt wants a private runtime folder and complains without one.
  runtime_ = root_ + "/runtime";
  MakePrivateFolder(runtime_);

  x_ = std::make_unique<XSession>();
  ASSERT_TRUE(x_->ok()) << "no X display with XTest; run through "
                           "tests/e2e/on-own-display";
  ASSERT_TRUE(x_->WaitForWindowManager())
      << "the window manager did not frame a window";
}

void LauncherTest::TearDown() {
  // The log lies under root_, so it has to be printed before the folder is removed below.
  if (HasFailure()) {
    if (std::optional<std::string> log = ReadFile(log_path_)) {
      std::cerr << "--- the launcher's output ---\n" << *log << "---\n";
    }
  }
  launcher_.reset();
  // Whatever the launcher started and left behind is the test's child by
  // now (see SetUp); end each one by its id.
  EndChildren();
  // With an error_code, remove_all reports a failure instead of throwing, so a leftover folder
  // does not fail the test.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void LauncherTest::MakeToolsFolder(const std::string& folder,
                                   ToolsFolder tools) {
  // This creates missing parents too, `folder` itself included; the callers copy into game_
  // afterwards and rely on that.
  fs::create_directories(folder + "/distr");
  const std::pair<ToolEntry, std::string> entries[] = {
      {tools.engine, "eduke32.exe"}, {tools.editor, "mapster32.exe"}};
  for (const auto& [entry, name] : entries) {
    const std::string path = folder + "/distr/" + name;
    switch (entry) {
      case ToolEntry::kAbsent:
        break;
      case ToolEntry::kProgram:
        fs::copy_file(ASHVEIL_E2E_STAND_IN, path);
        break;
      case ToolEntry::kFolder:
        fs::create_directory(path);
        break;
      case ToolEntry::kLinkLoop:
        // A relative target is resolved from the link's own folder, so distr/eduke32.exe pointing
        // to "eduke32.exe" points to itself and following it never ends.
        fs::create_symlink(name, path);
        break;
      case ToolEntry::kBrokenLink:
        // The target resolves to distr/old/, which is not created here, so the link is there but
        // leads nowhere.
        fs::create_symlink("old/" + name, path);
        break;
      // Only EDUKE32.EXE or MAPSTER32.EXE is made; on a case-sensitive file system the lower-case
      // path stays absent.
      case ToolEntry::kOtherCase: {
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(c));
        fs::copy_file(ASHVEIL_E2E_STAND_IN, folder + "/distr/" + upper);
        break;
      }
      case ToolEntry::kDecoy:
        ASSERT_TRUE(WriteFile(path, DecoyScript(), FileMode::kExecutable));
        break;
      // The length 8 is passed because a string built from the literal alone would end at its
      // first zero byte, after three bytes.
      case ToolEntry::kWindowsProgram:
        // The DOS header's first bytes; nothing here runs it.
        ASSERT_TRUE(WriteFile(path, std::string("MZ\x90\0\3\0\0\0", 8),
                              FileMode::kExecutable));
        break;
    }
  }
}

void LauncherTest::MakeGameFolder(ToolsFolder tools) {
  MakeToolsFolder(game_, tools);
  fs::copy_file(ASHVEIL_E2E_LAUNCHER, game_ + "/ashveil-launcher");
}

void LauncherTest::MakeGameFolderFromArchive(const std::string& archive,
                                             ToolsFolder tools) {
  MakeToolsFolder(game_, tools);
  // Existing folders such as distr/ are merged, but a file that is already there makes copy throw,
  // so `archive` must not hold a tool that `tools` has just placed. Links in the archive stay
  // links.
  fs::copy(archive, game_,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// The mark's path goes into the script between single quotes, so it must not contain one itself.
// Appending keeps the trace of every run, with $0 showing by which path the decoy was called.
std::string LauncherTest::DecoyScript() {
  return "#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '" + decoy_mark_ + "'\n";
}

void LauncherTest::StartLauncher(const EnvironmentChanges& changes,
                                 const std::string& working_directory,
                                 const StartOptions& options) {
  EnvironmentChanges environment = {
      {"QT_QPA_PLATFORM", "xcb"},
      {"XDG_RUNTIME_DIR", runtime_},
      {"ASHVEIL_STAND_IN_RECORD", record_path_},
      // Long enough to outlive every check; TearDown ends it sooner.
      {"ASHVEIL_STAND_IN_LINGER", "120"},
  };
  environment.insert(environment.end(), changes.begin(), changes.end());
  std::string error;
  const std::string launcher = game_ + "/ashveil-launcher";
  std::vector<std::string> arguments;
  // With start_through_ {"a", "b"}, the program is "a" and its arguments are "b" and the
  // launcher's path.
  if (!start_through_.empty()) {
    arguments.assign(start_through_.begin() + 1, start_through_.end());
    arguments.push_back(launcher);
  }
  launcher_ = StartedProcess::Start(
      start_through_.empty() ? launcher : start_through_.front(),
      working_directory.empty() ? game_ : working_directory, environment,
      log_path_, &error, options, arguments);
  ASSERT_TRUE(launcher_) << error;
  const std::optional<Window> window =
      x_->WaitForWindow(launcher_->pid(), kTitle);
  ASSERT_TRUE(window) << "no viewable window titled \"" << kTitle
                      << "\" of the launcher appeared; " << LauncherState();
  // Set before the focus is asked for; CentreOf and the message box check depend on it.
  window_ = *window;
  ASSERT_TRUE(x_->Activate(window_)) << "the launcher's window got no focus";
}

void LauncherTest::StartLauncherToFail(const EnvironmentChanges& changes) {
  StartOptions options;
  options.error_path = error_path_;
  std::string error;
  launcher_ = StartedProcess::Start(game_ + "/ashveil-launcher", game_, changes,
                                    log_path_, &error, options);
  ASSERT_TRUE(launcher_) << error;
}

std::string LauncherTest::LauncherState() {
  // Asked first because an ended process has no useful state or wchan to read under /proc.
  if (!launcher_->Running()) {
    return "it has ended with " + Describe(launcher_->WaitForEnd());
  }
  const std::string proc = "/proc/" + std::to_string(launcher_->pid());
  const std::optional<char> state = ProcessState(launcher_->pid());
  std::string text = "it runs (state " + std::string(1, state.value_or('?')) +
                     ", waiting in " + ReadFile(proc + "/wchan").value_or("?") +
                     ")";
  // kAny also lists windows that are not viewable, which is what helps when StartLauncher found no
  // viewable one.
  for (Window window :
       x_->FindWindows(launcher_->pid(), kTitle, XSession::Shown::kAny)) {
    text += "; a window titled so: " + x_->DescribeMapping(window);
  }
  return text;
}

void LauncherTest::StopWine(const std::string& prefix) {
  // The order matters: -k tells the server to end its processes, and -w then waits until it is
  // gone; -w alone would wait for programs nobody had stopped.
  for (const char* argument : {"-k", "-w"}) {
    std::string error;
    std::unique_ptr<StartedProcess> server = StartedProcess::Start(
        "/usr/bin/wineserver", root_, {{"WINEPREFIX", prefix}}, log_path_,
        &error, StartOptions(), {argument});
    if (server) server->WaitForEnd();
  }
}

// The window's place is asked for on each call, so a moved window is still hit. With the inner
// area at left 100 and a control at left 20, 80 wide, x is 100 + 20 + 40 = 160.
Point LauncherTest::CentreOf(ControlId id) {
  const PixelRect rect = TwipsToPixels(GetControl(id).rect, kReferenceDpi);
  const ScreenRect inner = x_->InnerArea(window_);
  return {inner.left + rect.left + rect.width / 2,
          inner.top + rect.top + rect.height / 2};
}

// The text returned may differ from `expected` or be empty after the deadline or the launcher's
// end, so the caller has to compare it.
std::optional<std::string> LauncherTest::SelectParameterLine(
    const std::string& expected, std::chrono::milliseconds deadline) {
  std::optional<std::string> text;
  PollUntil(
      [&] {
        // An X selection has one owner at a time; claiming it takes it from the previous owner, so
        // a text read below comes from a new selection and not from an earlier round.
        x_->ClaimSelection("PRIMARY");
        x_->Click(CentreOf(ControlId::kText1), 3);
        text = x_->ReadSelection("PRIMARY", std::chrono::seconds(2));
        return text == expected || !launcher_->Running();
      },
      deadline);
  return text;
}

bool LauncherTest::TypeParameterLine(const std::string& line) {
  return PollUntil([&] {
    x_->ClaimSelection("PRIMARY");
    x_->Click(CentreOf(ControlId::kText1), 3);
    // Typing waits for proof that the line is selected; without a selection the keys would add to
    // the old text instead of replacing it.
    if (!x_->ReadSelection("PRIMARY", std::chrono::seconds(2))) return false;
    x_->Type(line);
    x_->ClaimSelection("PRIMARY");
    x_->Click(CentreOf(ControlId::kText1), 3);
    return x_->ReadSelection("PRIMARY", std::chrono::seconds(2)) == line;
  });
}

std::optional<std::string> LauncherTest::CopySelection() {
  // Claimed once, outside the loop, so that a late answer to an earlier Ctrl+Insert still counts.
  x_->ClaimSelection("CLIPBOARD");
  std::optional<std::string> text;
  PollUntil([&] {
    x_->PressKey("Insert", {"Control_L"});
    text = x_->ReadSelection("CLIPBOARD", std::chrono::seconds(2));
    return text.has_value() || !launcher_->Running();
  });
  return text;
}

std::optional<ToolRecord> LauncherTest::WaitForToolRecord() {
  std::optional<ToolRecord> record;
  PollUntil([&] {
    if (std::optional<std::string> text = ReadFile(record_path_)) {
      // A record that does not parse yet leaves `record` empty, and the polling goes on.
      record = ToolRecord::Parse(*text);
    }
    return record.has_value();
  });
  return record;
}

std::vector<pid_t> LauncherTest::StartedPrograms() {
  std::vector<pid_t> pids;
  for (const ProcessInfo& child : ChildrenOf(getpid())) {
    if (child.pid != launcher_->pid()) pids.push_back(child.pid);
  }
  return pids;
}

void LauncherTest::ExpectLauncherEnds(ExitStatus expected) {
  const std::optional<int> status = launcher_->WaitForEnd();
  EXPECT_TRUE(Exited(status, expected))
      << "the launcher ended with " << Describe(status);
}

// The main window bears the same title as a message box, hence the 1 taken off the count: two
// windows found mean one open box.
void LauncherTest::ExpectQuietSuccessfulEnd() {
  const std::optional<int> status = launcher_->WaitForEnd();
  EXPECT_TRUE(Exited(status, ExitStatus::kSuccess))
      << "the launcher ended with " << Describe(status) << "; message boxes "
      << "open: " << x_->FindWindows(launcher_->pid(), kTitle).size() - 1;
  EXPECT_FALSE(ReadFile(record_path_)) << "a tool was started";
  EXPECT_TRUE(StartedPrograms().empty()) << "the launcher started a program";
}

void LauncherTest::ExpectErrorBoxThenFailingEnd(
    const std::string& expected_text, Match match) {
  // window_ is passed along because the box shares its process and title with the main window,
  // which would otherwise match too.
  const std::optional<Window> box =
      x_->WaitForWindow(launcher_->pid(), kTitle, window_);
  ASSERT_TRUE(box) << "no message box appeared; the launcher "
                   << (launcher_->Running() ? "still runs" : "has ended");
  EXPECT_EQ(x_->TransientFor(*box), window_);
  // Keys go to the focused window, so the box needs the focus before Return is pressed below.
  ASSERT_TRUE(x_->Activate(*box));
  std::string failure;
  const std::optional<std::string> text = x_->ReadMessageBox(
      *box,
      [&](const std::string& text) {
        return match == Match::kWhole
                   ? text == expected_text
                   : text.find(expected_text) != std::string::npos;
      },
      &failure);
  ASSERT_TRUE(text) << failure;
  // Repeats the comparison made in the predicate above; change both together.
  if (match == Match::kWhole) {
    EXPECT_EQ(*text, expected_text);
  } else {
    EXPECT_NE(text->find(expected_text), std::string::npos)
        << "the message box says:\n"
        << *text;
  }
  // Return closes the box, so its text has to be read before this.
  x_->PressKey("Return");
  const std::optional<int> status = launcher_->WaitForEnd();
  EXPECT_TRUE(Exited(status, ExitStatus::kFailure))
      << "after the message the launcher ended with " << Describe(status);
  EXPECT_FALSE(ReadFile(record_path_)) << "a tool was started";
  EXPECT_TRUE(StartedPrograms().empty()) << "the launcher started a program";
}

}  // namespace ashveil::e2e
