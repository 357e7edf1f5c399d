#include "wine_test_support.h"

#include <tlhelp32.h>

#include "tests/stand_in/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace ashveil::testing_support {

namespace {

fs::path BrowserRecordFolder() {
  return PathFromEnvironment("ASHVEIL_BROWSER_RECORD_DIR");
}

// `path` in the form that the file functions take beyond MAX_PATH.
std::wstring Unlimited(const fs::path& path) {
  // The prefix also turns off the usual clean-up of paths, so `path` must be absolute, with
  // backslashes and no "." or ".." parts.
  return L"\\\\?\\" + path.wstring();
}

// Removes the folder `unlimited` (a path in that form) and all it holds,
// as far as it can. std::filesystem's remove_all stops at a folder deeper
// than MAX_PATH (MakeFolderOfLength), even in that form.
void RemoveTree(const std::wstring& unlimited) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((unlimited + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Without this the walk would descend into the same folder for ever. In a do-while,
      // `continue` still goes through FindNextFileW, so the search moves on.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = unlimited + L"\\" + name;
      // A directory that is a reparse point, such as a junction, is removed as a link in the next
      // branch; descending into it would delete the files of the folder it points to.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        RemoveTree(path);
      } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryW(path.c_str());
      } else {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &entry));
    // Closed before the folder is removed, since an open search keeps a handle on it.
    FindClose(search);
  }
  RemoveDirectoryW(unlimited.c_str());
}

}  // namespace

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

fs::path SystemFolder() {
  wchar_t folder[MAX_PATH];
  GetSystemDirectoryW(folder, MAX_PATH);
  return fs::path(folder);
}

std::wstring LoadedModulePath(DWORD process_id, const std::wstring& name) {
  const HANDLE snapshot =
      CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process_id);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  std::wstring path;
  MODULEENTRY32W module = {};
  // Module32FirstW fails unless dwSize is set beforehand.
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more;
       more = Module32NextW(snapshot, &module)) {
    // Module names are compared without regard to case, as Windows treats them. An empty result
    // means either that the module is not loaded or that no snapshot could be taken.
    if (Lower(module.szModule) == Lower(name)) {
      path = module.szExePath;
      break;
    }
  }
  CloseHandle(snapshot);
  return path;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // The first call measures and the second fills. The length is passed explicitly, so no
  // terminator is counted and embedded NULs are kept. Empty text returns earlier because the
  // function rejects a length of 0.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                       static_cast<int>(wide.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

