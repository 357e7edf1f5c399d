#ifndef ASHVEIL_TESTS_RECORDING_SEAMS_H_
#define ASHVEIL_TESTS_RECORDING_SEAMS_H_

// Stand-ins for the places where a click reaches the system. They note
// each request in `recorded` instead of starting, ending or opening
// anything, so a test can compare what the launcher asked for, in order.

#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/runtime_error.h"

namespace ashveil {
namespace recording {

inline std::vector<std::string> recorded;
// When set, the next starts fail as a missing tool does.
inline bool start_fails = false;

inline void Reset() {
  recorded.clear();
  start_fails = false;
}

inline void Start(const std::string& command_line, int window_style) {
  if (start_fails) {
    throw RuntimeError("Could not start \"distr/eduke32.exe\"",
                       "No such file or directory");
  }
  recorded.push_back("start[" + command_line + "] style " +
                     std::to_string(window_style));
}

inline void End() { recorded.push_back("end"); }

inline void* Shell(void*, const char*, const char* file, const char*,
                   const char*, int) {
  recorded.push_back(std::string("shell[") + file + "]");
  return nullptr;
}

inline ShellExecuteFunction BindShell() { return Shell; }

inline LauncherSeams Seams() { return LauncherSeams{Start, End, BindShell}; }

// How a request to open `address` is recorded.
inline std::string Opened(std::string_view address) {
  return "shell[" + std::string(address) + "]";
}

}  // namespace recording
}  // namespace ashveil

#endif  // ASHVEIL_TESTS_RECORDING_SEAMS_H_
