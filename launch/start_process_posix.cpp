#include "launch/tool_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/runtime_error.h"
#include "base/spawn_posix.h"
#include "launch/command_line.h"

namespace ashveil {

namespace {

// Whether `path` begins with "MZ", the mark of a DOS or Windows program:
// the engine of a real game folder is a Windows program, also on Linux.
// A file that cannot be read is left to the start to report.
bool IsWindowsProgram(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char mark[2] = {};
  ssize_t got = 0;
  do {
    got = read(file, mark, sizeof mark);
  } while (got < 0 && errno == EINTR);
  close(file);
  return got == 2 && mark[0] == 'M' && mark[1] == 'Z';
}

// The system's reason, with words a player understands for the failures
// that a game folder typically shows.
std::string Reason(int error, bool windows_program) {
  const std::string system = std::strerror(error);
  switch (error) {
    case EACCES:
      return "the file is not marked as executable, or may not be run from "
             "its folder (" + system + ")";
    case ENOEXEC:
      return "the file is not a program this system can run (" + system + ")";
    case ENOENT:
      if (windows_program) {
        return "it is a Windows program, and Wine could not be started (" +
               system + ")";
      }
      return system;
    default:
      return system;
  }
}

}  // namespace

void StartProcess(const ToolCommand& command) {
  // The arguments are split as the tool's Windows build would split them,
  // so both builds of an engine receive the same argv from the same line.
  // argv[0] is the tool's relative path in this system's form.
  std::vector<std::string> argv = SplitCommandLine(command.command_line);
  std::string& name = argv.front();
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string what_failed = "Could not start \"" + name + "\"";

  SpawnRequest request;
  request.name = name;
  request.working_directory = command.working_directory;
  const bool windows_program = IsWindowsProgram(command.program);
  if (windows_program) {
    // Through Wine, found on PATH at the click, with the tool's path and
    // the split arguments after it. Wine quotes them into a Windows command
    // line that the engine's own C runtime parses back to the same argv.
    request.program = FindOnPath("wine");
    if (request.program.empty()) {
      throw RuntimeError(what_failed,
                         "it is a Windows program, and Wine is not installed "
                         "(Debian, Ubuntu: sudo apt install wine)");
    }
    request.argv.push_back(request.program);
    request.argv.insert(request.argv.end(), argv.begin(), argv.end());
  } else {
    // Window style has no meaning here: a tool opens its own window on the
    // display it inherits, and the window manager gives it the focus.
    request.program = command.program;
    request.argv = std::move(argv);
  }
  const int error = Spawn(request);
  if (error != 0) throw RuntimeError(what_failed, Reason(error, windows_program));
}

}  // namespace ashveil
