// The Windows side of the places where the launcher touches the system:
// the existence test, the application folder, the tool start and the shell
// binding, each against the real system (Wine, on the build machine).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/form.h"
#include "base/file_system.h"
#include "base/runtime_error.h"
#include "base/system_library_win32.h"
#include "base/text_conversion.h"
#include "launch/command_line.h"
#include "launch/tool_command.h"
#include "tests/named_cases.h"
#include "tests/probe_cases.h"
#include "tests/split_cases.h"
#include "tests/start_failure.h"
#include "tests/windows/start_process_fixture.h"
#include "web/links.h"
#include "web/open_site.h"
#include "web/shell_binding.h"
#include "wine_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

// --- The existence test ------------------------------------------------------

// Creates a file through the wide Win32 call, so that its name is exactly
// the one given, whatever the C runtime's narrow code page is.
void CreateFileWithText(const fs::path& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  CloseHandle(file);
}

class ProbeFileCases : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeFileCases, AnswersFoundNotFoundOrFailed) {
  TempFolder folder;
  const fs::path& root = folder.path();
  MakeProbeFolder(root);
  const ProbeCase& c = GetParam();
  std::string path = c.path;
  std::replace(path.begin(), path.end(), '/', '\\');
  EXPECT_EQ(ProbeFile(Utf8(root.wstring()) + "\\" + path), c.expected) << path;
}

INSTANTIATE_TEST_SUITE_P(Fixture, ProbeFileCases,
                         // The shared table (tests/probe_cases.h), then a name
                         // with characters Windows does not allow in one.
                         testing::ValuesIn(ProbeCases({
                             {"NameTheSystemCannotTakeIsAFailedTest",
                              "distr/ed<uke>32.exe", Probe::kFailed},
                         })),
                         ByName());

TEST(ProbeFile, NonAsciiNamesReachTheSystemIntact) {
  TempFolder folder;
  const fs::path tool = folder.path() / fs::path(L"\u00e9t\u00e9.exe");
  CreateFileWithText(tool, "engine");
  EXPECT_EQ(
      ProbeFile(Utf8(folder.path().wstring()) + "\\\xc3\xa9t\xc3\xa9.exe"),
      Probe::kFound);
}

// --- The application folder --------------------------------------------------

TEST(ApplicationFolder, IsTheFolderOfTheRunningExecutable) {
  const fs::path expected = PathFromEnvironment("ASHVEIL_TEST_EXE_DIR");
  EXPECT_EQ(Wide(ApplicationFolder()), expected.wstring());
  EXPECT_NE(ApplicationFolder().back(), '\\');
  EXPECT_EQ(PathSeparator(), "\\");
}

// --- Text at the Win32 edge --------------------------------------------------

TEST(TextConversion, RoundTripsAndMarksWhatIsNotUtf8) {
  const std::string credit(GetControl(ControlId::kLabel1).text);
  EXPECT_EQ(ToWide(credit), L"Launcher by [Velk\u00ae]");
  EXPECT_EQ(ToUtf8(ToWide(credit)), credit);
  EXPECT_EQ(ToWide(""), L"");
  EXPECT_EQ(ToWide("a\xff"
                   "b"),
            L"a\ufffd"
            L"b");
}

TEST(ShellCodePage, IsTheActiveCodePage) {
  // The prefix runs with an English locale, whose code page is 1252: the
  // registered sign is the one byte 0xAE there.
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(ToShellCodePage("Open"), "Open");
  EXPECT_EQ(ToShellCodePage(""), "");
  EXPECT_EQ(ToShellCodePage("[Velk\xc2\xae]"), "[Velk\xae]");
  EXPECT_EQ(ToShellCodePage(WebsiteAddress()), WebsiteAddress());
  EXPECT_EQ(ToShellCodePage(DonationAddress()), DonationAddress());
}

// --- Starting a tool ---------------------------------------------------------

