#ifndef ASHVEIL_APP_WIN32_CONTROL_SUBCLASS_H_
#define ASHVEIL_APP_WIN32_CONTROL_SUBCLASS_H_

// Subclassing: a window procedure of ours in front of a system control's
// own, for the few controls of the launcher's window that do more than the
// system's.
//
// The subclass is kept beside the control, in its GWLP_USERDATA, which
// every message reads within the process. SetWindowSubclass would do the
// same with a window property, and under Wine every GetProp is a round
// trip to the server: one more for every message to every such control.

#include <windows.h>

#include "app/form.h"

namespace ashveil {

struct ControlSubclass;

// Our procedure of a subclassed control. What it leaves to the system it
// hands on with CallOriginal.
using SubclassProcedure = LRESULT (*)(const ControlSubclass& subclass,
                                      HWND control, UINT message, WPARAM wparam,
                                      LPARAM lparam);

struct ControlSubclass {
  SubclassProcedure procedure = nullptr;
  // The control's own procedure, as it was before the subclass.
  WNDPROC original = nullptr;
  // The form's control the window realises.
  ControlId id = ControlId::kPicture1;
  // Whatever else `procedure` needs; null when it needs nothing.
  void* context = nullptr;
};

// Puts `subclass.procedure` in front of `control`'s own procedure and
// keeps that one in `subclass.original`. `subclass` is read by every
// message, up to and including WM_NCDESTROY: it must live as long as the
// control.
void InstallSubclass(HWND control, ControlSubclass& subclass);

// The control's own procedure, with a message that the subclass leaves or
// changes.
inline LRESULT CallOriginal(const ControlSubclass& subclass, HWND control,
                            UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(subclass.original, control, message, wparam, lparam);
}

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_CONTROL_SUBCLASS_H_
