#ifndef ASHVEIL_LAUNCH_PROCESS_LAUNCH_H_
#define ASHVEIL_LAUNCH_PROCESS_LAUNCH_H_

#include <string>

namespace ashveil {

// Window style 1: the tool's window at its normal size and position, with
// the focus.
inline constexpr int kNormalFocusWindowStyle = 1;

// Starts the program that `command_line` names, directly, with no command
// interpreter, in the launcher's own working directory and environment, and
// returns without waiting for it. The program's path is handed on as it
// stands; the launcher adds no folder to it. Finding a relative path is the
// system's own rule: on Linux it is the working directory alone, never
// PATH; Windows looks in the launcher's folder first, then the working
// directory.
//
// Throws RuntimeError, naming the program and the system's reason, when the
// program cannot be started.
void StartProcess(const std::string& command_line, int window_style);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_PROCESS_LAUNCH_H_
