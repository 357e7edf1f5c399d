#ifndef ASHVEIL_BENCH_CHILD_PROCESS_H_
#define ASHVEIL_BENCH_CHILD_PROCESS_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/clock.h"

namespace ashveil::bench {

struct SpawnOptions {
  std::vector<std::string> argv;  // argv[0] is the path of the program.
  std::string working_directory;  // Empty: the harness's own.
  // Variables set (or replaced) on top of the harness's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Standard output and error go here, so that a program's warnings stay
  // out of the table but can be shown when a run fails.
  std::string log_path;
};

// One program started by the harness, measured from its execve. The
// process is the harness's own child, so its end is seen by waitpid the
// moment it happens.
class ChildProcess {
 public:
  // Forks, reads the clock in the child right before execve and starts the
  // program. Throws std::runtime_error if the program cannot be started.
  explicit ChildProcess(const SpawnOptions& options);
  // Kills and reaps the process if it is still running, so that no run
  // leaves a program behind for the next one.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The monotonic clock read in the child just before execve.
  Nanoseconds exec_time() const { return exec_time_; }
  // A descriptor that becomes readable when the process ends, for poll.
  int end_descriptor() const { return pidfd_; }
  bool ended() const { return ended_; }
  // The exit status once ended, or -1 after a signal.
  int exit_code() const { return exit_code_; }

  // Waits until the process has ended, at most until `deadline`. Returns
  // the clock read right after it was reaped, or nothing on time-out.
  std::optional<Nanoseconds> WaitForEnd(Nanoseconds deadline);
  // Ends the process with SIGKILL and reaps it.
  void Kill();

 private:
  void Reap();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  Nanoseconds exec_time_ = 0;
  bool ended_ = false;
  int exit_code_ = -1;
};

// Reads VmRSS of /proc/<pid>/status, in bytes; nothing if it cannot.
std::optional<long long> ResidentSetSize(pid_t pid);

// Runs a helper command to its end and returns what it wrote to
// options.log_path (required); used for the few tools that the Windows
// measurement needs (objdump, wine --version, wineboot). Nothing if it
// could not run, ran out of time or failed.
std::optional<std::string> RunToEnd(const SpawnOptions& options,
                                    Nanoseconds timeout);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_CHILD_PROCESS_H_
