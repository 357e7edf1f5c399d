#ifndef ASHVEIL_LAUNCH_START_PROCESS_H_
#define ASHVEIL_LAUNCH_START_PROCESS_H_

// Starting a tool: declared here for every system, defined by the
// platform's file (start_process_posix.cpp, start_process_win32.cpp),
// which CMake picks.

#include <string>

#include "launch/tool_command.h"

namespace ashveil {

// Starts `command` directly, with no command interpreter, with the
// launcher's environment, and returns without waiting for it. Throws the
// ToolStartError of what went wrong when it cannot be started.
void StartProcess(const ToolCommand& command);

// Why a start failed, in words a player understands for the failures a
// game folder typically shows, with the system's own in parentheses, and
// one thing to do about it: what each platform's file makes of the
// system's error before it becomes the ToolStartError.
struct FailedStart {
  std::string why;
  std::string remedy;
};

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_START_PROCESS_H_
