#include "launch/process_launch.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include "app/runtime_error.h"
#include "launch/command_line.h"

extern char** environ;

namespace ashveil {

namespace {

// Owns the attribute and file-action objects of one posix_spawn call.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  posix_spawnattr_t* attr() { return &attr_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

void StartProcess(const std::string& command_line, int /*window_style*/) {
  // The tool's name comes in the Windows form ("distr\eduke32.exe"); on this
  // system the same folder and file are joined with "/". The arguments are
  // split as the tool's Windows build would split them, so both builds of
  // an engine receive the same argv from the same line.
  std::vector<std::string> argv_text = SplitCommandLine(command_line);
  std::string& program = argv_text.front();
  std::replace(program.begin(), program.end(), '\\', '/');

  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (std::string& argument : argv_text) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Window style has no meaning here: a tool opens its own window on the
  // display it inherits through the environment, and the window manager
  // gives a new window the focus.
  SpawnSettings settings;
  // A session of its own keeps the tool running when the terminal that
  // started the launcher closes. Signals start out as a freshly exec'd
  // program expects them: none blocked, none left ignored.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t all_signals;
  sigfillset(&all_signals);
  posix_spawnattr_setsigmask(settings.attr(), &no_signals);
  posix_spawnattr_setsigdefault(settings.attr(), &all_signals);
  posix_spawnattr_setflags(settings.attr(), POSIX_SPAWN_SETSID |
                                                POSIX_SPAWN_SETSIGMASK |
                                                POSIX_SPAWN_SETSIGDEF);
  // The tool inherits standard input, output and error, and nothing else:
  // the launcher's connection to the display and any other descriptor stay
  // private to it.
  posix_spawn_file_actions_addclosefrom_np(settings.actions(), 3);

  // posix_spawn, not posix_spawnp: the path is relative to the working
  // directory and never looked up on PATH. glibc reports a failed exec
  // (missing file, no permission, not an executable) through the result.
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), settings.actions(),
                                settings.attr(), argv.data(), environ);
  if (error != 0) {
    throw RuntimeError("Could not start \"" + program + "\"",
                       std::strerror(error));
  }
}

}  // namespace ashveil
