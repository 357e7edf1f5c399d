#include "web/shell_binding.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/runtime_error.h"

extern char** environ;

namespace ashveil {

namespace {

// The desktop's opener, found at binding time and kept for the run.
std::string& OpenerPath() {
  static std::string path;
  return path;
}

// Finds `name` on PATH: the first entry that holds an executable regular
// file of that name. Only absolute entries count: an empty or relative
// entry would run whatever program of that name lies in the folder the
// launcher happens to be started from.
std::string FindOnPath(const std::string& name) {
  const char* path_variable = std::getenv("PATH");
  if (path_variable == nullptr) return std::string();
  const std::string path = path_variable;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    const std::string folder = path.substr(begin, end - begin);
    const std::string candidate = folder + "/" + name;
    struct stat info;
    if (!folder.empty() && folder.front() == '/' &&
        stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    begin = end + 1;
  }
  return std::string();
}

// Reaps every child that has ended. The opener can live as long as the
// browser it started, so the launcher never waits for it; this handler
// collects each one as it goes, and no zombie piles up however often the
// player clicks. The launcher starts no other child that it waits for.
void ReapChildren(int /*signal*/) {
  const int saved_errno = errno;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = saved_errno;
}

void InstallReaper() {
  struct sigaction action = {};
  action.sa_handler = ReapChildren;
  sigemptyset(&action.sa_mask);
  // SA_RESTART keeps the event loop's system calls from failing with EINTR.
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &action, nullptr);
}

// Our stand-in for ShellExecuteA on a freedesktop system: hands the file
// to xdg-open, which picks the program registered for it. The owner window
// and the show command have no meaning here and are ignored; so are the
// parameters and the directory, which the launcher always passes empty.
void* XdgOpen(void* /*owner*/, const char* /*operation*/, const char* file,
              const char* /*parameters*/, const char* /*directory*/,
              int /*show_command*/) {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&actions);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigmask(&attr, &no_signals);
  // Detached: its own session, no descriptor of ours but the standard
  // three, and nobody waits for it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  std::string program = OpenerPath();
  std::string address = file;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // No shell: the address is one argument, byte for byte. A failure to
  // start the opener is not reported, like any other failure of the shell
  // to open an address.
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attr, argv,
                                environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // Answer as ShellExecuteA does: above 32 for success, 2 (file not found)
  // otherwise. The launcher ignores it either way.
  return reinterpret_cast<void*>(std::intptr_t{error == 0 ? 33 : 2});
}

}  // namespace

ShellExecuteFunction BindShellExecute() {
  std::string path = FindOnPath("xdg-open");
  if (path.empty()) {
    throw RuntimeError("Could not open the web page",
                       "the program \"xdg-open\" was not found on the search "
                       "path (PATH); install xdg-utils");
  }
  OpenerPath() = std::move(path);
  InstallReaper();
  return XdgOpen;
}

std::string ToShellCodePage(std::string_view utf8) {
  // The 8-bit code page of this desktop is UTF-8 itself.
  return std::string(utf8);
}

}  // namespace ashveil