std::string Environment(const char* name) {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(
      Wide(name).c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  // On success the length excludes the terminator and is below the buffer's size; a larger value
  // would be the size needed. A variable that is not set gives 0, so it reads the same as an empty
  // one.
  buffer.resize(length < buffer.size() ? length : 0);
  return Utf8(buffer);
}

fs::path FromLinuxPath(const std::string& linux_path) {
  // Wine maps Z: to the root of the Linux file system: /tmp/a becomes Z:\tmp\a. The path must
  // start with a slash, or the result would be relative to the current folder of that drive.
  std::string path = "Z:" + linux_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return fs::path(Wide(path));
}

fs::path PathFromEnvironment(const char* name) {
  const std::string value = Environment(name);
  // This marks the test as failed but does not stop it; the caller still gets a path, made from
  // the empty value.
  EXPECT_FALSE(value.empty()) << name << " is not set";
  return FromLinuxPath(value);
}

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  static int counter = 0;
  // The process id keeps test programs that run at once apart, and the counter keeps the folders
  // of one program apart, as in ashveil-1234-1 and ashveil-1234-2. Ids are reused, so what an
  // earlier run left under the name is removed first.
  const std::wstring name = L"ashveil-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++counter);
  path_ = fs::path(base) / name;
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() { RemoveTree(Unlimited(path_)); }

HeldOpenFile::HeldOpenFile(const fs::path& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                        /*dwShareMode=*/0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
  EXPECT_NE(file_, INVALID_HANDLE_VALUE)
      << "could not hold " << Utf8(path.wstring()) << ": "
      << SystemText(GetLastError());
}

HeldOpenFile::~HeldOpenFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

fs::path MakeFolderOfLength(const fs::path& root, std::size_t length) {
  std::wstring folder = root.wstring();
  EXPECT_LT(folder.size() + 1, length) << "the root is too long already";
  while (folder.size() + 1 < length) {
    // A backslash and a name of at most 100 characters, far below a name's
    // limit of 255, each time; never leaving one character over, which no
    // name could fill.
    const std::size_t left = length - folder.size();
    // `left` includes the backslash. With 102 left, a name of 100 would leave one character, so 99
    // is taken: 102 - 100 = 2, room for a backslash and a name of one. With 202 left, two names of
    // 100 fit exactly.
    const std::size_t name = left <= 101 ? left - 1 : (left == 102 ? 99 : 100);
    folder += L"\\" + std::wstring(name, L'd');
    EXPECT_TRUE(CreateDirectoryW(Unlimited(folder).c_str(), nullptr))
        << "could not make a folder of " << folder.size()
        << " characters: " << SystemText(GetLastError());
  }
  EXPECT_EQ(folder.size(), length);
  return fs::path(folder);
}

void CopyToLongPath(const fs::path& from, const fs::path& to) {
  // Makes the last folder only, so the one above it must exist; the result is ignored because the
  // folder may be there already. TRUE below makes the copy fail rather than replace a file.
  CreateDirectoryW(Unlimited(to.parent_path()).c_str(), nullptr);
  EXPECT_TRUE(CopyFileW(from.c_str(), Unlimited(to).c_str(), TRUE))
      << "could not copy to " << Utf8(to.wstring()) << ": "
      << SystemText(GetLastError());
}

Record WaitForRecord(const fs::path& path, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (true) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      // A file that does not parse, for instance because it is still being written, is opened and
      // read afresh on the next round. At the deadline an empty record is returned, and the test
      // is not failed here.
      if (const auto record = stand_in::Record::Parse(text.str())) {
        return record->fields();
      }
    }
    if (std::chrono::steady_clock::now() >= end) return Record();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> Arguments(const Record& record,
                                   const std::string& field) {
  std::vector<std::string> arguments;
  // A list is stored as a count and numbered entries: with "args.count" at 2, "args[0]" and
  // "args[1]" are read. A missing entry gets a marker, so the later ones keep their positions.
  const auto count = record.find(field + ".count");
  if (count == record.end()) return arguments;
  for (int i = 0; i < std::stoi(count->second); ++i) {
    const auto it = record.find(field + "[" + std::to_string(i) + "]");
    arguments.push_back(it == record.end() ? "<missing>" : it->second);
  }
  return arguments;
}

std::string SystemText(DWORD error) {
  wchar_t buffer[1024];
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, buffer, 1024, nullptr);
  // System messages end in a line break, which is cut off so the text fits into a failure message.
  // An unknown error gives a length of 0 and so an empty text.
  while (length > 0 &&
         (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r')) {
    --length;
  }
  return Utf8(std::wstring(buffer, length));
}

std::vector<std::string> BrowserRequests() {
  // The stand-in names each file by the time of the request in
  // nanoseconds, so the names sort oldest first.
  std::vector<std::pair<std::wstring, std::string>> found;
  std::error_code error;
  // With the error_code overload a folder that cannot be opened gives an empty range, hence no
  // requests, and not an exception.
  for (const auto& entry :
       fs::directory_iterator(BrowserRecordFolder(), error)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.rfind(L"open.", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string request = text.str();
    if (!request.empty() && request.back() == '\n') request.pop_back();
    found.emplace_back(name, request);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> requests;
  for (auto& item : found) requests.push_back(item.second);
  return requests;
}

void ClearBrowserRequests() {
  const fs::path folder = BrowserRecordFolder();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  // The folder is made anew at once, so it is there for the next request.
  fs::create_directories(folder, ignored);
}

std::vector<std::string> WaitForBrowserRequests(std::size_t count,
                                                std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::vector<std::string> requests = BrowserRequests();
  // Returns what is there at the deadline, which may be fewer than `count`, or more if several
  // came together; the caller checks the size. To show that nothing further comes, ask for one
  // more than expected and let the deadline run out.
  while (requests.size() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    requests = BrowserRequests();
  }
  return requests;
}

}  // namespace ashveil::testing_support
