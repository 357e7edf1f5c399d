#ifndef ASHVEIL_TESTS_E2E_LAUNCHER_FIXTURE_H_
#define ASHVEIL_TESTS_E2E_LAUNCHER_FIXTURE_H_

// The fixture of the end-to-end tests: the real launcher executable in a
// game folder that each test makes (the launcher, and distr/ with the
// stand-in tool copied as the engine and the editor), started on the
// display that tests/e2e/on-own-display gave the test, and worked from the
// outside: clicks and keys through XTest, windows and properties read from
// the X server, and what a started tool or browser received read from their
// records. The tests are in launcher_e2e_test.cpp (the tool buttons) and
// window_e2e_test.cpp (the window, its ends, the links).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/program_end.h"
#include "tests/detection_cases.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/x_session.h"

namespace ashveil::e2e {

inline const std::string kTitle(kForm1.title);

// What distr/ holds at each tool's path.
struct ToolsFolder {
  ToolEntry engine;
  ToolEntry editor;
};

inline constexpr ToolsFolder kBothTools = {ToolEntry::kProgram,
                                           ToolEntry::kProgram};
inline constexpr ToolsFolder kNoTools = {ToolEntry::kAbsent,
                                         ToolEntry::kAbsent};

// The arguments the default parameter line gives a tool.
inline const std::vector<std::string> kDefaultArguments = {
    "-game_dir", "Data", "-grp", "Ashveil.grp", "-cfg", "Data\\ashv.cfg"};

// argv[0] of the tool that `button` starts.
std::string ToolPathFor(ControlId button);

// Whether the launcher ended by itself, with the status of `expected`.
bool Exited(const std::optional<int>& status, ExitStatus expected);

// "exit status 0", "still running at the deadline": how an end reads in a
// failure message.
std::string Describe(const std::optional<int>& status);

// Whether process `pid`, which the launcher started, still runs now that
// the launcher has ended: it is there, and not a zombie.
bool Outlives(pid_t pid);

// How a message box's text is compared with the expected one.
enum class Match { kWhole, kPart };

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes `folder`/distr holding `tools`.
  void MakeToolsFolder(const std::string& folder, ToolsFolder tools);
  // Makes the test's game folder: the launcher beside distr/ holding
  // `tools`.
  void MakeGameFolder(ToolsFolder tools);
  // Makes the test's game folder as a player does with the Linux archive:
  // its files unpacked from `archive` (a folder holding them), beside
  // distr/ holding `tools`.
  void MakeGameFolderFromArchive(const std::string& archive, ToolsFolder tools);

  // A program that appends its argv to the decoy mark, so that a test can
  // tell a program that must never run from the one that should.
  std::string DecoyScript();

  // Starts the launcher of the game folder in `working_directory` (the
  // game folder itself when empty) and waits until its window is on the
  // screen with the focus.
  void StartLauncher(const EnvironmentChanges& changes = {},
                     const std::string& working_directory = "",
                     const StartOptions& options = StartOptions());

  // Starts the launcher of the game folder there, with `changes` as the
  // only changes to the test's environment (none of StartLauncher's) and
  // its standard error apart in error_path_, and waits for nothing: for a
  // start that is to fail before the launcher's window comes up.
  void StartLauncherToFail(const EnvironmentChanges& changes);

  // What a failure message says about the launcher: whether it runs, in
  // which state and where the kernel holds it, and its windows.
  std::string LauncherState();

  // Stops every Wine process of `prefix` and waits for its server to go.
  void StopWine(const std::string& prefix);

  // The centre of a control of the window, on the screen.
  Point CentreOf(ControlId id);

  void ClickControl(ControlId id) { x_->Click(CentreOf(id)); }

  // Selects the whole parameter line with a triple click, as a player
  // would, and reads the selection back (X11's PRIMARY selection), until
  // it reads `expected` or the deadline passes; gives the text last read.
  // The line keeps the focus and the selection.
  std::optional<std::string> SelectParameterLine(
      const std::string& expected,
      std::chrono::milliseconds deadline = kDeadline);

  // Replaces the parameter line with `line`: selects the whole line,
  // types over it, and checks that it reads so. Qt can misplace a Shift
  // when keys come in faster than a loaded machine lets it follow the
  // keyboard's state (see XSession::SendKey), so a line that came out
  // wrong is typed again.
  bool TypeParameterLine(const std::string& line);

  // Copies the selected text of the focused control with Ctrl+Insert and
  // reads it from the clipboard. Insert does nothing in the launcher's
  // controls when Qt misses its Control (see XSession::SendKey), so a copy
  // that does not come is asked for again. Gives up when the launcher ends.
  std::optional<std::string> CopySelection();

  std::optional<ToolRecord> WaitForToolRecord();

  // The programs the launcher started that are still running, or ended
  // without anyone collecting them. Valid once the launcher has ended: its
  // orphans are the test's children then.
  std::vector<pid_t> StartedPrograms();

  // Waits for the launcher to end and expects it to have ended by itself
  // with `status`.
  void ExpectLauncherEnds(ExitStatus status);

  // The launcher has ended without a message box or a tool: with status 0,
  // no tool record, and nothing it started left over.
  void ExpectQuietSuccessfulEnd();

  // The standard message box of a failed click: a second window of the
  // launcher, titled like it and transient for it, whose message is
  // `expected_text` or, with Match::kPart, holds it. Enter dismisses it,
  // and the launcher then ends with a failure, having started no tool.
  void ExpectErrorBoxThenFailingEnd(const std::string& expected_text,
                                    Match match = Match::kWhole);

  // A command StartLauncher starts the launcher through, with the
  // launcher's path as its last argument, which it runs in the same
  // process (so the launcher's process is the one started); empty: the
  // launcher directly.
  std::vector<std::string> start_through_;
  std::string root_;
  std::string game_;
  std::string record_path_;
  std::string decoy_mark_;
  std::string log_path_;
  // The launcher's standard error, where StartLauncherToFail sends it.
  std::string error_path_;
  std::string runtime_;
  std::unique_ptr<XSession> x_;
  std::unique_ptr<StartedProcess> launcher_;
  Window window_ = None;
};

}  // namespace ashveil::e2e

#endif  // ASHVEIL_TESTS_E2E_LAUNCHER_FIXTURE_H_