struct DefaultLineCase : NamedCase {
  const Tool* tool;
  std::string command_line;  // Literal, as the tool must receive it.
  std::size_t length;
};

using DefaultLine = CasesOf<StartProcessTest, DefaultLineCase>;

TEST_P(DefaultLine, ReachesTheToolExactlyInTheLaunchersFolder) {
  const DefaultLineCase& c = GetParam();
  ASSERT_EQ(c.command_line.size(), c.length);
  const std::string program = SplitCommandLine(c.command_line).front();
  const Record record = Start(BuildCommandLine(*c.tool, kDefaultParameterLine));
  EXPECT_EQ(record.at("command_line"), c.command_line);
  EXPECT_EQ(
      Arguments(record, "argv"),
      (std::vector<std::string>{program, "-game_dir", "Data", "-grp",
                                "Ashveil.grp", "-cfg", "Data\\ashv.cfg"}));
  // The tool runs in the launcher's folder, not in distr.
  EXPECT_EQ(Wide(record.at("cwd")), game_.path().wstring());
  EXPECT_EQ(Wide(record.at("application_folder")),
            (game_.path() / "distr").wstring());
  // Window style 1 arrives as SW_SHOWNORMAL.
  EXPECT_EQ(record.at("uses_show_window"), "yes");
  EXPECT_EQ(record.at("show_window"), std::to_string(SW_SHOWNORMAL));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, DefaultLine,
    testing::Values(
        DefaultLineCase{
            "Engine", &kGameEngine,
            "distr\\eduke32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ",
            69},
        DefaultLineCase{
            "Editor", &kMapEditor,
            "distr\\mapster32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ",
            71}),
    ByName());

TEST_F(StartProcessTest, FromAnotherFolderTheToolFoundIsTheToolStarted) {
  // The test runs in a folder of its own whose distr\eduke32.exe would
  // record elsewhere; the start names the game folder's tool and folder.
  TempFolder elsewhere;
  fs::create_directory(elsewhere.path() / "distr");
  fs::copy_file(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"),
                elsewhere.path() / "distr" / "eduke32.exe");
  const fs::path decoy_record = elsewhere.path() / "decoy-record.txt";
  std::ofstream(elsewhere.path() / "distr" / "stand_in_record.txt")
      << Utf8(decoy_record.wstring());
  ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.path().c_str()));
  const std::string line = BuildCommandLine(kGameEngine, kDefaultParameterLine);
  const Record record = Start(line);
  EXPECT_EQ(record.at("command_line"), line);
  EXPECT_EQ(Wide(record.at("cwd")), game_.path().wstring());
  EXPECT_EQ(Wide(record.at("application_folder")),
            (game_.path() / "distr").wstring());
  EXPECT_FALSE(fs::exists(decoy_record));
  SetCurrentDirectoryW(saved_cwd_.c_str());
}

TEST_F(StartProcessTest, LinesReachTheToolExactlyAsBuilt) {
  for (const std::string& line :
       {std::string(""), std::string("   -nosound"),
        std::string("-cfg \"My Data\\a b.cfg\" \\\\server\\share\\"),
        std::string("a & b | c > d; %PATH% ^x"), std::string("-x \t  "),
        std::string("-name \xc3\xa9t\xc3\xa9 \xe2\x82\xac")}) {
    const std::string command_line = BuildCommandLine(kGameEngine, line);
    EXPECT_EQ(Start(command_line)["command_line"], command_line);
  }
}

