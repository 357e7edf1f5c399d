// The Windows start of a tool where Windows answers with more than a
// reason: a tool that must run as administrator, started again through
// the shell, which asks the player first (through stand-ins for the two
// system calls, since Wine runs everything as administrator, and once
// through the real shell); and the longest paths Windows starts a program
// from and in.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/form.h"
#include "base/file_system.h"
#include "base/runtime_error.h"
#include "launch/start_process_win32.h"
#include "launch/tool_command.h"
#include "tests/named_cases.h"
#include "tests/start_failure.h"
#include "tests/windows/start_process_fixture.h"
#include "wine_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

constexpr DWORD kElevationRefused = ERROR_CANCELLED;  // 1223

// What the stand-ins were asked, and what they answer.
struct SystemStandIns {
  DWORD create_answer = ERROR_SUCCESS;
  DWORD shell_answer = ERROR_SUCCESS;
  int create_calls = 0;
  int shell_calls = 0;
  // The shell's request, with its texts copied out.
  ULONG mask = 0;
  std::wstring verb;
  std::wstring file;
  std::wstring parameters;
  std::wstring folder;
  int show = -1;

  StartCalls Calls() {
    StartCalls calls;
    calls.create_process = [this](const wchar_t*, wchar_t*, const wchar_t*,
                                  STARTUPINFOW*, PROCESS_INFORMATION*) {
      ++create_calls;
      return create_answer;
    };
    calls.shell_execute = [this](SHELLEXECUTEINFOW* info) {
      ++shell_calls;
      mask = info->fMask;
      verb = info->lpVerb != nullptr ? info->lpVerb : L"<none>";
      file = info->lpFile != nullptr ? info->lpFile : L"<none>";
      parameters =
          info->lpParameters != nullptr ? info->lpParameters : L"<none>";
      folder = info->lpDirectory != nullptr ? info->lpDirectory : L"<none>";
      show = info->nShow;
      return shell_answer;
    };
    return calls;
  }
};

// What the player is told about `command` started through `calls`, or
// "started".
std::string Outcome(const ToolCommand& command, const StartCalls& calls) {
  try {
    StartProcess(command, calls);
  } catch (const RuntimeError& error) {
    return error.what();
  }
  return "started";
}

// The system's words for `error` as a message shows them: without the
// final full stop.
std::string Words(DWORD error) {
  std::string words = SystemText(error);
  while (!words.empty() && words.back() == '.') words.pop_back();
  return words;
}

const std::string kGame = "C:\\Games\\Ashveil";
const std::string kEngine = "C:\\Games\\Ashveil\\distr\\eduke32.exe";

// --- Run as administrator
// ------------------------------------------------------

struct ElevationCase : NamedCase {
  DWORD create_answer;
  bool shell_asked;
  DWORD shell_answer;
  // "started", or the whole message, "{path}" and "{system}" (the words
  // of message_error) to be filled in.
  const char* message;
  DWORD message_error;
};

using Elevation = testing::TestWithParam<ElevationCase>;

