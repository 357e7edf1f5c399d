// The Linux side of the three places where the launcher touches the
// system: the existence test, the application folder and the tool start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "base/file_system.h"
#include "base/runtime_error.h"
#include "app/actions.h"
#include "launch/tool_command.h"
#include "tests/named_cases.h"
#include "tests/probe_cases.h"
#include "tests/stand_in/record.h"
#include "tests/start_failure.h"
#include "web/shell_binding.h"

namespace ashveil {
namespace {

namespace fs = std::filesystem;

// Waits, 20 s at most, for a file that another process writes in one
// rename, so that once it is there it is whole.
void WaitForFile(const fs::path& path) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "ashveil.XXXXXX");
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class ProbeFileCases : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeFileCases, AnswersFoundNotFoundOrFailed) {
  TempFolder folder;
  const fs::path& root = folder.path();
  MakeProbeFolder(root);
  fs::create_symlink(root / "distr" / "eduke32.exe", root / "distr" / "link.exe");
  fs::create_symlink(root / "distr" / "gone.exe", root / "distr" / "dangling.exe");
  fs::create_symlink(root / "distr" / "loop.exe", root / "distr" / "loop.exe");
  const ProbeCase& c = GetParam();
  EXPECT_EQ(ProbeFile((root / c.path).string()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, ProbeFileCases,
    // The shared table (tests/probe_cases.h), then what links add.
    testing::ValuesIn(ProbeCases({
        {"LinkToAFileCounts", "distr/link.exe", Probe::kFound},
        {"DanglingLink", "distr/dangling.exe", Probe::kNotFound},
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
    fs::copy_file(ASHVEIL_STAND_IN_TOOL, game_.path() / "distr" / "eduke32.exe");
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
    EXPECT_FALSE(fs::exists(decoy_)) << "the decoy in the working directory ran";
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
    WaitForFile(record_);
    std::ifstream in(record_);
    std::stringstream text;
    text << in.rdbuf();
    return stand_in::Record::Parse(text.str()).value_or(stand_in::Record());
  }

  TempFolder game_;
  TempFolder elsewhere_;
  fs::path saved_cwd_;
  std::string record_;
  std::string decoy_;
  std::string saved_path_;
};

TEST_F(StartProcessTest, StartsTheToolFoundInItsOwnFolderWithTheWindowsArgv) {
  StartProcess(EngineStart("-game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg "));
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
  EXPECT_EQ(record.List("argv"),
            (std::vector<std::string>{(bin / "wine").string(),
                                      "distr/eduke32.exe", "-cfg",
                                      "My Data\\a b.cfg", "x"}));
  EXPECT_EQ(record.Get("sid"), record.Get("pid"));
}

using StartFailureTest = CasesOf<StartProcessTest, StartFailureCase>;

// The shared table's Linux messages (tests/start_failure.h), from a start
// as a click makes it.
TEST_P(StartFailureTest, NamesTheToolAndItsPathGivesTheReasonAndWhatToDo) {
  const StartFailureCase& c = GetParam();
  const fs::path engine = game_.path() / "distr" / "eduke32.exe";
  BreakTool(c.tool, engine);
  // A PATH without wine.
  const fs::path empty_bin = elsewhere_.path() / "empty-bin";
  fs::create_directory(empty_bin);
  setenv("PATH", empty_bin.c_str(), 1);
  const std::string system = c.linux_errno != 0 ? std::strerror(c.linux_errno) : "";
  EXPECT_EQ(StartFailure(BuildToolCommand(kGameEngine, game_.path().string(), "/", "-x")),
            FilledIn(c.linux_message, engine.string(), system));
  EXPECT_FALSE(fs::exists(record_));
}

INSTANTIATE_TEST_SUITE_P(
    BrokenEngine, StartFailureTest,
    testing::ValuesIn(StartFailureCasesWith(&StartFailureCase::linux_message)),
    ByName());

TEST_F(StartProcessTest, TheChmodCommandQuotesThePathForTheShell) {
  // A folder whose name a shell would split, expand or end a quote in.
  const fs::path odd = game_.path() / "it's $HOME & more";
  fs::create_directories(odd / "distr");
  const fs::path engine = odd / "distr" / "eduke32.exe";
  BreakTool(BrokenTool::kPlainFile, engine);
  const std::string message =
      StartFailure(BuildToolCommand(kGameEngine, odd.string(), "/", ""));
  const std::string quoted = "'" + game_.path().string() + "/it'\\''s $HOME & more/distr/eduke32.exe'";
  EXPECT_NE(message.find("\nchmod +x " + quoted), std::string::npos) << message;
  // The shell hands exactly the path to chmod.
  const std::string listed = (elsewhere_.path() / "listed").string();
  ASSERT_EQ(std::system(("printf '%s' " + quoted + " > '" + listed + "'").c_str()), 0);
  std::ifstream in(listed);
  std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(received, engine.string());
}

TEST_F(StartProcessTest, ANulInAnArgumentIsRefusedNotCut) {
  EXPECT_EQ(StartFailure(BuildToolCommand(kGameEngine, game_.path().string(), "/",
                                          std::string("-a b\0c d", 8))),
            "Could not start the game engine \"" +
                (game_.path() / "distr" / "eduke32.exe").string() +
                "\": an argument holds a NUL character, which no program can "
                "receive.\n\nRemove it from the parameter line.");
  EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
}  // namespace ashveil

namespace ashveil {
namespace {

// The desktop opener, with a stand-in xdg-open on PATH that writes the
// arguments it received to a file, one per line.
class ShellBindingTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    bin_ = folder_.path() / "bin";
    fs::create_directory(bin_);
    received_ = (folder_.path() / "received.txt").string();
    const fs::path opener = bin_ / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                          << received_ << ".part'\n"
                          << "mv '" << received_ << ".part' '" << received_ << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  std::string WaitForReceived() {
    WaitForFile(received_);
    std::ifstream in(received_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Children of this process that have ended but were not collected.
  static int Zombies() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream status(entry.path() / "status");
      std::string line;
      bool zombie = false;
      bool ours = false;
      while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0) zombie = line.find('Z') != std::string::npos;
        if (line.rfind("PPid:", 0) == 0) ours = std::stoi(line.substr(5)) == getpid();
      }
      if (zombie && ours) ++zombies;
    }
    return zombies;
  }

  TempFolder folder_;
  fs::path bin_;
  std::string received_;
  std::string saved_path_;
};

// xdg-open gets one argument, with no shell between: an address that is no
// http one byte for byte, ...
TEST_F(ShellBindingTest, HandsTheAddressToXdgOpenByteForByte) {
  setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
  ShellExecuteFunction shell = BindShellExecute();
  const std::string address = "ftp:\\\\www.example.org?a=1&b=$HOME;`x` 'q'";
  shell(reinterpret_cast<void*>(1), "Open", address.c_str(), "", "", 1);
  EXPECT_EQ(WaitForReceived(), address + "\n");
}

// ... and an http one as a browser reads it: the backslashes before the
// query as slashes, the rest byte for byte.
TEST_F(ShellBindingTest, HandsAnHttpAddressToXdgOpenAsBrowsersReadIt) {
  setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
  ShellExecuteFunction shell = BindShellExecute();
  shell(reinterpret_cast<void*>(1), "Open",
        "http:\\\\www.example.org\\a?b=\\$HOME;`x` 'q'", "", "", 1);
  EXPECT_EQ(WaitForReceived(), "http://www.example.org/a?b=\\$HOME;`x` 'q'\n");
}

TEST_F(ShellBindingTest, LeavesNoZombiesHoweverOftenItIsCalled) {
  std::ofstream(bin_ / "xdg-open", std::ios::trunc) << "#!/bin/sh\nexit 0\n";
  setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
  ShellExecuteFunction shell = BindShellExecute();
  for (int i = 0; i < 20; ++i) {
    shell(reinterpret_cast<void*>(1), "Open", "https://example.org", "", "", 1);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Zombies() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Zombies(), 0);
}

TEST_F(ShellBindingTest, NoXdgOpenOnPathIsARuntimeErrorAtBindingTime) {
  for (const std::string& path : {std::string(""), std::string("/nonexistent"),
                                 // Relative entries are never searched, so a
                                 // folder the launcher is started from
                                 // cannot slip in an opener of its own.
                                 std::string("bin"), std::string(":")}) {
    const fs::path saved_cwd = fs::current_path();
    fs::current_path(folder_.path());
    setenv("PATH", path.c_str(), 1);
    EXPECT_THROW(BindShellExecute(), RuntimeError) << "PATH=" << path;
    fs::current_path(saved_cwd);
  }
  unsetenv("PATH");
  EXPECT_THROW(BindShellExecute(), RuntimeError);
}

TEST(ShellCodePage, Utf8PassesUnchanged) {
  EXPECT_EQ(ToShellCodePage("Open"), "Open");
  EXPECT_EQ(ToShellCodePage("\xc2\xae"), "\xc2\xae");
}

}  // namespace
}  // namespace ashveil
