// The real launcher on a machine with SDL2 installed and no game
// controller plugged in: its controller thread starts with the window and
// sleeps, and SDL2 (some 3.5 MiB of libraries) is not loaded for nothing.
// dlopen_watch, put in front of the dynamic loader with LD_PRELOAD, records
// every library the launcher asks for; nothing in the launcher is set for
// the test.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/x_session.h"

namespace ashveil::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

bool Contains(const std::optional<std::string>& text, const std::string& part) {
  return text && text->find(part) != std::string::npos;
}

class SdlLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tool the launcher starts becomes the test's child when the
    // launcher ends, and is ended with the test.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::optional<std::string> root = MakeTempFolder("ashveil-sdl");
    ASSERT_TRUE(root) << "no temporary folder";
    root_ = *root;
    game_ = root_ + "/game";
    fs::create_directories(game_ + "/distr");
    fs::copy_file(ASHVEIL_E2E_LAUNCHER, game_ + "/ashveil-launcher");
    for (const char* tool : {"eduke32.exe", "mapster32.exe"}) {
      fs::copy_file(ASHVEIL_E2E_STAND_IN, game_ + "/distr/" + tool);
    }
    MakePrivateFolder(root_ + "/runtime");
    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->ok())
        << "no X display; run through tests/e2e/on-own-display";
    ASSERT_TRUE(x_->WaitForWindowManager());
  }

  void TearDown() override {
    launcher_.reset();
    EndChildren();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Starts the launcher and waits until its window has the focus.
  void Start() {
    EnvironmentChanges environment = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", root_ + "/runtime"},
        {"ASHVEIL_STAND_IN_RECORD", root_ + "/tool-record.txt"},
        {"LD_PRELOAD", ASHVEIL_E2E_DLOPEN_WATCH},
        {"ASHVEIL_DLOPEN_RECORD", root_ + "/dlopen.txt"},
    };
    std::string error;
    StartOptions options;
    options.error_path = root_ + "/launcher-errors.txt";
    launcher_ =
        StartedProcess::Start(game_ + "/ashveil-launcher", game_, environment,
                              root_ + "/launcher.log", &error, options);
    ASSERT_TRUE(launcher_) << error;
    const std::optional<Window> window =
        x_->WaitForWindow(launcher_->pid(), std::string(kForm1.title));
    ASSERT_TRUE(window) << "no window appeared";
    ASSERT_TRUE(x_->Activate(*window));
  }

  // Whether SDL2 is mapped into the launcher.
  bool SdlLoaded() {
    return Contains(
        ReadFile("/proc/" + std::to_string(launcher_->pid()) + "/maps"),
        "libSDL2-2.0.so");
  }

  // Whether a thread of the launcher other than the main one sleeps in
  // poll(2), as the controller thread does between readings. The threads
  // Qt starts bear names of their own.
  bool ControllerThreadSleeps() {
    const std::string tasks =
        "/proc/" + std::to_string(launcher_->pid()) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      if (task.path().filename() == std::to_string(launcher_->pid())) continue;
      const std::string name = ReadFile(task.path() / "comm").value_or("");
      if (name.rfind("ashveil-launche", 0) != 0) continue;
      // The number of the system call it waits in: poll, or ppoll.
      const std::string call = ReadFile(task.path() / "syscall").value_or("");
      if (call.rfind("7 ", 0) == 0 || call.rfind("271 ", 0) == 0) return true;
    }
    return false;
  }

  std::string root_;
  std::string game_;
  std::unique_ptr<XSession> x_;
  std::unique_ptr<StartedProcess> launcher_;
};

TEST_F(SdlLibraryTest, WithoutAControllerSdl2StaysUnloadedAndTheKeyboardPlays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(PollUntil([&] { return ControllerThreadSleeps(); }))
      << "the controller thread never went to sleep";
  EXPECT_FALSE(Contains(ReadFile(root_ + "/dlopen.txt"), kSdlLibrary))
      << "the launcher asked for " << kSdlLibrary;
  EXPECT_FALSE(SdlLoaded());
  // Nothing is said. (The engine's stand-in, started below, writes on the
  // same streams.)
  EXPECT_EQ(ReadFile(root_ + "/launcher.log").value_or(""), "")
      << "on standard output";
  EXPECT_EQ(ReadFile(root_ + "/launcher-errors.txt").value_or(""), "")
      << "on standard error";
  // From the banner to Play Ashveil, and Enter on it.
  x_->PressKey("Tab");
  x_->PressKey("Tab");
  x_->PressKey("Return");
  const std::string record_path = root_ + "/tool-record.txt";
  ASSERT_TRUE(PollUntil([&] { return ReadFile(record_path).has_value(); }))
      << "the engine was not started";
  const std::optional<ToolRecord> record =
      ToolRecord::Parse(ReadFile(record_path).value_or(""));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->argv, (std::vector<std::string>{
                              "distr/eduke32.exe", "-game_dir", "Data", "-grp",
                              "Ashveil.grp", "-cfg", "Data\\ashv.cfg"}));
  const std::optional<int> status = launcher_->WaitForEnd();
  ASSERT_TRUE(status) << "the launcher still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << "the launcher ended with " << DescribeEnd(*status);
}

}  // namespace
}  // namespace ashveil::e2e
