// The Windows yardstick: the least a Win32 program can show, one window of
// the launcher's size with one button, registered and created the plain
// way. Under Wine it tells how much of the launcher's start-up is Wine's.
//
// Built a second time with ASHVEIL_BENCH_COMMON_CONTROLS and the
// launcher's own manifest, it asks for Common Controls 6 and their visual
// styles as the launcher does. That build is the yardstick the launcher is
// held to under Wine; the plain one shows what the platform's current look
// costs on top.
#include <windows.h>

#include "win32_frame.h"

#ifdef ASHVEIL_BENCH_COMMON_CONTROLS
#include <commctrl.h>
#endif

namespace {

constexpr wchar_t kClassName[] = L"BareWin32Window";
#ifdef ASHVEIL_BENCH_COMMON_CONTROLS
constexpr wchar_t kTitle[] = L"Bare Win32 window, Common Controls 6";
#else
constexpr wchar_t kTitle[] = L"Bare Win32 window";
#endif
// The launcher's inner size in pixels at 96 dpi.
constexpr int kWidth = 401;
constexpr int kHeight = 215;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
#ifdef ASHVEIL_BENCH_COMMON_CONTROLS
  INITCOMMONCONTROLSEX common_controls = {sizeof common_controls,
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common_controls);
#endif
  HWND window =
      CreateFrame(instance, kClassName, kTitle,
                  reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), kWidth, kHeight);
  if (window == nullptr) return 1;
  CreateWindowExW(0, L"BUTTON", L"Play", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8,
                  8, 209, 61, window, nullptr, instance, nullptr);
  ShowWindow(window, show_command);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
