#include "web/shell_binding.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/runtime_error.h"
#include "base/spawn_posix.h"
#include "web/browser_address.h"

namespace ashveil {

namespace {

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
  if (sigaction(SIGCHLD, &action, nullptr) != 0) {
    throw RuntimeError("Could not open the web page", std::strerror(errno),
                       "Start the launcher again.");
  }
}

}  // namespace

ShellExecuteFunction BindShellExecute() {
  std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) {
    throw RuntimeError(
        "Could not open the web page",
        "the program \"xdg-open\" was not found on the search "
        "path (PATH)",
        "Install xdg-utils (Debian, Ubuntu: sudo apt install xdg-utils).");
  }
  InstallReaper();
  // Our stand-in for ShellExecuteA on a freedesktop system: hands the file
  // to xdg-open, which picks the program registered for it. The owner
  // window and the show command have no meaning here and are ignored; so
  // are the parameters and the directory, which the launcher always passes
  // empty.
  return [opener](void* /*owner*/, const char* /*operation*/, const char* file,
                  const char* /*parameters*/, const char* /*directory*/,
                  int /*show_command*/) -> void* {
    // No shell: the address is one argument, as a browser reads it
    // ("http://host" for the stored "http:\\host"), because the opener
    // hands it to a program of the desktop's that may not read it as a
    // browser does (kde-open5 on KDE Plasma). A failure to start the
    // opener is not reported, like any other failure of the shell to open
    // an address.
    const int error = Spawn({"\"" + opener + "\"",
                             opener,
                             {opener, BrowserAddress(file)},
                             std::string()});
    // Answer as ShellExecuteA does: above 32 for success, 2 (file not
    // found) otherwise. The launcher ignores it either way.
    return reinterpret_cast<void*>(std::intptr_t{error == 0 ? 33 : 2});
  };
}

std::string ToShellCodePage(std::string_view utf8) {
  // The 8-bit code page of this desktop is UTF-8 itself.
  return std::string(utf8);
}

}  // namespace ashveil
