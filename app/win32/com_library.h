#ifndef ASHVEIL_APP_WIN32_COM_LIBRARY_H_
#define ASHVEIL_APP_WIN32_COM_LIBRARY_H_

// COM, for the two parts of the window that need it: the accessible
// objects handed to a screen reader's process, which are marshalled
// through it, and the imaging component that decodes a render of the
// banner on a screen of another density than 96 dpi. The exe imports only
// what every Windows has loaded anyway (see tests/windows/check_exe.cmake),
// so ole32.dll is loaded by name from the system folder at the first use,
// and stays loaded for the rest of the run.

#include <windows.h>
#include <objbase.h>

namespace ashveil {

struct ComLibrary {
  using CreateInstance = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID,
                                          void**);

  // CoCreateInstance; null when ole32.dll cannot be had.
  CreateInstance create_instance = nullptr;

  // The library, loaded at the first call. The calling thread, the
  // window's one user-interface thread, joins a single-threaded apartment
  // then and stays in it until the end, as COM wants of a thread that
  // hands objects to other processes or makes them.
  static const ComLibrary& Get();
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_COM_LIBRARY_H_
