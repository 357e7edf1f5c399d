/*
 * Starts a program with fork and execve, takes the time just before execve, and then waits for its
 * end or kills it. The constructor learns over a pipe whether execve worked, and opens a process
 * descriptor that WaitForEnd polls against a deadline. Both WaitForEnd and Kill finish in Reap,
 * which collects the exit status and sets ended_, so that later calls leave the released pid
 * alone. RunToEnd builds on this and reads the output back from the log file; SleepFor and
 * ResidentSetSize need no ChildProcess.
 */
#include "bench/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace ashveil::bench {

void SleepFor(Nanoseconds duration) {
  timespec remaining = {static_cast<time_t>(duration / kSecond),
                        static_cast<long>(duration % kSecond)};
  // nanosleep stores the unslept rest in `remaining`, so a signal neither shortens nor lengthens
  // the total sleep.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

namespace {

// What the child writes to the parent through a close-on-exec pipe: the
// clock before execve, then, only if execve failed, its errno. End of file
// right after the clock means the program is running.
struct ExecReport {
  Nanoseconds clock;
};

std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& [name, value] : extra) {
      // The "=" is part of the comparison, so an override for LANG replaces "LANG=C" but leaves
      // "LANGUAGE=en" alone.
      if (text.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    }
    if (!replaced) merged.push_back(text);
  }
  for (const auto& [name, value] : extra) merged.push_back(name + "=" + value);
  return merged;
}

// The pointers lead into `strings`, which must stay alive and unchanged until execve has used
// them. execve finds the end of each list by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// False means end of file or a read error before `size` bytes came; the constructor relies on this
// to tell a started program from a failed one.
bool ReadFully(int fd, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

ChildProcess::ChildProcess(const SpawnOptions& options) {
  if (options.argv.empty()) throw std::runtime_error("nothing to start");
  // Everything the child needs is prepared before fork: between fork and
  // execve only async-signal-safe calls are allowed.
  std::vector<std::string> argv_text = options.argv;
  std::vector<char*> argv = Pointers(argv_text);
  std::vector<std::string> env_text = MergedEnvironment(options.environment);
  std::vector<char*> envp = Pointers(env_text);
  const char* directory = options.working_directory.empty()
                              ? nullptr
                              : options.working_directory.c_str();
  const char* log =
      options.log_path.empty() ? "/dev/null" : options.log_path.c_str();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }
  pid_ = fork();
  if (pid_ < 0) {
    // Saved first, since the close calls below may overwrite errno.
    const int error = errno;
    close(report[0]);
    close(report[1]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(error));
  }
  if (pid_ == 0) {
    close(report[0]);
    // Signals start as a freshly exec'd program expects them.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int error = 0;
    // A failed chdir is only noted here: the parent expects the clock first, so the error goes out
    // after it, and execve is skipped.
    if (directory != nullptr && chdir(directory) != 0) error = errno;
    const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // dup2 does not copy the close-on-exec flag, so descriptors 0 to 2 survive execve while the
    // originals close.
    if (null_in >= 0) dup2(null_in, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    // The measurement starts here: the last thing before execve. The
    // write cannot block, as the pipe holds far more than one report.
    ExecReport sent = {MonotonicNow()};
    ssize_t ignored = write(report[1], &sent, sizeof sent);
    if (error == 0) {
      execve(argv[0], argv.data(), envp.data());
      error = errno;
    }
    ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers copied from the harness, which exit would
    // run and flush a second time.
    _exit(127);
  }
  // While the parent held its own write end open, the second read below would never see end of
  // file.
  close(report[1]);
  ExecReport received = {};
  int exec_error = 0;
  const bool got_clock = ReadFully(report[0], &received, sizeof received);
  const bool failed = ReadFully(report[0], &exec_error, sizeof exec_error);
  close(report[0]);
  exec_time_ = received.clock;
  // A pidfd lets the harness poll for the end of the process together with
  // the X connection, and reap it the moment it ends.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (!got_clock || failed) {
    // The destructor does not run when a constructor throws, so the child has to be reaped here.
    Kill();
    throw std::runtime_error("cannot start " + options.argv[0] + ": " +
                             std::strerror(failed ? exec_error : EIO));
  }
  if (pidfd_ < 0) {
    const int error = errno;
    Kill();
    throw std::runtime_error(std::string("pidfd_open: ") +
                             std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  if (!ended_) Kill();
  if (pidfd_ >= 0) close(pidfd_);
}

void ChildProcess::Reap() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Also returns nothing when the process was already reaped, so an empty result alone does not
// prove a time-out; ended() tells the two apart.
std::optional<Nanoseconds> ChildProcess::WaitForEnd(Nanoseconds deadline) {
  if (ended_) return std::nullopt;
  for (;;) {
    const Nanoseconds left = deadline - MonotonicNow();
    if (left <= 0) return std::nullopt;
    pollfd watched = {pidfd_, POLLIN, 0};
    // Rounded up to whole milliseconds: 300,000 ns left becomes 1 ms, where plain division would
    // give 0 and report a time-out too early.
    const int ready =
        poll(&watched, 1,
             static_cast<int>((left + kMillisecond - 1) / kMillisecond));
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) break;
    if (ready == 0) return std::nullopt;
    throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
  }
  Reap();
  return MonotonicNow();
}

void ChildProcess::Kill() {
  // kill with pid 0 or -1 would signal a whole group of processes, and a reaped pid may already
  // belong to another program.
  if (ended_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Reap();
}

std::optional<long long> ResidentSetSize(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // "VmRSS:     45120 kB"
    if (line.compare(0, 6, "VmRSS:") == 0) {
      // atoll skips the blanks and stops at " kB": 45120 becomes 46,202,880 bytes.
      return std::atoll(line.c_str() + 6) * 1024;
    }
  }
  return std::nullopt;
}

std::optional<std::string> RunToEnd(const SpawnOptions& options,
                                    Nanoseconds timeout) {
  if (options.log_path.empty()) return std::nullopt;
  try {
    ChildProcess child(options);
    // On a time-out, leaving the block destroys `child`, which kills the helper.
    if (!child.WaitForEnd(MonotonicNow() + timeout)) return std::nullopt;
    if (child.exit_code() != 0) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::ifstream log(options.log_path);
  std::ostringstream text;
  text << log.rdbuf();
  return text.str();
}

}  // namespace ashveil::bench