TEST_P(Elevation, OnlyAToolThatMustRunAsAdministratorGoesThroughTheShell) {
  const ElevationCase& c = GetParam();
  SystemStandIns system;
  system.create_answer = c.create_answer;
  system.shell_answer = c.shell_answer;
  const std::string outcome =
      Outcome(BuildToolCommand(kGameEngine, kGame, "\\", kDefaultParameterLine),
              system.Calls());
  EXPECT_EQ(outcome, FilledIn(c.message, kEngine, Words(c.message_error)));
  EXPECT_EQ(system.create_calls, 1);
  EXPECT_EQ(system.shell_calls, c.shell_asked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Elevation,
    testing::Values(
        ElevationCase{{"StartedAtOnceAsksNoShell"},
                      ERROR_SUCCESS,
                      false,
                      0,
                      "started",
                      0},
        ElevationCase{{"ConsentGivenStarts"},
                      kElevationRequired,
                      true,
                      ERROR_SUCCESS,
                      "started",
                      0},
        ElevationCase{
            {"ConsentRefusedSaysHowToStartIt"},
            kElevationRequired,
            true,
            kElevationRefused,
            "Could not start the game engine \"{path}\": it runs only as "
            "administrator, and Windows was not given permission ({system}).\n\n"
            "To start it, allow it when Windows asks, or remove \"Run as "
            "administrator\" from the compatibility settings in the properties of "
            "\"eduke32.exe\".",
            kElevationRefused},
        ElevationCase{
            {"AShellFailureIsExplainedLikeAnyOther"},
            kElevationRequired,
            true,
            ERROR_ACCESS_DENIED,
            "Could not start the game engine \"{path}\": Windows does not let it run "
            "({system}).\n\n"
            "Check that your security software lets the game's files run, or restore "
            "them, for example by installing the game again.",
            ERROR_ACCESS_DENIED},
        ElevationCase{
            {"AnotherErrorAsksNoShell"},
            ERROR_FILE_NOT_FOUND,
            false,
            0,
            "Could not start the game engine \"{path}\": the file is not there "
            "({system}).\n\n"
            "Restore the game's files, for example by installing the game again.",
            ERROR_FILE_NOT_FOUND}),
    ByName());

struct ShellRequestCase : NamedCase {
  std::string command_line;
  std::wstring parameters;  // What the shell must put behind the file.
};

using ShellRequest = testing::TestWithParam<ShellRequestCase>;

TEST_P(ShellRequest, HandsTheShellTheSameFileArgumentsFolderAndShowCommand) {
  const ShellRequestCase& c = GetParam();
  SystemStandIns system;
  system.create_answer = kElevationRequired;
  ASSERT_EQ(Outcome({kEngine, c.command_line, kGame, kNormalFocusWindowStyle,
                     "the game engine"},
                    system.Calls()),
            "started");
  EXPECT_EQ(system.verb, L"runas");
  EXPECT_EQ(system.file, L"C:\\Games\\Ashveil\\distr\\eduke32.exe");
  EXPECT_EQ(system.parameters, c.parameters);
  EXPECT_EQ(system.folder, L"C:\\Games\\Ashveil");
  EXPECT_EQ(system.show, SW_SHOWNORMAL);
  // No box of the shell's own, and the work done before the launcher ends.
  EXPECT_EQ(system.mask,
            static_cast<ULONG>(SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShellRequest,
    testing::Values(
        ShellRequestCase{
            {"DefaultLine"},
            "distr\\eduke32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ",
            L"-game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg "},
        ShellRequestCase{{"EmptyLine"}, "distr\\eduke32.exe ", L""},
        ShellRequestCase{{"BlanksQuotesAndTabsStayAsTyped"},
                         "distr\\eduke32.exe   -x \"a b\"\t",
                         L"  -x \"a b\"\t"},
        ShellRequestCase{{"NameAlone"}, "distr\\eduke32.exe", L""},
        ShellRequestCase{{"TabAfterTheName"}, "distr\\eduke32.exe\t-y", L"-y"},
        ShellRequestCase{
            {"QuotedNameWithABlank"}, "\"my tools\\eduke32.exe\" -y", L"-y"}),
    ByName());

// Whatever handles the calls hand back, none is left open.
TEST(StartCalls, EveryHandleHandedBackIsClosed) {
  std::vector<HANDLE> handed;
  const auto handle = [&handed] {
    handed.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return handed.back();
  };
  StartCalls started_at_once;
  started_at_once.create_process = [&](const wchar_t*, wchar_t*, const wchar_t*,
                                       STARTUPINFOW*,
                                       PROCESS_INFORMATION* process) -> DWORD {
    process->hProcess = handle();
    process->hThread = handle();
    return ERROR_SUCCESS;
  };
  StartCalls through_the_shell;
  through_the_shell.create_process =
      [](const wchar_t*, wchar_t*, const wchar_t*, STARTUPINFOW*,
         PROCESS_INFORMATION*) { return kElevationRequired; };
  through_the_shell.shell_execute = [&](SHELLEXECUTEINFOW* info) -> DWORD {
    info->hProcess = handle();
    return ERROR_SUCCESS;
  };
  const ToolCommand command = BuildToolCommand(kGameEngine, kGame, "\\", "");
  EXPECT_EQ(Outcome(command, started_at_once), "started");
  EXPECT_EQ(Outcome(command, through_the_shell), "started");
  ASSERT_EQ(handed.size(), 3u);
  for (HANDLE h : handed) {
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(h, &flags)) << "a handle is still open";
  }
}

// The real shell under Wine, which starts the stand-in tool: what the
// tool receives through it.
TEST_F(StartProcessTest,
       TheShellStartsTheToolWithTheSameArgumentsInTheSameFolder) {
  StartCalls calls;
  calls.create_process = [](const wchar_t*, wchar_t*, const wchar_t*,
                            STARTUPINFOW*, PROCESS_INFORMATION*) {
    return kElevationRequired;
  };
  const std::string folder = Utf8(game_.path().wstring());
  fs::remove(record_);
  StartProcess(BuildToolCommand(kGameEngine, folder, "\\",
                                "-cfg \"My Data\\a b.cfg\"  -x"),
               calls);
  const Record record = WaitForRecord(record_);
  EXPECT_EQ(Arguments(record, "argv"),
            (std::vector<std::string>{folder + "\\distr\\eduke32.exe", "-cfg",
                                      "My Data\\a b.cfg", "-x"}));
  EXPECT_EQ(Wide(record.at("cwd")), game_.path().wstring());
  EXPECT_EQ(record.at("show_window"), std::to_string(SW_SHOWNORMAL));
}

// --- The longest paths
// ---------------------------------------------------------

struct PathLengthCase : NamedCase {
  std::size_t program_length;  // 0: the stand-in in the game's distr.
  std::size_t folder_length;   // 0: the game folder.
  bool trailing_backslash;     // On the folder.
  // "started", or the whole message, with "{path}" for the program and
  // "{folder}" for the folder.
  const char* message;
};

using PathLength = CasesOf<StartProcessTest, PathLengthCase>;

TEST_P(PathLength, StartsFromAndInPathsUpToTheLimitAndRefusesLongerOnes) {
  const PathLengthCase& c = GetParam();
  fs::path program = game_.path() / "distr" / "eduke32.exe";
  if (c.program_length != 0) {
    const std::wstring name = L"\\eduke32.exe";
    program = MakeFolderOfLength(game_.path(), c.program_length - name.size())
                  .wstring() +
              name;
    CopyToLongPath(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"), program);
  }
  std::wstring folder = game_.path().wstring();
  if (c.folder_length != 0)
    folder = MakeFolderOfLength(game_.path(), c.folder_length).wstring();
  if (c.trailing_backslash) folder += L"\\";
  fs::remove(record_);
  const std::string outcome = StartFailure(
      {Utf8(program.wstring()), "eduke32.exe -x", Utf8(folder), 1, ""});
  std::string expected = FilledIn(c.message, Utf8(program.wstring()), "");
  if (const std::size_t at = expected.find("{folder}");
      at != std::string::npos) {
    expected.replace(at, 8, Utf8(folder));
  }
  EXPECT_EQ(outcome, expected);
  if (outcome == "started") {
    EXPECT_EQ(Arguments(WaitForRecord(record_), "argv"),
              (std::vector<std::string>{"eduke32.exe", "-x"}));
  } else {
    EXPECT_FALSE(fs::exists(record_));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PathLength,
    testing::Values(
        PathLengthCase{{"ProgramOf259Starts"}, 259, 0, false, "started"},
        PathLengthCase{
            {"ProgramOf260IsRefused"},
            260,
            0,
            false,
            "Could not start \"{path}\": the path is too long for Windows to start a "
            "program from (260 characters, at most 259).\n\n"
            "Move the game to a folder with a shorter path, such as C:\\Games\\Ashveil."},
        PathLengthCase{{"FolderOf258Starts"}, 0, 258, false, "started"},
        PathLengthCase{
            {"FolderOf258WithItsBackslashStarts"}, 0, 258, true, "started"},
        PathLengthCase{
            {"FolderOf259IsRefused"},
            0,
            259,
            false,
            "Could not start \"{path}\": the path of the folder it runs in, "
            "\"{folder}\", is too long for Windows to start a program in (259 "
            "characters, at most 258).\n\n"
            "Move the game to a folder with a shorter path, such as C:\\Games\\Ashveil."}),
    ByName());

// The detection finds an engine too deep to start, so its button is
// enabled and a click says why it does not start (the table's
// GameFolderTooDeep).
TEST_F(StartProcessTest, AnEngineTooDeepToStartIsFoundAtStartUp) {
  const std::wstring name = L"\\distr\\eduke32.exe";
  const fs::path engine =
      MakeFolderOfLength(game_.path(), kTooDeepPathLength - name.size())
          .wstring() +
      name;
  CopyToLongPath(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"), engine);
  ASSERT_EQ(engine.wstring().size(), kTooDeepPathLength);
  EXPECT_EQ(ProbeFile(Utf8(engine.wstring())), Probe::kFound);
}

}  // namespace
}  // namespace ashveil
