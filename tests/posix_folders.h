#ifndef ASHVEIL_TESTS_POSIX_FOLDERS_H_
#define ASHVEIL_TESTS_POSIX_FOLDERS_H_

// What the Linux platform tests build on: a fresh folder per test, and the
// text of a file that a program the test started writes once it runs.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace ashveil {

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ashveil.XXXXXX");
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The text of a file that another process writes in one rename, so that
// once it is there it is whole; waits 20 s at most, and gives "" for a
// file that did not come by then.
inline std::string TextOnceWritten(const std::filesystem::path& path) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(path) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_POSIX_FOLDERS_H_
