#ifndef ASHVEIL_TESTS_RECORDER_H_
#define ASHVEIL_TESTS_RECORDER_H_

// A stand-in for the places where a click reaches the system. Its seams
// note each request in `requests` instead of starting, ending or opening
// anything, so a test can compare what the launcher asked for, in order.
// Each test owns its recorder, and the seams are bound to it, so tests
// share nothing and may run in any order or side by side.

#include <optional>
#include <string>
#include <vector>

#include "app/form_controller.h"
#include "base/runtime_error.h"

namespace ashveil {

class Recorder {
 public:
  // The application folder the detection and the tool start see. The
  // files in it are looked for for real, so a folder that does not exist
  // holds neither tool.
  std::string folder = "/games/ashveil";
  // When set, every start fails with this error instead of being noted.
  std::optional<RuntimeError> start_failure;
  // What the launcher asked for, oldest first: "start <program>
  // [<command line>] in <folder> style <n>", "end", "end after error",
  // "shell[<address>]".
  std::vector<std::string> requests;

  // Seams bound to this recorder; it must outlive every user of them.
  FormSeams Seams() {
    FormSeams seams;
    seams.detection.application_folder = [this] { return folder; };
    seams.detection.separator = "/";
    seams.start_process = [this](const ToolCommand& command) {
      if (start_failure) throw *start_failure;
      requests.push_back("start " + command.program + " [" +
                         command.command_line + "] in " +
                         command.working_directory + " style " +
                         std::to_string(command.window_style));
    };
    seams.end_program = [this](ExitStatus status) {
      requests.push_back(status == ExitStatus::kSuccess ? "end"
                                                        : "end after error");
    };
    seams.bind_shell = [this]() -> ShellExecuteFunction {
      return [this](void*, const char*, const char* file, const char*,
                    const char*, int) -> void* {
        requests.push_back(std::string("shell[") + file + "]");
        return nullptr;
      };
    };
    return seams;
  }
};

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_RECORDER_H_
