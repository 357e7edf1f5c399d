#ifndef ASHVEIL_TESTS_RECORDING_SEAMS_H_
#define ASHVEIL_TESTS_RECORDING_SEAMS_H_

// Stand-ins for the places where a click reaches the system. They note
// each request in `recorded` instead of starting, ending or opening
// anything, so a test can compare what the launcher asked for, in order.

#include <string>
#include <vector>

#include "app/form_controller.h"
#include "base/runtime_error.h"

namespace ashveil {
namespace recording {

inline std::vector<std::string> recorded;
// When set, the next start fails with this reason instead of recording.
inline std::string start_failure;

inline void Reset() {
  recorded.clear();
  start_failure.clear();
}

inline std::string Folder() { return "/games/ashveil"; }

inline void Start(const ProcessStart& start) {
  if (!start_failure.empty()) {
    throw RuntimeError("Could not start \"" + start.program + "\"",
                       start_failure);
  }
  recorded.push_back("start " + start.program + " [" + start.command_line +
                     "] in " + start.working_directory + " style " +
                     std::to_string(start.window_style));
}

inline void End() { recorded.push_back("end"); }
inline void EndAfterError() { recorded.push_back("end after error"); }

inline void* Shell(void*, const char*, const char* file, const char*,
                   const char*, int) {
  recorded.push_back(std::string("shell[") + file + "]");
  return nullptr;
}

inline ShellExecuteFunction BindShell() { return Shell; }

// The real detection seams but for the folder, which is Folder().
inline FormSeams Seams() {
  FormSeams seams;
  seams.detection.application_folder = Folder;
  seams.detection.separator = "/";
  seams.start_process = Start;
  seams.end_program = End;
  seams.end_program_after_error = EndAfterError;
  seams.bind_shell = BindShell;
  return seams;
}

}  // namespace recording
}  // namespace ashveil

#endif  // ASHVEIL_TESTS_RECORDING_SEAMS_H_
