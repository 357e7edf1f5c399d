// The start of a Windows tool from the Linux launcher, through the real
// Wine. For every line of the splitter table, the MinGW-built stand-in tool,
// installed as distr/eduke32.exe, is started with StartProcess, the very
// function a click on "Play Ashveil" calls, with the real wine on PATH. The
// stand-in records the argv that its own C runtime parsed inside Wine from
// the command line Wine built, which must be the argv the Windows build of
// the launcher gives the engine.
//
// Run through run-with-prefix, which provides WINEPREFIX, a display, and
// stops Wine afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime_error.h"
#include "launch/start_process.h"
#include "launch/tool_command.h"
#include "tests/named_cases.h"
#include "tests/split_cases.h"
#include "tests/stand_in/record.h"

namespace ashveil {
namespace {

namespace fs = std::filesystem;

// Wine's start-up of a program in a warm prefix takes well under a second;
// this leaves room for a loaded two-core machine.
constexpr std::chrono::seconds kDeadline{90};

// How Wine shows a Linux path to a Windows program: on drive Z:, which is
// the Linux root, with backslashes.
std::string WindowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

std::optional<stand_in::Record> WaitForRecord(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream file(path, std::ios::binary);
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      if (std::optional<stand_in::Record> record =
              stand_in::Record::Parse(text.str())) {
        return record;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

class WineLaunchTest : public ::testing::TestWithParam<SplitCase> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(std::getenv("WINEPREFIX"), nullptr)
        << "run through tests/wine_launch/run-with-prefix";
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") +
                          "/ashveil-wine-launch.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = new std::string(fs::canonical(pattern).string());
    fs::create_directories(*root_ + "/game/distr");
    fs::copy_file(ASHVEIL_WINDOWS_STAND_IN, *root_ + "/game/distr/eduke32.exe");
  }

  static void TearDownTestSuite() {
    if (root_ == nullptr) return;
    std::error_code ignored;
    fs::remove_all(*root_, ignored);
    delete root_;
    root_ = nullptr;
  }

  static std::string* root_;
};

std::string* WineLaunchTest::root_ = nullptr;

TEST_P(WineLaunchTest, ToolsCRuntimeGetsTheSplitArguments) {
  ASSERT_NE(root_, nullptr);
  const SplitCase& c = GetParam();
  const std::string game = *root_ + "/game";
  const std::string record_path = *root_ + "/" + c.name + ".txt";
  // The launcher hands its own environment on, so the stand-in finds the
  // record's name there.
  ASSERT_EQ(
      setenv("ASHVEIL_STAND_IN_RECORD", WindowsPath(record_path).c_str(), 1),
      0);

  ToolCommand start;
  start.program = game + "/distr/eduke32.exe";
  start.command_line = "distr\\eduke32.exe " + c.line;
  start.working_directory = game;
  try {
    StartProcess(start);
  } catch (const RuntimeError& error) {
    FAIL() << "the start failed: " << error.what();
  }

  const std::optional<stand_in::Record> record = WaitForRecord(record_path);
  ASSERT_TRUE(record) << "the stand-in did not run under Wine";
  const std::vector<std::string> argv = record->List("argv");
  ASSERT_FALSE(argv.empty());
  // Wine's loader names a program started from Linux by its full Windows
  // path, whatever path it was given; the Windows build's engine gets
  // "distr\eduke32.exe" there. The arguments after it are what counts.
  EXPECT_EQ(argv.front(), WindowsPath(game + "/distr/eduke32.exe"));
  const std::vector<std::string> arguments(argv.begin() + 1, argv.end());
  EXPECT_EQ(arguments, c.arguments)
      << "the line was: " << c.line
      << "\nWine's command line: " << record->Get("command_line");
  EXPECT_EQ(record->Get("cwd"), WindowsPath(game));
}

INSTANTIATE_TEST_SUITE_P(Lines, WineLaunchTest,
                         ::testing::ValuesIn(SplitCases()), ByName());

}  // namespace
}  // namespace ashveil
