#include <windows.h>

#include <cstdlib>

#include "app/launcher.h"
#include "app/program_end.h"
#include "app/win32/launcher_window.h"
#include "app/win32/text_conversion.h"

// The program's entry starts the window and its event loop and does nothing
// else; everything after that happens in the window's event handlers.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/,
                   LPSTR /*command_line*/, int /*show*/) {
  ashveil::Form1 form(instance);
  // The window cannot fail to be built short of a broken system; if it
  // does, the player is told so rather than left with nothing on screen.
  const std::optional<std::string> failure =
      ashveil::RunClickHandler([&] { form.Create(); });
  if (failure) {
    MessageBoxW(nullptr, ashveil::ToWide(*failure).c_str(),
                ashveil::ToWide(ashveil::kForm1.title).c_str(),
                MB_OK | MB_ICONERROR);
    ashveil::EndProgramAfterError();
  }
  form.Load();
  form.ShowCentred();
  return ashveil::RunMessageLoop(form.window());
}
