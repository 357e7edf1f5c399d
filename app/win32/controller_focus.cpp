#include "app/win32/controller_focus.h"

#include <chrono>
#include <optional>

#include "app/focus_navigation.h"
#include "app/form.h"
#include "app/win32/launcher_window.h"

namespace ashveil {

namespace {

// Read this often while a controller is connected: a reading per frame of
// a 60 Hz screen, well under the repeat's 100 ms...
constexpr UINT kConnectedInterval = 16;
// ...and once a second while none is, to notice one being plugged in.
constexpr UINT kIdleInterval = 1000;

// The form's control that `window` realises, if it is one of the window's
// own controls.
std::optional<ControlId> ControlOfWindow(HWND form, HWND window) {
  if (window == nullptr || GetParent(window) != form) return std::nullopt;
  const int index = GetDlgCtrlID(window) - kFirstControlWindowId;
  if (index < 0 || index >= static_cast<int>(kControls.size())) {
    return std::nullopt;
  }
  return kControls[static_cast<std::size_t>(index)].id;
}

}  // namespace

void ControllerFocus::OnActivate(HWND window, bool active) {
  if (!active) {
    Stop(window);
    return;
  }
  // The first reading comes with the first tick, after the window has
  // painted: the timer's message is the last the system hands out.
  if (interval_ == 0 && !unavailable_) {
    start_from_held_ = true;
    interval_ = kConnectedInterval;
    SetTimer(window, kControllerTimerId, interval_, nullptr);
  }
}

bool ControllerFocus::OnTimer(HWND window, UINT_PTR timer) {
  if (timer != kControllerTimerId) return false;
  Poll(window);
  return true;
}

void ControllerFocus::Stop(HWND window) {
  if (interval_ == 0) return;
  KillTimer(window, kControllerTimerId);
  interval_ = 0;
}

void ControllerFocus::Poll(HWND window) {
  // The timer runs only while the window is in front; a change of the
  // foreground window that passed it by ends it here.
  if (GetForegroundWindow() != window) {
    Stop(window);
    return;
  }
  if (!reader_.Available()) {
    unavailable_ = true;
    Stop(window);
    return;
  }
  const XInputReader::Reading reading = reader_.Read();
  if (start_from_held_ || reading.controllers_changed) {
    // A press cut short: the button, which holds the mouse capture while
    // Space holds it down, lets go of it and comes up without a click.
    if (navigator_.StartFromHeldButtons(reading.buttons)) ReleaseCapture();
    start_from_held_ = false;
  } else {
    PerformStep(window,
                navigator_.Update(reading.buttons,
                                  std::chrono::milliseconds(GetTickCount64())));
  }
  const UINT interval =
      reading.any_connected ? kConnectedInterval : kIdleInterval;
  if (interval_ != 0 && interval != interval_) {
    interval_ = interval;
    SetTimer(window, kControllerTimerId, interval_, nullptr);
  }
}

void ControllerFocus::PerformStep(HWND window, const ControllerStep& step) {
  // The focus marks show from now on, as IsDialogMessage shows them at the
  // first key.
  if (step.input) {
    SendMessageW(window, WM_CHANGEUISTATE,
                 MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
  if (step.south_released) Space(window, false);
  if (step.move) Move(window, *step.move);
  if (step.south_pressed) Space(window, true);
}

void ControllerFocus::Move(HWND window, Direction direction) {
  const std::optional<ControlId> from = ControlOfWindow(window, GetFocus());
  if (!from) return;
  EnabledControls enabled = {};
  for (const Control& control : kControls) {
    enabled[static_cast<std::size_t>(control.id)] =
        !TakesFocus(control) ||
        IsWindowEnabled(GetDlgItem(window, ControlWindowId(control.id)));
  }
  const ControlId to = FocusInDirection(*from, direction, enabled);
  if (to == *from) return;
  HWND target = GetDlgItem(window, ControlWindowId(to));
  SetFocus(target);
  // The line's text is selected, as when Tab brings the focus there.
  if (GetControl(to).kind == ControlKind::kTextBox) {
    SendMessageW(target, EM_SETSEL, 0, -1);
  }
}

void ControllerFocus::Space(HWND window, bool press) {
  HWND focus = GetFocus();
  const std::optional<ControlId> id = ControlOfWindow(window, focus);
  // Space on the banner or in the line would do nothing, or type a blank.
  if (!id || GetControl(*id).kind != ControlKind::kButton) return;
  // The key's scan code, and for its release the bits of a key going up.
  const LPARAM scan =
      static_cast<LPARAM>(MapVirtualKeyW(VK_SPACE, MAPVK_VK_TO_VSC)) << 16;
  SendMessageW(focus, press ? WM_KEYDOWN : WM_KEYUP, VK_SPACE,
               press ? (scan | 1) : (scan | 1 | (LPARAM{3} << 30)));
}

}  // namespace ashveil
