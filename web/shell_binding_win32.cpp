#include "web/shell_binding.h"

#include <windows.h>

#include "base/runtime_error.h"
#include "base/system_library_win32.h"
#include "base/text_conversion.h"
#include "web/open_site.h"

namespace ashveil {

// OpenSite's show command is Windows' own SW_SHOWNORMAL.
static_assert(kShellShowNormal == SW_SHOWNORMAL,
              "show command 1 is SW_SHOWNORMAL");

namespace {

// The 8-bit shell function as shell32.dll exports it.
using ShellExecuteAFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR,
                                                 LPCSTR, INT);

}  // namespace

ShellExecuteFunction BindShellExecute() {
  // Bound by name at the first link click rather than imported: the exe
  // then starts even where shell32.dll or its ShellExecuteA is missing,
  // and the player learns of it only when asking for a web page. The
  // library stays loaded for the rest of the run, so the address stays
  // good for as long as the binding is kept. shell32.dll is part of
  // Windows itself, so it is taken from the system folder only.
  HMODULE shell = LoadFromSystemFolder(L"shell32.dll");
  if (shell == nullptr) {
    throw RuntimeError(
        "Could not open the web page",
        "Windows' shell library \"shell32.dll\" could not be loaded (" +
            SystemErrorText(GetLastError()) + ")",
        kRepairWindows);
  }
  const auto shell_execute =
      FindFunction<ShellExecuteAFunction>(shell, "ShellExecuteA");
  if (shell_execute == nullptr) {
    const DWORD error = GetLastError();
    FreeLibrary(shell);
    throw RuntimeError(
        "Could not open the web page",
        "Windows' shell library \"shell32.dll\" has no \"ShellExecuteA\" (" +
            SystemErrorText(error) + ")",
        kRepairWindows);
  }
  return [shell_execute](void* owner, const char* operation, const char* file,
                         const char* parameters, const char* directory,
                         int show_command) -> void* {
    // The owner arrives as OpenSite's constant 1 (see kShellOwner), which
    // is handed on as it is: no window of the launcher's is ever named.
    return shell_execute(static_cast<HWND>(owner), operation, file, parameters,
                         directory, show_command);
  };
}

std::string ToShellCodePage(std::string_view utf8) {
  return ToActiveCodePage(ToWide(utf8));
}

}  // namespace ashveil
