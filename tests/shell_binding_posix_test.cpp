// The Linux side of the desktop opener, through which the launcher opens
// its web pages: xdg-open found on PATH when the opener is bound, what it
// is handed, and that its processes are collected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/runtime_error.h"
#include "tests/posix_folders.h"
#include "web/shell_binding.h"

namespace ashveil {
namespace {

namespace fs = std::filesystem;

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
    std::ofstream(opener)
        << "#!/bin/sh\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << received_
        << ".part'\n"
        << "mv '" << received_ << ".part' '" << received_ << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  std::string WaitForReceived() { return TextOnceWritten(received_); }

  // Children of this process that have ended but were not collected.
  static int Zombies() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream status(entry.path() / "status");
      std::string line;
      bool zombie = false;
      bool ours = false;
      while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0)
          zombie = line.find('Z') != std::string::npos;
        if (line.rfind("PPid:", 0) == 0)
          ours = std::stoi(line.substr(5)) == getpid();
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
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
