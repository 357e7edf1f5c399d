#include "base/spawn_posix.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "base/runtime_error.h"

extern char** environ;

namespace ashveil {

namespace {

// Turns a failed set-up call into the launcher's run-time error, as LLVM's
// Unix/Program.inc does for each posix_spawn* call: a start prepared
// half-way must never run. Only a system short of memory or processes
// refuses these.
void Check(int error, const char* call, const std::string& name) {
  if (error != 0) {
    throw RuntimeError("Could not start " + name,
                       std::string("the system could not prepare the start (") +
                           call + ": " + std::strerror(error) + ")",
                       "Close some other programs, then try again.");
  }
}

// Owns the attribute and file-action objects of one posix_spawn call.
class SpawnSettings {
 public:
  explicit SpawnSettings(const std::string& name) {
    Check(posix_spawnattr_init(&attr_), "posix_spawnattr_init", name);
    const int error = posix_spawn_file_actions_init(&actions_);
    if (error != 0) posix_spawnattr_destroy(&attr_);
    Check(error, "posix_spawn_file_actions_init", name);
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

void RejectNul(const std::string& name, const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    throw RuntimeError("Could not start " + name,
                       "an argument holds a NUL character, which no program "
                       "can receive",
                       "Remove it from the parameter line.");
  }
}

}  // namespace

int Spawn(const SpawnRequest& request) {
  RejectNul(request.name, request.program);
  RejectNul(request.name, request.working_directory);
  for (const std::string& argument : request.argv) {
    RejectNul(request.name, argument);
  }

  std::vector<char*> argv;
  argv.reserve(request.argv.size() + 1);
  for (const std::string& argument : request.argv) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  SpawnSettings settings(request.name);
  // A session of its own keeps the program running when the terminal that
  // started the launcher closes. Signals start out as a freshly exec'd
  // program expects them: none blocked, none left ignored (a launcher
  // started from a shell with SIGINT ignored must not pass that on).
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t all_signals;
  sigfillset(&all_signals);
  Check(posix_spawnattr_setsigmask(settings.attr(), &no_signals),
        "posix_spawnattr_setsigmask", request.name);
  Check(posix_spawnattr_setsigdefault(settings.attr(), &all_signals),
        "posix_spawnattr_setsigdefault", request.name);
  Check(posix_spawnattr_setflags(settings.attr(), POSIX_SPAWN_SETSID |
                                                      POSIX_SPAWN_SETSIGMASK |
                                                      POSIX_SPAWN_SETSIGDEF),
        "posix_spawnattr_setflags", request.name);
  // Only the standard three descriptors go along: the launcher's
  // connection to the display and anything a library opened without
  // O_CLOEXEC stay private to it. Chromium's launch_posix.cc closes every
  // descriptor above 2 in the child for the same reason; glibc 2.34's
  // closefrom action does it without a loop over every possible number.
  Check(posix_spawn_file_actions_addclosefrom_np(settings.actions(), 3),
        "posix_spawn_file_actions_addclosefrom_np", request.name);
  if (!request.working_directory.empty()) {
    Check(posix_spawn_file_actions_addchdir_np(
              settings.actions(), request.working_directory.c_str()),
          "posix_spawn_file_actions_addchdir_np", request.name);
  }

  // posix_spawn, not posix_spawnp: the path is never looked up on PATH.
  // glibc reports a failed exec (missing file, no permission, not a
  // program) through the result, so nothing starts and the error is known.
  pid_t pid = 0;
  return posix_spawn(&pid, request.program.c_str(), settings.actions(),
                     settings.attr(), argv.data(), environ);
}

std::string FindOnPath(const std::string& name) {
  const char* path_variable = std::getenv("PATH");
  if (path_variable == nullptr) return std::string();
  const std::string path = path_variable;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    const std::string folder = path.substr(begin, end - begin);
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + "/" + name;
      struct stat info;
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    begin = end + 1;
  }
  return std::string();
}

}  // namespace ashveil
