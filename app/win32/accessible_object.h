#ifndef ASHVEIL_APP_WIN32_ACCESSIBLE_OBJECT_H_
#define ASHVEIL_APP_WIN32_ACCESSIBLE_OBJECT_H_

// The accessible object that a screen reader is handed for a window: the
// system's standard one, with facts of ours laid over it by an IAccessible
// of our own that hands every other question on. Which facts each control
// of the form has is form_accessibility.h's to say.

#include <windows.h>

namespace ashveil {

// What a screen reader is to say about a control where the system's own
// accessible object would say something else: a role (0 keeps the
// system's), a name and a description (null keeps the system's). The texts
// must live as long as the process: a reader may hold the object after the
// window has gone.
struct AccessibleFacts {
  long role = 0;
  const wchar_t* name = nullptr;
  const wchar_t* description = nullptr;
};

// Answers WM_GETOBJECT for `control`: for its client object, the system's
// standard accessible object with `facts` laid over it; for anything else,
// or when the accessibility libraries cannot be had, 0, which lets the
// system answer on its own.
LRESULT AnswerGetObject(HWND control, WPARAM wparam, LPARAM lparam,
                        const AccessibleFacts& facts);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_ACCESSIBLE_OBJECT_H_
