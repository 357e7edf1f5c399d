#include "web/shell_binding.h"

#include <windows.h>

#include "app/runtime_error.h"
#include "app/win32/text_conversion.h"

namespace ashveil {

namespace {

// The 8-bit shell function as shell32.dll exports it.
using ShellExecuteAFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR,
                                                 LPCSTR, INT);

// The address found at the first binding, kept for the rest of the run.
// shell32.dll stays loaded from then on, so the address stays good.
ShellExecuteAFunction bound_shell_execute = nullptr;

// What OpenSite calls: the bound function with its own Win32 types.
void* CallShellExecuteA(void* owner, const char* operation, const char* file,
                        const char* parameters, const char* directory,
                        int show_command) {
  return bound_shell_execute(static_cast<HWND>(owner), operation, file,
                             parameters, directory, show_command);
}

}  // namespace

ShellExecuteFunction BindShellExecute() {
  if (bound_shell_execute == nullptr) {
    // Bound by name at the first link click rather than imported: the exe
    // then starts even where shell32.dll or its ShellExecuteA is missing,
    // and the player learns of it only when asking for a web page.
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (shell == nullptr) {
      throw RuntimeError("Could not load \"shell32.dll\"",
                         SystemErrorText(GetLastError()));
    }
    const FARPROC address = GetProcAddress(shell, "ShellExecuteA");
    if (address == nullptr) {
      const DWORD error = GetLastError();
      FreeLibrary(shell);
      throw RuntimeError(
          "Could not find \"ShellExecuteA\" in \"shell32.dll\"",
          SystemErrorText(error));
    }
    bound_shell_execute = reinterpret_cast<ShellExecuteAFunction>(
        reinterpret_cast<void*>(address));
  }
  return CallShellExecuteA;
}

std::string ToShellCodePage(std::string_view utf8) {
  return ToActiveCodePage(ToWide(utf8));
}

}  // namespace ashveil
