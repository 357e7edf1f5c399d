#ifndef ASHVEIL_BASE_SYSTEM_LIBRARY_WIN32_H_
#define ASHVEIL_BASE_SYSTEM_LIBRARY_WIN32_H_

// Where the Windows build takes the DLLs it loads by name from: the system
// folder only. The launcher lies in a game folder that anything the player
// unpacks can write to, and a plain LoadLibraryW looks beside the exe
// first: a DLL there with a system library's name would run inside the
// launcher. Only the "known DLLs" (ole32, oleaut32, shell32, ...) are safe
// from that whatever the search. Included by the Windows build's files
// only.

#include <windows.h>

#include "base/runtime_error.h"
#include "base/text_conversion.h"

namespace ashveil {

// What a player can do when a part of Windows itself is missing or broken.
inline constexpr char kRepairWindows[] =
    "Windows' own files may be damaged: let Windows repair them (as administrator: "
    "sfc /scannow), then try again.";

// Makes the system folder the one place where the process looks for a DLL
// named without a path, for the rest of its run: not only for the
// launcher's own loads, but also for the libraries that Windows' code
// loads by name on its behalf once it runs (the shell's helpers behind a
// link click, the theming of the controls), which no flag of ours could
// reach otherwise. Called first thing at start-up; returns ERROR_SUCCESS
// or the system's error.
inline DWORD SearchLibrariesInSystemFolderOnly() {
  return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)
             ? ERROR_SUCCESS
             : GetLastError();
}

// The error the launcher ends with when Windows refuses that, with the
// system's `error`: it exists on every Windows the launcher runs on, so a
// refusal means a broken system, and running on would leave the game
// folder's DLLs open to every load.
inline RuntimeError LibrarySearchError(DWORD error) {
  return RuntimeError(
      "Could not start the launcher",
      "Windows would not limit where it loads its libraries from to the system "
      "folder " +
          SystemErrorInParentheses(error),
      kRepairWindows);
}

// Loads a DLL of Windows from the system folder, whatever the process's
// search says: every library the exe loads by name goes through here.
inline HMODULE LoadFromSystemFolder(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The function `name` of a DLL loaded by name, as the `Function` pointer
// type it has; null when `module` is null or has no such function. The cast
// goes through void*, since GetProcAddress hands back one type for all.
template <typename Function>
Function FindFunction(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace ashveil

#endif  // ASHVEIL_BASE_SYSTEM_LIBRARY_WIN32_H_
