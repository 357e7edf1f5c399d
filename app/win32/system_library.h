#ifndef ASHVEIL_APP_WIN32_SYSTEM_LIBRARY_H_
#define ASHVEIL_APP_WIN32_SYSTEM_LIBRARY_H_

#include <windows.h>

namespace ashveil {

// Loads a DLL of Windows from the system folder only. A plain LoadLibraryW
// looks beside the exe first, and the launcher lies in a game folder that
// anything the player unpacks can write to: a DLL there with a system
// library's name would run inside the launcher. Only the "known DLLs"
// (ole32, oleaut32, shell32, ...) are safe from that whatever the search.
inline HMODULE LoadFromSystemFolder(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_SYSTEM_LIBRARY_H_