TEST_F(StartProcessTest, InheritsNoHandle) {
  // An inheritable event with a name of its own: the stand-in opens it by
  // name and compares that with whatever object it holds under the
  // inheritable handle's value.
  const std::wstring name =
      L"Local\\ashveil-probe-" + std::to_wstring(GetCurrentProcessId());
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  const HANDLE event = CreateEventW(&inheritable, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  SetEnvironmentVariableW(
      L"ASHVEIL_STAND_IN_PROBE_HANDLE",
      std::to_wstring(reinterpret_cast<INT_PTR>(event)).c_str());
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_PROBE_NAME", name.c_str());

  EXPECT_EQ(Start("distr\\eduke32.exe")["inherited_handle"], "no");

  // The probe can tell: a start that does inherit handles shows it.
  std::wstring line = L"distr\\eduke32.exe";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  fs::remove(record_);
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(WaitForRecord(record_)["inherited_handle"], "yes");
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_PROBE_NAME", nullptr);
  CloseHandle(event);
}

// The system's words for `error` as a message shows them: the file's path
// for the insert, without the final full stop.
std::string SystemWords(DWORD error, const std::string& path) {
  std::string words = SystemText(error);
  for (std::size_t at = words.find("%1"); at != std::string::npos;
       at = words.find("%1", at + path.size())) {
    words.replace(at, 2, path);
  }
  while (!words.empty() && (words.back() == '.' || words.back() == ' '))
    words.pop_back();
  return words;
}

using StartFailureTest = CasesOf<StartProcessTest, StartFailureCase>;

// The shared table's Windows messages (tests/start_failure.h), from a
// start as a click makes it.
TEST_P(StartFailureTest, NamesTheToolAndItsPathGivesTheReasonAndWhatToDo) {
  const StartFailureCase& c = GetParam();
  // The game lies in the test's folder, or in one deep inside it.
  fs::path game = game_.path();
  if (c.tool == BrokenTool::kTooDeep) {
    game = MakeFolderOfLength(
        game_.path(),
        kTooDeepPathLength - std::wstring(L"\\distr\\eduke32.exe").size());
    CopyToLongPath(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"),
                   game / "distr" / "eduke32.exe");
  }
  const std::string folder = Utf8(game.wstring());
  const std::string engine = folder + "\\distr\\eduke32.exe";
  BreakTool(c.tool, game / "distr" / "eduke32.exe");
  std::optional<HeldOpenFile> held;
  if (c.tool == BrokenTool::kHeldOpen)
    held.emplace(game / "distr" / "eduke32.exe");
  const std::string message =
      StartFailure(BuildToolCommand(kGameEngine, folder, "\\", "-x"));
  EXPECT_EQ(message, FilledIn(c.windows_message, engine,
                              SystemWords(c.windows_error, engine)));
  EXPECT_EQ(message.find('%'), std::string::npos)
      << "a placeholder reached the player";
  EXPECT_FALSE(fs::exists(record_));
}

INSTANTIATE_TEST_SUITE_P(BrokenEngine, StartFailureTest,
                         testing::ValuesIn(StartFailureCasesWith(
                             &StartFailureCase::windows_message)),
                         ByName());

// Whatever error the system reports, its words reach the player with the
// file in place of every insert: no "%1", no "%2".
TEST(SystemErrorText, FillsEveryInsertOfEveryMessageWithTheFile) {
  const std::string path = "C:\\Games\\Ashveil\\distr\\eduke32.exe";
  int with_inserts = 0;
  for (DWORD error = 0; error < 16000; ++error) {
    const std::string raw = SystemText(error);
    if (raw.empty()) continue;
    bool has_insert = false;
    for (std::size_t at = raw.find('%'); at != std::string::npos;
         at = raw.find('%', at + 1)) {
      has_insert |=
          at + 1 < raw.size() && raw[at + 1] >= '1' && raw[at + 1] <= '9';
    }
    if (!has_insert) continue;
    ++with_inserts;
    const std::string text = SystemErrorText(error, path);
    SCOPED_TRACE("error " + std::to_string(error) + ": " + raw);
    for (std::size_t at = text.find('%'); at != std::string::npos;
         at = text.find('%', at + 1)) {
      EXPECT_FALSE(at + 1 < text.size() && text[at + 1] >= '1' &&
                   text[at + 1] <= '9')
          << text;
    }
  }
  // ERROR_BAD_EXE_FORMAT is one of them, and not the only one.
  EXPECT_GT(with_inserts, 1);
  EXPECT_EQ(SystemErrorText(ERROR_BAD_EXE_FORMAT, path),
            SystemWords(ERROR_BAD_EXE_FORMAT, path) + ".");
}

// --- The splitter against the Windows runtime --------------------------------

// The lines of the splitter's own table (tests/split_cases.h). For each, the
// Linux build hands the engine SplitCommandLine's argv; a Windows engine parses
// the same line with its C runtime. Both must agree, so that a player's line
// means the same to both builds of an engine.
std::vector<std::string> SplitterLines() {
  std::vector<std::string> lines;
  for (const SplitCase& c : SplitCases()) lines.push_back(c.line);
  return lines;
}

std::vector<std::string> ShellSplit(const std::string& command_line) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(Wide(command_line).c_str(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; argv != nullptr && i < count; ++i) {
    arguments.push_back(Utf8(argv[i]));
  }
  LocalFree(argv);
  return arguments;
}

// Where CommandLineToArgvW reads a line differently from the splitter:
// each entry names the line and what CommandLineToArgvW gives for it. The
// splitter follows the C runtime, where "" inside a quoted run is a literal
// quote and the run goes on; CommandLineToArgvW keeps the older rule, which
// ends the run there (and makes one literal quote of three in a row). The
// engine reads its arguments through its C runtime, so it is the runtime
// that the splitter must match; the shell function is checked to keep the
// difference in sight.
struct Disagreement {
  std::string line;
  std::vector<std::string> shell_arguments;  // Behind the program name.
};
const std::vector<Disagreement>& ShellDisagreements() {
  static const std::vector<Disagreement> known = {
      {"\"a\"\"b\" c", {"a\"b c"}},
      {"\"a\"\" b\"", {"a\"", "b"}},
  };
  return known;
}

// What CommandLineToArgvW gives for `program`, a blank and `line`.
std::vector<std::string> ExpectedFromShell(const std::string& program,
                                           const std::string& line) {
  for (const Disagreement& d : ShellDisagreements()) {
    if (d.line != line) continue;
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), d.shell_arguments.begin(),
                     d.shell_arguments.end());
    return arguments;
  }
  return SplitCommandLine(program + " " + line);
}

