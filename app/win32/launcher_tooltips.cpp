// The window's tooltips: the reason a button cannot be used, shown while
// the pointer rests on it. They are made after the window's first paint
// (see ShowCentred), follow the pointer through the mouse messages the
// window relays to them, and come up below the window, where they cover
// none of its controls.
#include "app/win32/launcher_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "app/form.h"
#include "base/text_conversion.h"

namespace ashveil {

void LauncherWindow::UpdateToolRects() {
  if (tooltips_ == nullptr) return;
  for (const Control& control : kControls) {
    if (tooltip_texts_[static_cast<std::size_t>(control.id)].empty()) continue;
    TTTOOLINFOW tool = ToolInfo(control.id);
    SendMessageW(tooltips_, TTM_NEWTOOLRECTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
  }
}

void LauncherWindow::CreateToolTips() {
  tooltips_due_ = true;
  for (const Control& control : kControls) {
    if (!tooltip_texts_[static_cast<std::size_t>(control.id)].empty())
      AddTool(control.id);
  }
  if (tooltips_ == nullptr) return;
  // A pointer that came to rest on a tool before the tooltips were there
  // has moved for the last time: the tooltip hears of it now, and comes up
  // after its delay as for any pointer coming onto the tool.
  POINT pointer;
  if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == window_) {
    ScreenToClient(window_, &pointer);
    RelayToToolTips(WM_MOUSEMOVE, 0, MAKELPARAM(pointer.x, pointer.y));
  }
}

void LauncherWindow::RelayToToolTips(UINT message, WPARAM wparam,
                                     LPARAM lparam) {
  if (tooltips_ == nullptr) return;
  // What the tooltip control would see if it subclassed the window
  // (TTF_SUBCLASS), which would cost a window property's lookup on every
  // message of the window under Wine.
  MSG relayed = {};
  relayed.hwnd = window_;
  relayed.message = message;
  relayed.wParam = wparam;
  relayed.lParam = lparam;
  relayed.time = static_cast<DWORD>(GetMessageTime());
  const DWORD at = GetMessagePos();
  relayed.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  SendMessageW(tooltips_, TTM_RELAYEVENT, 0,
               reinterpret_cast<LPARAM>(&relayed));
}

void LauncherWindow::SetToolTip(ControlId id, const std::string& text) {
  tooltip_texts_[static_cast<std::size_t>(id)] = ToWide(text);
  if (tooltips_due_) AddTool(id);
}

void LauncherWindow::AddTool(ControlId id) {
  if (tooltips_ == nullptr) {
    tooltips_ = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    // A tooltip is a courtesy: without one the window works all the same.
    if (tooltips_ == nullptr) return;
  }
  const std::size_t index = static_cast<std::size_t>(id);
  // The tool is the control's rectangle in the window, not the control
  // itself: a disabled button gets no mouse messages, the window under it
  // does, and the window relays them to the tooltip (RelayToToolTips).
  TTTOOLINFOW tool = ToolInfo(id);
  tool.lpszText = tooltip_texts_[index].data();
  SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool LauncherWindow::PlaceToolTip() {
  // Below the window, where it covers none of the window's controls, or
  // above it where the screen ends first; along the screen's edge where
  // the window reaches it.
  RECT tip;
  RECT frame;
  if (!GetWindowRect(tooltips_, &tip) || !GetWindowRect(window_, &frame))
    return false;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST),
                       &monitor)) {
    return false;
  }
  const RECT& screen = monitor.rcWork;
  const int width = tip.right - tip.left;
  const int height = tip.bottom - tip.top;
  POINT pointer = {frame.left, frame.bottom};
  GetCursorPos(&pointer);
  const int gap = TwipsToPixels(60, dpi_);
  int top = frame.bottom + gap;
  if (top + height > screen.bottom) top = frame.top - gap - height;
  const int left = std::max<int>(
      screen.left, std::min<int>(pointer.x, screen.right - width));
  SetWindowPos(tooltips_, nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

TTTOOLINFOW LauncherWindow::ToolInfo(ControlId id) const {
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  // Clicks and moves pass through the tooltip to what lies below it.
  tool.uFlags = TTF_TRANSPARENT;
  tool.hwnd = window_;
  tool.uId = static_cast<UINT_PTR>(ControlWindowId(id));
  GetWindowRect(control(id), &tool.rect);
  MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&tool.rect),
                  2);
  return tool;
}

}  // namespace ashveil
