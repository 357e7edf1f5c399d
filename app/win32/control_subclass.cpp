#include "app/win32/control_hook.h"

namespace ashveil {

namespace {

// The one window procedure of every hooked control: it finds the hook in
// the control's user data, which InstallHook sets before the control ever
// reaches this procedure.
LRESULT CALLBACK HookedProcedure(HWND control, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  const auto* hook = reinterpret_cast<const ControlHook*>(
      GetWindowLongPtrW(control, GWLP_USERDATA));
  return hook->procedure(*hook, control, message, wparam, lparam);
}

}  // namespace

void InstallHook(HWND control, ControlHook& hook) {
  SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&hook));
  // Swapping the procedure sends the control no message, so the first one
  // to reach HookedProcedure finds `original` set.
  hook.original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedProcedure)));
}

}  // namespace ashveil
