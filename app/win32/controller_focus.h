#ifndef ASHVEIL_APP_WIN32_CONTROLLER_FOCUS_H_
#define ASHVEIL_APP_WIN32_CONTROLLER_FOCUS_H_

#include <windows.h>

#include "app/game_controller.h"
#include "app/win32/xinput_reader.h"

namespace ashveil {

// The id of the window's timer that polls the controllers.
inline constexpr UINT_PTR kControllerTimerId = 1;

// Brings the game controllers to the window: while the window is the
// foreground window a timer reads XInput, and the portable
// ControllerNavigator says where the focus goes and when Space is pressed.
// Behind another window nothing wakes the launcher.
class ControllerFocus {
 public:
  // The window became active or the foreground window, or stopped being
  // either (WM_ACTIVATE, WM_ACTIVATEAPP).
  void OnActivate(HWND window, bool active);
  // WM_TIMER; true when `timer` is the controllers'.
  bool OnTimer(HWND window, UINT_PTR timer);

 private:
  void Poll(HWND window);
  void Stop(HWND window);
  void PerformStep(HWND window, const ControllerStep& step);
  void Move(HWND window, Direction direction);
  // Sends the focused button the start or the end of a Space press.
  void Space(HWND window, bool press);

  XInputReader reader_;
  ControllerNavigator navigator_;
  // The timer's period; 0 while it is not running.
  UINT interval_ = 0;
  // The next reading is taken as it stands (see
  // ControllerNavigator::StartFromHeldButtons).
  bool start_from_held_ = true;
  // The system has no XInput: the timer is never started again.
  bool unavailable_ = false;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_CONTROLLER_FOCUS_H_
