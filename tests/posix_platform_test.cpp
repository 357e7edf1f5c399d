// The Linux side of the three places where the launcher touches the
// system: the existence test, the application folder and the tool start.
// The desktop opener's tests, in the same program, are in
// shell_binding_posix_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "app/actions.h"
#include "base/file_system.h"
#include "launch/start_process.h"
#include "launch/tool_command.h"
#include "launch/wine_posix.h"
#include "tests/named_cases.h"
#include "tests/posix_folders.h"
#include "tests/probe_cases.h"
#include "tests/stand_in/record.h"
#include "tests/start_failure.h"

namespace ashveil {
namespace {

namespace fs = std::filesystem;

class ProbeFileCases : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeFileCases, AnswersFoundNotFoundOrFailed) {
  TempFolder folder;
  const fs::path& root = folder.path();
  MakeProbeFolder(root);
  fs::create_symlink(root / "distr" / "eduke32.exe",
                     root / "distr" / "link.exe");
  fs::create_symlink(root / "distr" / "gone.exe",
                     root / "distr" / "dangling.exe");
  fs::create_symlink(root / "distr" / "loop.exe", root / "distr" / "loop.exe");
  // A link that leads to a link that leads nowhere, relative both: the
  // first target that is not there, in full.
  fs::create_symlink("relative.exe", root / "distr" / "chain.exe");
  fs::create_symlink("../old/eduke32.exe", root / "distr" / "relative.exe");
  fs::create_symlink(root / "distr", root / "distr-link");
  const ProbeCase& c = GetParam();
  const std::string target =
      *c.missing_target == '\0' ? "" : (root / c.missing_target).string();
  EXPECT_EQ(ProbeFile((root / c.path).string()),
            ProbeResult(c.expected, target))
      << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, ProbeFileCases,
    // The shared table (tests/probe_cases.h), then what links add.
    testing::ValuesIn(ProbeCases({
        {"LinkToAFileCounts", "distr/link.exe", Probe::kFound},
        {"DanglingLinkNamesItsTarget", "distr/dangling.exe", Probe::kBrokenLink,
         "distr/gone.exe"},
        {"ChainOfLinksNamesTheFirstTargetNotThere", "distr/chain.exe",
         Probe::kBrokenLink, "distr/../old/eduke32.exe"},
        {"LinkToAFolderIsAFolder", "distr-link", Probe::kFolder},
        {"LinkLoopIsAFailedTest", "distr/loop.exe", Probe::kFailed},
    })),
    ByName());

TEST(ProbeFile, ANameTooLongIsAFailedTest) {
  EXPECT_EQ(ProbeFile("/" + std::string(5000, 'x')), Probe::kFailed);
}

TEST(ApplicationFolder, IsTheFolderOfTheRunningExecutable) {
  // Where CMake put this test, with any symbolic link on the way resolved,
  // as the kernel names a running executable.
  const std::string built_in =
      fs::canonical(ASHVEIL_TEST_EXECUTABLE_DIR).string();
  EXPECT_EQ(ApplicationFolder(), built_in);
  EXPECT_NE(ApplicationFolder().back(), '/');
  EXPECT_EQ(PathSeparator(), "/");
  // The working directory plays no part.
  TempFolder elsewhere;
  const fs::path saved = fs::current_path();
  fs::current_path(elsewhere.path());
  EXPECT_EQ(ApplicationFolder(), built_in);
  fs::current_path(saved);
}

// Starts tools for real: a game folder of its own with the stand-in tool
// copied in as distr/eduke32.exe, and the test itself in another folder
// whose distr/ holds a decoy that must never run.
class StartProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(game_.path() / "distr");
    fs::copy_file(ASHVEIL_STAND_IN_TOOL,
                  game_.path() / "distr" / "eduke32.exe");
    fs::create_directory(elsewhere_.path() / "distr");
    decoy_ = (elsewhere_.path() / "decoy-ran").string();
    const fs::path decoy = elsewhere_.path() / "distr" / "eduke32.exe";
    std::ofstream(decoy) << "#!/bin/sh\ntouch '" << decoy_ << "'\n";
    fs::permissions(decoy, fs::perms::owner_all);
    saved_cwd_ = fs::current_path();
    fs::current_path(elsewhere_.path());
    record_ = (game_.path() / "record.txt").string();
    setenv("ASHVEIL_STAND_IN_RECORD", record_.c_str(), 1);
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    unsetenv("ASHVEIL_STAND_IN_RECORD");
    setenv("PATH", saved_path_.c_str(), 1);
    EXPECT_FALSE(fs::exists(decoy_))
        << "the decoy in the working directory ran";
  }

  // The start of the engine beside the launcher, as a click makes it.
  ToolCommand EngineStart(const std::string& line) const {
    return {(game_.path() / "distr" / "eduke32.exe").string(),
            "distr\\eduke32.exe " + line, game_.path().string(),
            kNormalFocusWindowStyle, "the game engine"};
  }

  // The stand-in's record, once it has appeared; an empty one when none
  // came before the deadline.
  stand_in::Record WaitForRecord() {
    return stand_in::Record::Parse(TextOnceWritten(record_))
        .value_or(stand_in::Record());
  }

  TempFolder game_;
  TempFolder elsewhere_;
  fs::path saved_cwd_;
  std::string record_;
  std::string decoy_;
  std::string saved_path_;
};

