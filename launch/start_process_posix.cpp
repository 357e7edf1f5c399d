#include "launch/start_process.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/runtime_error.h"
#include "base/spawn_posix.h"
#include "launch/command_line.h"
#include "launch/pe_header.h"
#include "launch/tool_command.h"
#include "launch/wine_posix.h"

namespace ashveil {

namespace {

// Whether a file that begins with `start` is a Windows program: "MZ" is
// the mark of a DOS or Windows program, and the engine of a real game
// folder is one, also on Linux.
bool IsWindowsProgram(const std::string& start) {
  return start.rfind("MZ", 0) == 0;
}

// Whether `path` lies on a file system mounted "noexec", as some removable
// drives and shared folders are: the kernel refuses every program there,
// executable bit or not, and answers access(X_OK) with EACCES too.
bool OnNoexecMount(const std::string& path) {
  struct statvfs place;
  return statvfs(path.c_str(), &place) == 0 && (place.f_flag & ST_NOEXEC) != 0;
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

// The failure of a start that the system refused with `error`: the words
// for the failures a game folder typically shows.
FailedStart Explain(int error, bool windows_program, const std::string& path) {
  const std::string system = std::strerror(error);
  const std::string restore(kRestoreTheGamesFiles);
  switch (error) {
    case EACCES: {
      if (ProbeFile(path).answer == Probe::kFolder) {
        return {"it is a folder, not a program (" + system + ")", restore};
      }
      // Before the executable bit: on such a mount access(X_OK) fails
      // too, and chmod +x would change nothing.
      if (OnNoexecMount(path)) {
        return {
            "the place it lies in lets no program run: its drive is mounted with the "
            "noexec option (" +
                system + ")",
            "Move the game into a folder of your own, such as your home folder, and start "
            "it from there, or mount its drive without the noexec option."};
      }
      if (access(path.c_str(), X_OK) != 0) {
        return {"the file is not marked as executable (" + system + ")",
                "To mark it as a program, run this in a terminal:\nchmod +x " +
                    ShellQuoted(path)};
      }
      // Marked, on a drive that lets programs run, and still refused: a
      // security module (AppArmor, SELinux) keeps programs from running
      // where the file lies.
      return {
          "the system does not let programs run from where it lies (" + system +
              ")",
          "Copy the game into a folder of your own, such as your home folder, and "
          "start it from there."};
    }
    case ENOEXEC:
      return {"the file is not a program this system can run (" + system + ")",
              "It may be damaged or made for another system. " + restore};
    case ENOENT:
    case ENOTDIR: {
      // A link that `ls` shows, to a file that is not there: the player is
      // told which file, or which drive, is missing.
      const ProbeResult found = ProbeFile(path);
      if (found.answer == Probe::kBrokenLink) {
        return {"it is a link to " + found.missing_target +
                    ", which is not there (" + system + ")",
                restore};
      }
      if (error == ENOTDIR) return {system, restore};
      if (windows_program) {
        return {
            "it is a Windows program, and Wine could not be started (" +
                system + ")",
            "Install Wine again (Debian, Ubuntu: sudo apt install --reinstall wine)."};
      }
      return {"the file is not there (" + system + ")", restore};
    }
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
  // The first bytes of the tool's file, as many as the PE header reader
  // looks at; none when it cannot be read, which the start then reports.
  const std::string start = FileStart(command.program, kPeHeaderReadSize);
  const bool windows_program = IsWindowsProgram(start);
  if (windows_program) {
    // Through Wine, found on PATH at the click, with the tool's path and
    // the split arguments after it. Wine quotes them into a Windows command
    // line that the engine's own C runtime parses back to the same argv.
    request.program = FindOnPath("wine");
    if (request.program.empty()) {
      throw ToolStartError(
          command, "it is a Windows program, and Wine is not installed",
          "Install Wine (Debian, Ubuntu: sudo apt install wine).");
    }
    // Without its 32-bit part, Wine would take a 32-bit engine, run
    // nothing and end with success, long after the launcher has ended: the
    // player would never learn why nothing came.
    if (ReadPeMachine(start) == PeMachine::kI386 &&
        WineRuns32Bit(request.program) == Wine32Bit::kMissing) {
      throw ToolStartError(
          command,
          "it is a 32-bit Windows program, and the Wine installed lacks the "
          "32-bit part that runs those, wine32",
          "Install wine32 (Debian, Ubuntu: " +
              std::string(kInstallWine32Command) + ").");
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
    FailedStart failure = Explain(error, windows_program, command.program);
    throw ToolStartError(command, std::move(failure.why),
                         std::move(failure.remedy));
  }
}

}  // namespace ashveil
