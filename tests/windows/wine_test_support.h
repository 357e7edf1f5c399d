#ifndef ASHVEIL_TESTS_WINDOWS_WINE_TEST_SUPPORT_H_
#define ASHVEIL_TESTS_WINDOWS_WINE_TEST_SUPPORT_H_

// Helpers shared by the Windows tests, which run under Wine on the build
// machine: folders, the stand-in tool's record, the browser stand-in's
// requests and the system's error texts.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ashveil::testing_support {

namespace fs = std::filesystem;

// The value of an environment variable, or "" when it is not set.
std::string Environment(const char* name);

// A path that the build gives as a Linux path, as Wine shows it: the Linux
// root is drive Z: in every Wine prefix.
fs::path FromLinuxPath(const std::string& linux_path);

// The same for a variable the ctest registration sets; fails the test when
// it is missing.
fs::path PathFromEnvironment(const char* name);

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Holds the file at `path` open as a program does that shares it with no
// one (a virus scanner checking it, an unpacker writing it), for as long
// as it lives.
class HeldOpenFile {
 public:
  explicit HeldOpenFile(const fs::path& path);
  ~HeldOpenFile();
  HeldOpenFile(const HeldOpenFile&) = delete;
  HeldOpenFile& operator=(const HeldOpenFile&) = delete;

 private:
  HANDLE file_;
};

// Makes a folder under `root` whose path is exactly `length` characters
// long, however long that is, and returns it; TempFolder removes it with
// the rest.
fs::path MakeFolderOfLength(const fs::path& root, std::size_t length);

// Copies the file `from` to `to`, a path that may be longer than MAX_PATH,
// making the folder it goes into if need be.
void CopyToLongPath(const fs::path& from, const fs::path& to);

// The fields of a record of the stand-in tool, escapes undone.
using Record = std::map<std::string, std::string>;

// Waits for the stand-in's record at `path` (which appears in one rename)
// and reads it; an empty record if none appeared before the deadline.
Record WaitForRecord(const fs::path& path,
                     std::chrono::seconds deadline = std::chrono::seconds(30));

// The argv fields of a record ("argv" or "shell_argv"), in order.
std::vector<std::string> Arguments(const Record& record,
                                   const std::string& field);

// The system's words for an error code, as FormatMessageW gives them,
// without the line break at the end.
std::string SystemText(DWORD error);

// The requests that reached the browser stand-in: the argument it was
// started with, one entry per request, oldest first. The stand-in writes
// one file per request into ASHVEIL_BROWSER_RECORD_DIR.
std::vector<std::string> BrowserRequests();
void ClearBrowserRequests();
// Waits until `count` requests have arrived; returns them.
std::vector<std::string> WaitForBrowserRequests(
    std::size_t count,
    std::chrono::seconds deadline = std::chrono::seconds(30));

// `text` in lower case, for comparing file names as Windows does.
std::wstring Lower(std::wstring text);

// The system folder of the prefix (C:\windows\system32).
fs::path SystemFolder();

// The file a process holds a loaded DLL under; empty if it has not loaded
// one of that name.
std::wstring LoadedModulePath(DWORD process_id, const std::wstring& name);

std::string Utf8(const std::wstring& wide);
std::wstring Wide(const std::string& utf8);

}  // namespace ashveil::testing_support

#endif  // ASHVEIL_TESTS_WINDOWS_WINE_TEST_SUPPORT_H_