TEST_F(StartProcessTest, StartsTheToolFoundInItsOwnFolderWithTheWindowsArgv) {
  StartProcess(
      EngineStart("-game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg "));
  const stand_in::Record record = WaitForRecord();
  EXPECT_EQ(record.Get("cwd"), game_.path().string());
  EXPECT_EQ(record.List("argv"),
            (std::vector<std::string>{"distr/eduke32.exe", "-game_dir", "Data",
                                      "-grp", "Ashveil.grp", "-cfg",
                                      "Data\\ashv.cfg"}));
  // A session of its own, and none of the launcher's descriptors.
  EXPECT_EQ(record.Get("sid"), record.Get("pid"));
  EXPECT_EQ(record.Get("extra_fds"), "");
}

TEST_F(StartProcessTest, InheritsNoDescriptorEvenWithoutCloseOnExec) {
  const int leaked = open("/dev/null", O_RDONLY);  // No O_CLOEXEC.
  ASSERT_GE(leaked, 3);
  StartProcess(EngineStart(""));
  const stand_in::Record record = WaitForRecord();
  close(leaked);
  EXPECT_EQ(record.List("argv"), std::vector<std::string>{"distr/eduke32.exe"});
  EXPECT_EQ(record.Get("extra_fds"), "");
}

TEST_F(StartProcessTest, AWindowsProgramStartsThroughWineFoundOnPath) {
  // A Windows engine whose executable bit an unzip lost; the stand-in tool
  // plays Wine and records how it was asked to run it.
  const fs::path engine = game_.path() / "distr" / "eduke32.exe";
  fs::remove(engine);
  std::ofstream(engine) << "MZ\x90" << std::string(64, '\0');
  fs::permissions(engine, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path bin = elsewhere_.path() / "bin";
  fs::create_directory(bin);
  fs::copy_file(ASHVEIL_STAND_IN_TOOL, bin / "wine");
  setenv("PATH", ("relative-entry:" + bin.string() + ":/usr/bin").c_str(), 1);
  StartProcess(EngineStart("-cfg \"My Data\\a b.cfg\" x"));
  const stand_in::Record record = WaitForRecord();
  EXPECT_EQ(record.Get("cwd"), game_.path().string());
  EXPECT_EQ(
      record.List("argv"),
      (std::vector<std::string>{(bin / "wine").string(), "distr/eduke32.exe",
                                "-cfg", "My Data\\a b.cfg", "x"}));
  EXPECT_EQ(record.Get("sid"), record.Get("pid"));
}

// What `step` returns when run in a child process of its own, in a mount
// namespace of its own where `folder` is a fresh tmpfs mounted noexec, as
// some removable drives and shared folders are. The mount is seen by that
// child alone and goes with it. The tests run as root (the fresh-machine
// check runs them as root in a chroot, where this works too); where the
// mount cannot be made, the answer says so and the test fails: a noexec
// case never passes untried.
std::string InNoexecMount(const fs::path& folder,
                          const std::function<std::string()>& step) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0)
    return std::string("no pipe: ") + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) return std::string("no child: ") + std::strerror(errno);
  if (child == 0) {
    close(pipe_ends[0]);
    std::string answer;
    if (unshare(CLONE_NEWNS) != 0) {
      answer = std::string("could not make a mount namespace: ") +
               std::strerror(errno);
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) !=
               0) {
      answer = std::string("could not make the mounts private: ") +
               std::strerror(errno);
    } else if (mount("tmpfs", folder.c_str(), "tmpfs",
                     MS_NOEXEC | MS_NOSUID | MS_NODEV, "size=1m") != 0) {
      answer = std::string("could not mount a noexec tmpfs: ") +
               std::strerror(errno);
    } else {
      answer = step();
    }
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t wrote =
          write(pipe_ends[1], answer.data() + done, answer.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return answer;
}

