#ifndef ASHVEIL_APP_WIN32_CONTROL_ACCESSIBILITY_H_
#define ASHVEIL_APP_WIN32_CONTROL_ACCESSIBILITY_H_

// What a screen reader hears of each control of the form, and the ending
// that every control procedure of the window shares.

#include <windows.h>
#include <commctrl.h>

#include "app/form.h"

namespace ashveil {

// Makes the accessible names of every control, once. Called under the
// guard of window creation, so that a failure shows as a run-time error
// rather than inside a window procedure at a screen reader's first
// question.
void PrepareAccessibleNames();

// What every subclassed control of the window does with a message that its
// own procedure `procedure` leaves: answers a screen reader's WM_GETOBJECT
// with the role and name of `id`, draws a button's focus mark over what the
// system paints, lets go of the subclass when the control goes, and hands
// everything else to the system's own procedure.
LRESULT FinishControlMessage(HWND control, UINT message, WPARAM wparam,
                             LPARAM lparam, ControlId id,
                             SUBCLASSPROC procedure);

// Subclasses a control that keeps the system's behaviour and only says what
// it is (the buttons, the credit label).
void MakeAccessible(HWND control, ControlId id);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_CONTROL_ACCESSIBILITY_H_
