#include "base/file_system.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "base/runtime_error.h"
#include "base/text_conversion.h"

namespace ashveil {

std::string ApplicationFolder() {
  // GetModuleFileNameW does not say how long the full name is: a buffer
  // that is too small comes back filled to the brim, so grow it until the
  // name fits with room to spare.
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      throw RuntimeError("Could not find the launcher's folder",
                         SystemErrorText(GetLastError()),
                         kStartFromTheGamesFolder);
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t separator = buffer.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    throw RuntimeError("Could not find the launcher's folder",
                       "the executable's path has no folder",
                       kStartFromTheGamesFolder);
  }
  buffer.resize(separator);
  // At the root of a drive the folder is "C:\", with its separator; a
  // bare "C:" would mean the drive's current folder instead.
  if (!buffer.empty() && buffer.back() == L':') buffer.push_back(L'\\');
  return ToUtf8(buffer);
}

ProbeResult ProbeFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A missing file or a missing folder on the way is a plain "no";
    // anything else (no access, a name the system cannot take, a drive
    // that is not ready) means we could not look.
    const DWORD error = GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
               ? Probe::kNotFound
               : Probe::kFailed;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Probe::kFolder
                                                      : Probe::kFound;
}

std::string FileStart(const std::string& path, std::size_t limit) {
  std::string bytes;
  // Others may hold the file open for writing or deleting (an unpacker, a
  // virus scanner): reading its header must not fail on that.
  const HANDLE file =
      CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(limit);
  std::size_t have = 0;
  while (have < limit) {
    DWORD got = 0;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(limit - have, 1u << 20));
    if (!ReadFile(file, bytes.data() + have, wanted, &got, nullptr) || got == 0)
      break;
    have += got;
  }
  CloseHandle(file);
  bytes.resize(have);
  return bytes;
}

std::string_view PathSeparator() { return "\\"; }

}  // namespace ashveil
