/*
 * Starts programs for the end-to-end tests with a chosen environment and chosen descriptors, and
 * looks at running processes from outside through /proc. A start builds the environment and
 * argument arrays, spawns the program and hands back an owner that keeps the wait status once it
 * has been collected. The /proc readers go through ReadFile, except the descriptor lookup, which
 * reads a link. An owner must be destroyed before EndChildren runs, because EndChildren collects
 * every child it finds, owned or not.
 */
#include "tests/e2e/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/e2e/x_session.h"
#include "tests/stand_in/record.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace ashveil::e2e {

namespace {

// Copies the environment into a map, applies the changes in order and writes it out again, so each
// name occurs once. A later change to the same name wins: DISPLAY removed and then set to ":500"
// ends up as "DISPLAY=:500".
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : variables)
    result.push_back(name + "=" + value);
  return result;
}

}  // namespace

std::unique_ptr<StartedProcess> StartedProcess::Start(
    const std::string& program, const std::string& working_directory,
    const EnvironmentChanges& changes, const std::string& log_path,
    std::string* error, const StartOptions& options,
    const std::vector<std::string>& arguments) {
  const std::vector<std::string> environment = ChangedEnvironment(changes);
  // These pointers lead into the strings of `environment`, which must stay unchanged until the
  // spawn has returned.
  std::vector<char*> envp;
  for (const std::string& entry : environment) {
    envp.push_back(const_cast<char*>(entry.c_str()));
  }
  envp.push_back(nullptr);
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_text is complete; adding to it afterwards could move the
  // strings and leave them dangling.
  for (std::string& argument : argv_text) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The child carries out these actions in the order they are added. The folder changes first, so
  // a relative log path, error path or program path is resolved against working_directory.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (options.error_path.empty()) {
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     options.error_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // Closing comes after the redirections: with {1} closed, standard error has already been
  // duplicated from the log and still writes there.
  for (const int fd : options.closed_standard_fds) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  // The test's own X connection and files are none of the launcher's
  // business; what the launcher passes on to a tool is then its own doing.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                 argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so strerror gets the result and not errno.
  if (result != 0) {
    *error = "could not start " + program + ": " + std::strerror(result);
    return nullptr;
  }
  return std::unique_ptr<StartedProcess>(new StartedProcess(pid));
}

// With a status collected, the pid is no longer this process's and may have been reused, so it
// must not be signalled. Otherwise the wait after SIGKILL keeps a zombie from staying behind.
StartedProcess::~StartedProcess() {
  if (status_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool StartedProcess::Collect(int options) {
  // An exit can be collected from the kernel only once, so the stored status answers every later
  // call.
  if (status_) return true;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, and status_ stays empty.
  if (waitpid(pid_, &status, options) == pid_) status_ = status;
  return status_.has_value();
}

bool StartedProcess::Running() { return !Collect(WNOHANG); }

std::optional<int> StartedProcess::WaitForEnd() {
  // The poll's result is not needed: status_ is still empty if the deadline passed first.
  PollUntil([this] { return Collect(WNOHANG); });
  return status_;
}

// The wait status is an encoded value, not the exit code: on Linux 256 reads as "exit status 1"
// and 11 as "killed by signal 11".
std::string DescribeEnd(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return "exit status " + std::to_string(WEXITSTATUS(wait_status));
  }
  if (WIFSIGNALED(wait_status)) {
    return "killed by signal " + std::to_string(WTERMSIG(wait_status));
  }
  return "wait status " + std::to_string(wait_status);
}

std::optional<ToolRecord> ToolRecord::Parse(const std::string& text) {
  const std::optional<stand_in::Record> fields = stand_in::Record::Parse(text);
  if (!fields) return std::nullopt;
  ToolRecord record;
  record.cwd = fields->Get("cwd");
  record.pid = std::atoi(fields->Get("pid").c_str());
  record.sid = std::atoi(fields->Get("sid").c_str());
  record.argv = fields->List("argv");
  record.standard_fds = fields->Get("standard_fds");
  record.extra_fds = fields->Get("extra_fds");
  return record;
}

std::optional<char> ProcessState(pid_t pid) {
  const std::optional<std::string> stat =
      ReadFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  // "pid (name) S ppid ...": the name may hold blanks and parentheses, so
  // the fields are counted from the last closing parenthesis.
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos || close + 2 >= stat->size()) {
    return std::nullopt;
  }
  return (*stat)[close + 2];
}

