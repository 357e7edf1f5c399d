#ifndef ASHVEIL_APP_WIN32_FOCUS_MARK_H_
#define ASHVEIL_APP_WIN32_FOCUS_MARK_H_

#include <windows.h>

#include "app/form.h"
#include "app/win32/control_subclass.h"

namespace ashveil {

// Whether `control` shows where the keyboard focus is: it has the focus,
// and its window does not hide focus marks, as Windows hides them until
// the keyboard is first used (the keyboard-cues convention).
bool ShowsFocusMark(HWND control);

// Whether `control`'s window hides focus marks for now.
bool HidesFocusMarks(HWND control);

// The focus mark (see kFocusRingTwips) along the inside of `rect` on `dc`,
// at `dpi`, at most `widest` pixels wide; `inner` is the colour of its
// inner half.
void DrawFocusRing(HDC dc, const RECT& rect, int dpi, Rgb inner, int widest);

// The mark of a button or of the parameter line, drawn after the system
// has drawn the control: along the button's edge, or over the parameter
// line's frame.
void DrawButtonFocusMark(HWND button);
void DrawLineFocusMark(HWND line);

// Subclasses a push button so that the launcher's focus mark is drawn over
// what the system paints; a screen reader hears it as any other control
// (see form_accessibility.h). `subclass` lives as long as the button.
void MakeFocusMarkedButton(HWND button, ControlId id,
                           ControlSubclass& subclass);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_FOCUS_MARK_H_