TEST(SplitterAgainstCommandLineToArgvW, SameArgumentsButForTheOldQuoteRule) {
  for (const std::string& line : SplitterLines()) {
    EXPECT_EQ(ShellSplit("p " + line), ExpectedFromShell("p", line))
        << "line: " << line;
  }
  for (const Disagreement& d : ShellDisagreements()) {
    EXPECT_NE(SplitCommandLine("p " + d.line), ExpectedFromShell("p", d.line))
        << "line: " << d.line << " is no disagreement; drop it from the list";
  }
}

TEST_F(StartProcessTest, SplitterAgreesWithTheToolsCRuntime) {
  for (const std::string& line : SplitterLines()) {
    const std::string command_line = BuildCommandLine(kGameEngine, line);
    const Record record = Start(command_line);
    EXPECT_EQ(Arguments(record, "argv"), SplitCommandLine(command_line))
        << "line: " << line;
    EXPECT_EQ(Arguments(record, "shell_argv"),
              ExpectedFromShell("distr\\eduke32.exe", line))
        << "line: " << line;
  }
}

// --- Where DLLs come from ----------------------------------------------------

// Once the search is limited, as the exe limits it first thing, a DLL named
// without a path is looked for in the system folder alone: a planted copy
// beside this program, which the same name found before, is found no more,
// while the libraries of Windows still are.
TEST(LibrarySearch, ABareNameIsLookedForInTheSystemFolderOnly) {
  const std::wstring name =
      L"ashveil-planted-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
  const fs::path planted = PathFromEnvironment("ASHVEIL_TEST_EXE_DIR") / name;
  fs::copy_file(PathFromEnvironment("ASHVEIL_PLANTED_LIBRARY"), planted,
                fs::copy_options::overwrite_existing);
  const HMODULE before = LoadLibraryW(name.c_str());
  EXPECT_NE(before, nullptr) << "not found beside the program to begin with";
  if (before != nullptr) FreeLibrary(before);

  EXPECT_EQ(SearchLibrariesInSystemFolderOnly(),
            static_cast<DWORD>(ERROR_SUCCESS));
  const HMODULE after = LoadLibraryW(name.c_str());
  EXPECT_EQ(after, nullptr) << "found beside the program";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  if (after != nullptr) FreeLibrary(after);
  EXPECT_NE(LoadLibraryW(L"version.dll"), nullptr);
  fs::remove(planted);
  fs::remove(planted.wstring() + L".loaded");
}

