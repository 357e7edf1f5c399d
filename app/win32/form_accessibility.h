#ifndef ASHVEIL_APP_WIN32_CONTROL_ACCESSIBILITY_H_
#define ASHVEIL_APP_WIN32_CONTROL_ACCESSIBILITY_H_

// What a screen reader hears of each control of the form, and the ending
// that every control procedure of the window shares.

#include <windows.h>

#include "app/form.h"
#include "app/win32/control_hook.h"

namespace ashveil {

// Makes the accessible names of every control, once. Called under the
// guard of window creation, so that a failure shows as a run-time error
// rather than inside a window procedure at a screen reader's first
// question.
void PrepareAccessibleNames();

// What every hooked control of the window does with a message that its own
// hook procedure leaves: answers a screen reader's WM_GETOBJECT with the
// role and name of `hook.id`, draws a button's focus mark over what the
// system paints, and hands everything else to the system's own procedure.
LRESULT FinishControlMessage(const ControlHook& hook, HWND control,
                             UINT message, WPARAM wparam, LPARAM lparam);

// Hooks a control that keeps the system's behaviour and only says what it
// is (the buttons, the credit label); `hook` lives as long as the control.
void MakeAccessible(HWND control, ControlId id, ControlHook& hook);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_CONTROL_ACCESSIBILITY_H_