// The folder of the system's wine, and whether its Wine is the test
// machines' one, without a 32-bit part (scripts/install-deps.sh installs
// wine and wine64, not wine32).
constexpr char kSystemWineFolder[] = "/usr/bin";
constexpr char kDebianWine32Loader[] = "/usr/lib/wine/wine";

using StartFailureTest = CasesOf<StartProcessTest, StartFailureCase>;

// The shared table's Linux messages (tests/start_failure.h), from a start
// as a click makes it.
TEST_P(StartFailureTest, NamesTheToolAndItsPathGivesTheReasonAndWhatToDo) {
  const StartFailureCase& c = GetParam();
  const fs::path engine = game_.path() / "distr" / "eduke32.exe";
  if (c.with_system_wine) {
    ASSERT_FALSE(fs::exists(kDebianWine32Loader))
        << "this case needs Debian's wine without wine32, as scripts/install-deps.sh "
           "installs it";
    setenv("PATH", kSystemWineFolder, 1);
  } else {
    // A PATH without wine.
    const fs::path empty_bin = elsewhere_.path() / "empty-bin";
    fs::create_directory(empty_bin);
    setenv("PATH", empty_bin.c_str(), 1);
  }
  const auto start = [&] {
    BreakTool(c.tool, engine);
    return StartFailure(
        BuildToolCommand(kGameEngine, game_.path().string(), "/", "-x"));
  };
  const std::string message = c.tool == BrokenTool::kOnNoexecMount
                                  ? InNoexecMount(game_.path() / "distr", start)
                                  : start();
  const std::string system =
      c.linux_errno != 0 ? std::strerror(c.linux_errno) : "";
  EXPECT_EQ(message, FilledIn(c.linux_message, engine.string(), system));
  EXPECT_FALSE(fs::exists(record_));
}

INSTANTIATE_TEST_SUITE_P(
    BrokenEngine, StartFailureTest,
    testing::ValuesIn(StartFailureCasesWith(&StartFailureCase::linux_message)),
    ByName());

// --- Whether Wine can run a 32-bit engine ------------------------------------

// The decisive lines of Debian's and Ubuntu's /usr/bin/wine-stable (the
// same in Debian 12 and 13, Ubuntu 22.04 and 24.04), with the two loaders
// it chooses between in `folder`.
std::string DebianWineScript(const fs::path& folder) {
  return "#!/bin/sh -e\n\n"
         "wine32=" +
         (folder / "wine").string() +
         "\n"
         "wine64=" +
         (folder / "wine64").string() +
         "\n\n"
         "if test -x $wine32; then\n"
         "    wine=$wine32\n"
         "elif test -x $wine64; then\n"
         "    wine=$wine64\n"
         "    echo \"it looks like wine32 is missing, you should install it.\" >&2\n"
         "else\n"
         "    echo \"error: unable to find wine executable.  this shouldn't happen.\" >&2\n"
         "    exit 1\n"
         "fi\n\n"
         "exec $wine \"$@\"\n";
}

