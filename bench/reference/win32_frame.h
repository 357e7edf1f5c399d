// What both Windows yardsticks share: the launcher's frame, registered and
// created the plain way, with a window procedure that only ends the
// program when the frame is closed.
#ifndef ASHVEIL_BENCH_REFERENCE_WIN32_FRAME_H_
#define ASHVEIL_BENCH_REFERENCE_WIN32_FRAME_H_

#include <windows.h>

inline LRESULT CALLBACK EndOnDestroy(HWND window, UINT message, WPARAM w_param,
                                     LPARAM l_param) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w_param, l_param);
}

// The launcher's frame: fixed single border, title, system menu and close
// button, no minimise or maximise button, around an inner size in pixels.
// Returns null if the class or the window cannot be made.
inline HWND CreateFrame(HINSTANCE instance, const wchar_t* class_name,
                        const wchar_t* title, HBRUSH background, int width,
                        int height) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = EndOnDestroy;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = background;
  window_class.lpszClassName = class_name;
  if (RegisterClassW(&window_class) == 0) return nullptr;

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame = {0, 0, width, height};
  AdjustWindowRect(&frame, style, FALSE);
  return CreateWindowExW(0, class_name, title, style, CW_USEDEFAULT,
                         CW_USEDEFAULT, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, nullptr, instance,
                         nullptr);
}

#endif  // ASHVEIL_BENCH_REFERENCE_WIN32_FRAME_H_
