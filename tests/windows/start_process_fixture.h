#ifndef ASHVEIL_TESTS_WINDOWS_START_PROCESS_FIXTURE_H_
#define ASHVEIL_TESTS_WINDOWS_START_PROCESS_FIXTURE_H_

// The fixture of the tests that start tools for real under Wine through
// StartProcess: a game folder with the stand-in tool as both tools, the
// test's working directory in it, and the stand-in's record.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/runtime_error.h"
#include "base/text_conversion.h"
#include "launch/command_line.h"
#include "launch/start_process.h"
#include "launch/tool_command.h"
#include "tests/windows/wine_test_support.h"

namespace ashveil::testing_support {

// Starts tools for real, in a game folder of its own, with the stand-in
// tool copied in as both tools.
class StartProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path stand_in = PathFromEnvironment("ASHVEIL_STAND_IN_TOOL");
    fs::create_directory(game_.path() / "distr");
    fs::copy_file(stand_in, game_.path() / "distr" / "eduke32.exe");
    fs::copy_file(stand_in, game_.path() / "distr" / "mapster32.exe");
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    saved_cwd_ = saved;
    SetCurrentDirectoryW(game_.path().c_str());
    record_ = game_.path() / "record.txt";
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", record_.c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryW(saved_cwd_.c_str());
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", nullptr);
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_PROBE_HANDLE", nullptr);
  }

  // The start of `command_line`'s tool in the game folder, as a click
  // makes it: the full path of the tool, the line as built, the folder.
  ToolCommand StartOf(const std::string& command_line) const {
    const std::string folder = Utf8(game_.path().wstring());
    return {folder + "\\" + SplitCommandLine(command_line).front(),
            command_line, folder, kNormalFocusWindowStyle, ""};
  }

  Record Start(const std::string& command_line) {
    fs::remove(record_);
    // Under heavy load Wine's process creation now and then fails with
    // ERROR_INTERNAL_ERROR (seen once in a busy ctest -j run, in a loop of
    // twenty starts): Wine's NtCreateUserProcess reports it when the new
    // process ended before it finished starting, so no stand-in of that
    // attempt runs or writes a record, and a second attempt cannot race a
    // first one. That says nothing about the command line, so that one
    // error is tried again, twice at most; any other failure fails the
    // test at once.
    const std::string internal_error = SystemErrorText(ERROR_INTERNAL_ERROR);
    for (int attempt = 1;; ++attempt) {
      try {
        StartProcess(StartOf(command_line));
        break;
      } catch (const RuntimeError& error) {
        if (error.why() != internal_error || attempt == 3) throw;
      }
    }
    return WaitForRecord(record_);
  }

  TempFolder game_;
  std::wstring saved_cwd_;
  fs::path record_;
};

}  // namespace ashveil::testing_support

#endif  // ASHVEIL_TESTS_WINDOWS_START_PROCESS_FIXTURE_H_
