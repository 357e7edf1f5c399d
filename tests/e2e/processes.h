#ifndef ASHVEIL_TESTS_E2E_PROCESSES_H_
#define ASHVEIL_TESTS_E2E_PROCESSES_H_

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ashveil::e2e {

// Changes to the test's own environment for a program it starts: a value
// sets the variable, no value removes it.
using EnvironmentChanges =
    std::vector<std::pair<std::string, std::optional<std::string>>>;

// How a program is started beyond its environment.
struct StartOptions {
  // The standard descriptors (0, 1, 2) it starts without, as when a
  // desktop or a service manager starts a program with them closed.
  std::vector<int> closed_standard_fds;
  // Where its standard error goes; empty: into the log with its output.
  std::string error_path;
};

// A program started by the test. Whatever happens to the test, the
// destructor ends it if it still runs and collects its exit.
class StartedProcess {
 public:
  // Starts `program` by its path, with `arguments` after argv[0], in
  // `working_directory`; its standard output and error go to `log_path`,
  // standard input reads /dev/null. Returns nothing and fills `error` when
  // the start fails.
  static std::unique_ptr<StartedProcess> Start(
      const std::string& program, const std::string& working_directory,
      const EnvironmentChanges& changes, const std::string& log_path,
      std::string* error, const StartOptions& options = StartOptions(),
      const std::vector<std::string>& arguments = {});

  ~StartedProcess();
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits for the end and gives its wait status; nothing if the process
  // still runs at the deadline.
  std::optional<int> WaitForEnd();

 private:
  explicit StartedProcess(pid_t pid) : pid_(pid) {}
  bool Collect(int options);

  pid_t pid_;
  std::optional<int> status_;
};

// "exit status 0", "killed by signal 11": how a wait status reads in a
// failure message.
std::string DescribeEnd(int wait_status);

// What the stand-in tool wrote about the start it was given.
struct ToolRecord {
  std::string cwd;
  pid_t pid = 0;
  pid_t sid = 0;
  std::vector<std::string> argv;
  std::string standard_fds;  // "0 1 2 " when all three were open.
  std::string extra_fds;

  static std::optional<ToolRecord> Parse(const std::string& text);
};

// One process of the system, as /proc shows it.
struct ProcessInfo {
  pid_t pid;
  char state;  // 'R', 'S', 'Z', ...
};

// The processes whose parent is `parent`.
std::vector<ProcessInfo> ChildrenOf(pid_t parent);
// The state letter of `pid`, or nothing when there is no such process.
std::optional<char> ProcessState(pid_t pid);

// Ends every child of the test by its id and collects its exit. A test
// that is the subreaper of what it starts (prctl PR_SET_CHILD_SUBREAPER)
// has by then inherited whatever its launcher started and left behind.
void EndChildren();

// What descriptor `fd` of process `pid` refers to ("/dev/null",
// "socket:[123]"), or nothing when it is closed.
std::optional<std::string> DescriptorTarget(pid_t pid, int fd);

// The files that process `pid` has mapped into its memory, each once, by
// their paths as the kernel gives them.
std::vector<std::string> MappedFiles(pid_t pid);

// The environment of process `pid`, one "NAME=value" entry each.
std::vector<std::string> EnvironmentOf(pid_t pid);

// A new folder of the test's own under $TMPDIR (or /tmp), named `stem`
// and six random characters, by its path with links resolved (the stand-in
// tool reports its working directory so); nothing when it cannot be made.
std::optional<std::string> MakeTempFolder(const std::string& stem);
// Makes a folder that only its owner may use, as Qt wants its runtime
// folder (XDG_RUNTIME_DIR) to be; it complains of any other.
void MakePrivateFolder(const std::string& path);

// Whole-file helpers; a missing file reads as nothing.
std::optional<std::string> ReadFile(const std::string& path);
// Whether a file written may be run as a program.
enum class FileMode { kPlain, kExecutable };
bool WriteFile(const std::string& path, const std::string& text,
               FileMode mode = FileMode::kPlain);

}  // namespace ashveil::e2e

#endif  // ASHVEIL_TESTS_E2E_PROCESSES_H_
