#include "app/win32/control_subclass.h"

namespace ashveil {

namespace {

// The one window procedure of every subclassed control: it finds the
// subclass in the control's user data, which InstallSubclass sets before
// the control ever reaches this procedure.
LRESULT CALLBACK SubclassedControlProc(HWND control, UINT message,
                                       WPARAM wparam, LPARAM lparam) {
  const auto* subclass = reinterpret_cast<const ControlSubclass*>(
      GetWindowLongPtrW(control, GWLP_USERDATA));
  return subclass->procedure(*subclass, control, message, wparam, lparam);
}

}  // namespace

void InstallSubclass(HWND control, ControlSubclass& subclass) {
  SetWindowLongPtrW(control, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(&subclass));
  // Swapping the procedure sends the control no message, so the first one
  // to reach SubclassedControlProc finds `original` set.
  subclass.original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(&SubclassedControlProc)));
}

}  // namespace ashveil