// The loaders a fake Wine layout holds beside its `wine`.
enum Loaders { kNone = 0, kWine32 = 1, kWine64 = 2 };

struct WineLayoutCase : NamedCase {
  // What `wine` on PATH is: "debian" for the Debian script naming the
  // layout's own loaders, "link" for a link to that script (as
  // /usr/bin/wine leads to it), anything else the file's very text.
  std::string wine;
  int loaders;
  Wine32Bit expected;
};

class WineLayoutCases : public testing::TestWithParam<WineLayoutCase> {};

TEST_P(WineLayoutCases, Only32BitLoaderMissingBesideA64BitOneIsMissing) {
  const WineLayoutCase& c = GetParam();
  TempFolder folder;
  const fs::path lib = folder.path() / "lib";
  fs::create_directory(lib);
  for (const auto& [loader, name] :
       {std::pair{kWine32, "wine"}, {kWine64, "wine64"}}) {
    if ((c.loaders & loader) == 0) continue;
    std::ofstream(lib / name) << "#!/bin/sh\n";
    fs::permissions(lib / name, fs::perms::owner_all);
  }
  const fs::path wine = folder.path() / "wine";
  const fs::path script = folder.path() / "wine-stable";
  std::ofstream(script, std::ios::binary)
      << (c.wine == "debian" || c.wine == "link" ? DebianWineScript(lib)
                                                 : c.wine);
  if (c.wine == "link") {
    fs::create_symlink(script, wine);
  } else {
    fs::rename(script, wine);
  }
  EXPECT_EQ(WineRuns32Bit(wine.string()), c.expected);
}