// What the launcher says and does should Windows refuse: the system's
// words stand without their full stop inside the parentheses.
TEST(LibrarySearch, ARefusalEndsTheLauncherWithAMessage) {
  EXPECT_EQ(
      std::string(LibrarySearchError(ERROR_INVALID_PARAMETER).what()),
      "Could not start the launcher: Windows would not limit where it loads its libraries "
      "from to the system folder (" +
          SystemWords(ERROR_INVALID_PARAMETER, "") +
          ").\n\n"
          "Windows' own files may be damaged: let Windows repair them (as administrator: "
          "sfc /scannow), then try again.");
}

// --- The shell binding -------------------------------------------------------

TEST(BindShellExecute, BindsTheRealFunction) {
  const ShellExecuteFunction first = BindShellExecute();
  ASSERT_TRUE(first);
  // shell32.dll is loaded by the binding, not at start-up.
  EXPECT_NE(GetModuleHandleW(L"shell32.dll"), nullptr);
  // The call reaches ShellExecuteA: a file that is not there gets its
  // "file not found" answer (SE_ERR_FNF, 2) back through our binding.
  const std::string missing =
      Utf8((PathFromEnvironment("ASHVEIL_TEST_EXE_DIR") / "no such file.txt")
               .wstring());
  void* answer = first(reinterpret_cast<void*>(kShellOwner), "Open",
                       missing.c_str(), "", "", kShellShowNormal);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(answer), SE_ERR_FNF);
}

// What reaches the desktop's browser when OpenSite hands the shell each
// address. Wine's ShellExecuteA gives http and https addresses to its
// winebrowser, which passes them on to xdg-open, which starts the browser
// that the test registered (see CMakeLists.txt). On the way winebrowser
// puts the address through Wine's URI parser, which normalises it: escapes
// of unreserved characters are decoded ("%2e" becomes ".", "%2d" becomes
// "-"; other escapes stay as stored), and the website's backslashes become
// slashes, with the empty path written as "/". Browsers read both forms
// alike.
std::string Replaced(std::string text, const std::string& from,
                     const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(OpenSite, EachAddressReachesTheDesktopsBrowser) {
  const std::string donation(DonationAddress());
  const std::string website(WebsiteAddress());
  ASSERT_EQ(website.rfind("http:\\\\", 0), 0u);
  const std::string host = website.substr(7);
  struct SiteCase {
    std::string address;
    std::string arrives;
  };
  const SiteCase cases[] = {
      {donation, Replaced(Replaced(donation, "%2e", "."), "%2d", "-")},
      {website, "http://" + host + "/"},
  };
  SiteOpener opener;
  for (const SiteCase& c : cases) {
    ClearBrowserRequests();
    opener.OpenSite(c.address);
    EXPECT_EQ(WaitForBrowserRequests(1), std::vector<std::string>{c.arrives})
        << c.address;
  }
}

}  // namespace
}  // namespace ashveil
