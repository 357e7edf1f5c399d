#ifndef ASHVEIL_LAUNCH_PROCESS_LAUNCH_H_
#define ASHVEIL_LAUNCH_PROCESS_LAUNCH_H_

#include <string>

namespace ashveil {

// Window style 1: the tool's window at its normal size and position, with
// the focus.
inline constexpr int kNormalFocusWindowStyle = 1;

// One start of a tool.
struct ProcessStart {
  // The tool's file, as the start-up detection tested it: a full path.
  std::string program;
  // The command line exactly as built: the tool's relative path, a blank
  // and the parameter line. Windows hands it to the tool as it stands; on
  // Linux it is split into argv the way the tool's Windows C runtime would
  // split it, and its first word, with "/" for "\", is argv[0].
  std::string command_line;
  // The folder the tool runs in: the launcher's own, where the relative
  // paths of the parameter line ("Data", "Data\ashv.cfg") lie.
  std::string working_directory;
  int window_style = kNormalFocusWindowStyle;
};

// Starts `start` directly, with no command interpreter, with the
// launcher's environment, and returns without waiting for it. Throws
// RuntimeError, naming the tool by its relative path and giving the reason,
// when it cannot be started.
void StartProcess(const ProcessStart& start);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_PROCESS_LAUNCH_H_