std::vector<ProcessInfo> ChildrenOf(pid_t parent) {
  std::vector<ProcessInfo> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    // Entries such as "self" or "meminfo" turn into 0 here and are passed over.
    if (pid <= 0) continue;
    const std::optional<std::string> stat =
        ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // A process may end between the listing and this read; it is then left out.
    if (!stat) continue;
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos || close + 4 >= stat->size()) continue;
    const char state = (*stat)[close + 2];
    // In "7 (sh) S 1 ..." the parenthesis is at 5, the state at 7 and the parent's id starts at 9;
    // atoi stops at the blank after it.
    const pid_t ppid = std::atoi(stat->c_str() + close + 4);
    if (ppid == parent) children.push_back({pid, state});
  }
  closedir(proc);
  return children;
}

std::optional<std::string> DescriptorTarget(pid_t pid, int fd) {
  const std::string link =
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  char target[4096];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length < 0) return std::nullopt;
  // readlink adds no terminating null, so the length it returned bounds the string.
  return std::string(target, static_cast<std::size_t>(length));
}

std::vector<std::string> MappedFiles(pid_t pid) {
  std::vector<std::string> files;
  std::istringstream maps(
      ReadFile("/proc/" + std::to_string(pid) + "/maps").value_or(""));
  std::string line;
  while (std::getline(maps, line)) {
    // Address, permissions, offset, device and inode come first; a file's
    // path is the rest of the line, and the only part with a slash.
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    // A library is usually mapped in several segments, each with its own line.
    if (std::find(files.begin(), files.end(), file) == files.end())
      files.push_back(file);
  }
  return files;
}

std::vector<std::string> EnvironmentOf(pid_t pid) {
  std::vector<std::string> entries;
  const std::string text =
      ReadFile("/proc/" + std::to_string(pid) + "/environ").value_or("");
  std::size_t begin = 0;
  // Entries are separated by null bytes: "A=1\0B=2\0" gives "A=1" from 0 to 3, then "B=2" from 4
  // to 7, and begin reaches the size, 8.
  while (begin < text.size()) {
    std::size_t end = text.find('\0', begin);
    if (end == std::string::npos) end = text.size();
    entries.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return entries;
}

void EndChildren() {
  for (const ProcessInfo& child : ChildrenOf(getpid())) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
  }
}

std::optional<std::string> MakeTempFolder(const std::string& stem) {
  const char* temp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(temp && *temp ? temp : "/tmp") + "/" + stem + ".XXXXXX";
  // mkdtemp writes the random characters over the X's in place, so afterwards `pattern` holds the
  // real path.
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return std::filesystem::canonical(pattern).string();
}

void MakePrivateFolder(const std::string& path) {
  std::filesystem::create_directory(path);
  // Sets the mode to exactly 0700, whatever the umask left at creation.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // Copies until the end of the stream without asking for a size, since files in /proc report a
  // size of 0. An empty file gives an empty string, not nothing.
  text << file.rdbuf();
  return text.str();
}

bool WriteFile(const std::string& path, const std::string& text,
               FileMode mode) {
  {
    // The inner scope closes the file before the mode changes; Linux refuses to run a program that
    // is still open for writing.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << text;
    if (!file) return false;
  }
  return mode == FileMode::kPlain || chmod(path.c_str(), 0755) == 0;
}

}  // namespace ashveil::e2e
