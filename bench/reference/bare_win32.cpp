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

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w_param,
                            LPARAM l_param) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w_param, l_param);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
#ifdef ASHVEIL_BENCH_COMMON_CONTROLS
  INITCOMMONCONTROLSEX common_controls = {sizeof common_controls,
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common_controls);
#endif
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  if (RegisterClassW(&window_class) == 0) return 1;

  // The launcher's frame: fixed single border, title, system menu and close
  // button, no minimise or maximise button.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame = {0, 0, kWidth, kHeight};
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowExW(0, kClassName, kTitle, style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr,
                                instance, nullptr);
  if (window == nullptr) return 1;
  CreateWindowExW(0, L"BUTTON", L"Play", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                  8, 8, 209, 61, window, nullptr, instance, nullptr);
  ShowWindow(window, show_command);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
