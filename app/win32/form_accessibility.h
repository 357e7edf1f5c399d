#ifndef ASHVEIL_APP_WIN32_FORM_ACCESSIBILITY_H_
#define ASHVEIL_APP_WIN32_FORM_ACCESSIBILITY_H_

// What a screen reader hears of each control of the form, taken from the
// form table, and where a subclassed control's WM_GETOBJECT goes: to the
// accessible object of accessible_object.h, with that control's facts.

#include <windows.h>

#include "app/form.h"
#include "app/win32/control_subclass.h"

namespace ashveil {

// Makes the accessible names of every control, once. Called under the
// guard of window creation, so that a failure shows as a run-time error
// rather than inside a window procedure at a screen reader's first
// question.
void PrepareAccessibleNames();

// The last step of every subclassed control's procedure, for a message
// that the procedure leaves: answers a screen reader's WM_GETOBJECT with
// the role and name of `subclass.id`, and hands everything else to the
// system's own procedure.
LRESULT AnswerGetObjectOrCallOriginal(const ControlSubclass& subclass,
                                      HWND control, UINT message, WPARAM wparam,
                                      LPARAM lparam);

// Subclasses a control that keeps the system's behaviour and only says
// what it is (the credit label); `subclass` lives as long as the control.
void MakeAccessible(HWND control, ControlId id, ControlSubclass& subclass);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_FORM_ACCESSIBILITY_H_
