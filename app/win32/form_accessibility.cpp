#include "app/win32/form_accessibility.h"

#include <oleacc.h>

#include <array>
#include <string>

#include "app/win32/accessible_object.h"
#include "base/text_conversion.h"

namespace ashveil {

namespace {

// The names, as the accessible objects hand them out. They live as long as
// the process, since a reader may hold an object longer than the window
// lives.
const std::array<std::wstring, kControls.size()>& AccessibleNames() {
  static const std::array<std::wstring, kControls.size()> names = [] {
    std::array<std::wstring, kControls.size()> wide;
    for (const Control& control : kControls) {
      wide[static_cast<std::size_t>(control.id)] =
          ToWide(control.accessible_name);
    }
    return wide;
  }();
  return names;
}

// What a screen reader says of `id` where the system's own object says
// something else: the banner is an image, and a control without a caption
// of its own is called by the form's accessible name.
long RoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPictureBox:
      return ROLE_SYSTEM_GRAPHIC;
    case ControlKind::kLabel:
      return ROLE_SYSTEM_STATICTEXT;
    case ControlKind::kTextBox:
      return ROLE_SYSTEM_TEXT;
    case ControlKind::kButton:
      return ROLE_SYSTEM_PUSHBUTTON;
  }
  return 0;
}

AccessibleFacts AccessibleFactsOf(ControlId id) {
  AccessibleFacts facts;
  facts.role = RoleOf(GetControl(id).kind);
  const std::wstring& name = AccessibleNames()[static_cast<std::size_t>(id)];
  if (!name.empty()) facts.name = name.c_str();
  return facts;
}

}  // namespace

void PrepareAccessibleNames() { AccessibleNames(); }

LRESULT AnswerGetObjectOrCallOriginal(const ControlSubclass& subclass,
                                      HWND control, UINT message, WPARAM wparam,
                                      LPARAM lparam) {
  if (message == WM_GETOBJECT) {
    if (const LRESULT answer = AnswerGetObject(
            control, wparam, lparam, AccessibleFactsOf(subclass.id))) {
      return answer;
    }
  }
  // The subclass stays until the control's last message, WM_NCDESTROY,
  // which goes on to the control's own procedure like any other: the
  // subclass lives as long as the control, so nothing needs undoing.
  return CallOriginal(subclass, control, message, wparam, lparam);
}

void MakeAccessible(HWND control, ControlId id, ControlSubclass& subclass) {
  subclass.procedure = AnswerGetObjectOrCallOriginal;
  subclass.id = id;
  InstallSubclass(control, subclass);
}

}  // namespace ashveil
