#include <windows.h>

#include "app/win32/launcher_window.h"
#include "base/system_library_win32.h"

// The program's entry starts the window and its event loop and does nothing
// else; everything after that happens in the window's event handlers.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/,
                   LPSTR /*command_line*/, int /*show*/) {
  // Before anything loads a DLL by name, the game folder is taken out of
  // the search for good (base/system_library_win32.h).
  const DWORD library_search = ashveil::SearchLibrariesInSystemFolderOnly();
  ashveil::LauncherWindow window(instance);
  // The window cannot fail to be built short of a broken system; if it
  // does, the player is told so, as after any run-time error, rather than
  // left with nothing on screen.
  window.form().Guarded([&] {
    if (library_search != ERROR_SUCCESS)
      throw ashveil::LibrarySearchError(library_search);
  });
  // The tools are looked for before the window is made, so that the
  // buttons of those found are made enabled: enabling a control once it
  // is there is another round trip to the server under Wine.
  window.form().Load();
  window.form().Guarded([&] { window.Create(); });
  window.ShowCentred();
  return ashveil::RunMessageLoop(window.window());
}