// An ELF program's first bytes, of 32 (1) or 64 (2) bits.
std::string Elf(char bits) {
  return std::string(
             "\x7f"
             "ELF",
             4) +
         bits + std::string(60, '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WineLayoutCases,
    testing::Values(
        WineLayoutCase{"DebianWithoutWine32", "debian", kWine64,
                       Wine32Bit::kMissing},
        WineLayoutCase{"DebianThroughALink", "link", kWine64,
                       Wine32Bit::kMissing},
        WineLayoutCase{"DebianWithWine32", "debian", kWine32 | kWine64,
                       Wine32Bit::kRuns},
        WineLayoutCase{"DebianWithWine32Only", "debian", kWine32,
                       Wine32Bit::kRuns},
        // The script fails with its own words, as it does today.
        WineLayoutCase{"DebianWithNeither", "debian", kNone,
                       Wine32Bit::kCannotTell},
        WineLayoutCase{"Elf32Loader", Elf(1), kNone, Wine32Bit::kRuns},
        // Wine's new WoW64 builds run 32-bit programs in a 64-bit loader.
        WineLayoutCase{"Elf64Loader", Elf(2), kNone, Wine32Bit::kCannotTell},
        WineLayoutCase{"WineHqWrapper",
                       "#!/bin/sh\nexec /opt/wine-stable/bin/wine \"$@\"\n",
                       kWine64, Wine32Bit::kCannotTell},
        // The loaders named, but not the test the script decides with.
        WineLayoutCase{
            "ScriptWithoutTheTest",
            "#!/bin/sh\nwine32=/usr/lib/wine/wine\nwine64=/usr/lib/wine/wine64\n"
            "exec $wine64 \"$@\"\n",
            kWine64, Wine32Bit::kCannotTell},
        WineLayoutCase{"Empty", "", kWine64, Wine32Bit::kCannotTell}),
    ByName());

// The test machines' own Wine: Debian's wine and wine64, without wine32.
TEST(WineRuns32Bit, TheSystemsWineWithoutWine32LacksIt) {
  ASSERT_FALSE(fs::exists(kDebianWine32Loader))
      << "this test needs Debian's wine without wine32, as scripts/install-deps.sh installs it";
  EXPECT_EQ(WineRuns32Bit(std::string(kSystemWineFolder) + "/wine"),
            Wine32Bit::kMissing);
}

// A 32-bit engine through a fake Debian layout: refused where only the
// 64-bit loader is there, started through the 32-bit one where it is (the
// stand-in tool plays it and records how it was asked to run the engine),
// and a 64-bit engine started through the 64-bit loader alone.
TEST_F(StartProcessTest, A32BitEngineStartsOnlyWhereWineHasIts32BitPart) {
  const fs::path engine = game_.path() / "distr" / "eduke32.exe";
  const fs::path bin = elsewhere_.path() / "bin";
  const fs::path lib = elsewhere_.path() / "lib";
  fs::create_directory(bin);
  fs::create_directory(lib);
  std::ofstream(bin / "wine") << DebianWineScript(lib);
  fs::permissions(bin / "wine", fs::perms::owner_all);
  fs::copy_file(ASHVEIL_STAND_IN_TOOL, lib / "wine64");
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  BreakTool(BrokenTool::kThirtyTwoBitWindowsProgram, engine);
  const std::string start = "distr/eduke32.exe";

  EXPECT_EQ(
      StartFailure(EngineStart("-x")),
      "Could not start the game engine \"" + engine.string() +
          "\": it is a 32-bit Windows program, and the Wine installed lacks the 32-bit "
          "part that runs those, wine32.\n\nInstall wine32 (Debian, Ubuntu: sudo dpkg "
          "--add-architecture i386 && sudo apt update && sudo apt install wine32:i386).");
  EXPECT_FALSE(fs::exists(record_));

  fs::copy_file(ASHVEIL_STAND_IN_TOOL, lib / "wine");
  ASSERT_EQ(StartFailure(EngineStart("-x")), "started");
  EXPECT_EQ(WaitForRecord().List("argv"),
            (std::vector<std::string>{(lib / "wine").string(), start, "-x"}));

  fs::remove(record_);
  fs::remove(lib / "wine");
  std::string sixty_four = ThirtyTwoBitWindowsProgram();
  sixty_four.replace(0x84, 2, "\x64\x86");
  std::ofstream(engine, std::ios::binary | std::ios::trunc) << sixty_four;
  ASSERT_EQ(StartFailure(EngineStart("-x")), "started");
  EXPECT_EQ(WaitForRecord().List("argv"),
            (std::vector<std::string>{(lib / "wine64").string(), start, "-x"}));
}

TEST_F(StartProcessTest, TheChmodCommandQuotesThePathForTheShell) {
  // A folder whose name a shell would split, expand or end a quote in.
  const fs::path odd = game_.path() / "it's $HOME & more";
  fs::create_directories(odd / "distr");
  const fs::path engine = odd / "distr" / "eduke32.exe";
  BreakTool(BrokenTool::kPlainFile, engine);
  const std::string message =
      StartFailure(BuildToolCommand(kGameEngine, odd.string(), "/", ""));
  const std::string quoted =
      "'" + game_.path().string() + "/it'\\''s $HOME & more/distr/eduke32.exe'";
  EXPECT_NE(message.find("\nchmod +x " + quoted), std::string::npos) << message;
  // The shell hands exactly the path to chmod.
  const std::string listed = (elsewhere_.path() / "listed").string();
  ASSERT_EQ(
      std::system(("printf '%s' " + quoted + " > '" + listed + "'").c_str()),
      0);
  std::ifstream in(listed);
  std::string received((std::istreambuf_iterator<char>(in)),
                       std::istreambuf_iterator<char>());
  EXPECT_EQ(received, engine.string());
}

TEST_F(StartProcessTest, ANulInAnArgumentIsRefusedNotCut) {
  EXPECT_EQ(StartFailure(BuildToolCommand(kGameEngine, game_.path().string(),
                                          "/", std::string("-a b\0c d", 8))),
            "Could not start the game engine \"" +
                (game_.path() / "distr" / "eduke32.exe").string() +
                "\": an argument holds a NUL character, which no program can "
                "receive.\n\nRemove it from the parameter line.");
  EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
}  // namespace ashveil
