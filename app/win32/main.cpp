#include <windows.h>

#include "app/win32/launcher_window.h"

// The program's entry starts the window and its event loop and does nothing
// else; everything after that happens in the window's event handlers.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/,
                   LPSTR /*command_line*/, int /*show*/) {
  ashveil::LauncherWindow window(instance);
  // The window cannot fail to be built short of a broken system; if it
  // does, the player is told so, as after any run-time error, rather than
  // left with nothing on screen.
  window.form().Guarded([&] { window.Create(); });
  window.form().Load();
  window.ShowCentred();
  return ashveil::RunMessageLoop(window.window());
}
