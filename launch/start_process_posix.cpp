#include "launch/tool_command.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// `path` as one word of a shell command, whatever it holds: in single
// quotes, each quote of its own closed, escaped and opened again.
std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Why the start failed, in words a player understands for the failures a
// game folder typically shows, with the system's own in parentheses, and
// one thing to do about it.
struct Explanation {
  std::string why;
  std::string remedy;
};

Explanation Explain(int error, bool windows_program, const std::string& path) {
  const std::string system = std::strerror(error);
  const std::string restore(kRestoreTheGamesFiles);
  switch (error) {
    case EACCES: {
      struct stat info;
      if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return {"it is a folder, not a program (" + system + ")", restore};
      }
      if (access(path.c_str(), X_OK) != 0) {
        return {"the file is not marked as executable (" + system + ")",
                "To mark it as a program, run this in a terminal:\nchmod +x " +
                    ShellQuoted(path)};
      }
      // Marked, and still refused: the drive holding it lets no program
      // run (mounted "noexec", as some removable drives are).
      return {"the system does not let programs run from where it lies (" + system + ")",
              "Copy the game into a folder of your own, such as your home folder, and "
              "start it from there."};
    }
    case ENOEXEC:
      return {"the file is not a program this system can run (" + system + ")",
              "It may be damaged or made for another system. " + restore};
    case ENOENT:
      if (windows_program) {
        return {"it is a Windows program, and Wine could not be started (" + system + ")",
                "Install Wine again (Debian, Ubuntu: sudo apt install --reinstall wine)."};
      }
      return {"the file is not there (" + system + ")", restore};
    default:
      return {system, restore};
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

  SpawnRequest request;
  request.name = ToolNamed(command);
  request.working_directory = command.working_directory;
  const bool windows_program = IsWindowsProgram(command.program);
  if (windows_program) {
    // Through Wine, found on PATH at the click, with the tool's path and
    // the split arguments after it. Wine quotes them into a Windows command
    // line that the engine's own C runtime parses back to the same argv.
    request.program = FindOnPath("wine");
    if (request.program.empty()) {
      throw ToolStartError(command, "it is a Windows program, and Wine is not installed",
                           "Install Wine (Debian, Ubuntu: sudo apt install wine).");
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
  if (error != 0) {
    Explanation explanation = Explain(error, windows_program, command.program);
    throw ToolStartError(command, std::move(explanation.why), std::move(explanation.remedy));
  }
}

}  // namespace ashveil
