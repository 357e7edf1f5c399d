#include "app/win32/focus_mark.h"

#include <algorithm>

#include "app/win32/colour_ref.h"
#include "app/win32/form_accessibility.h"

namespace ashveil {

namespace {

void FillBand(HDC dc, const RECT& rect, int width, Rgb colour) {
  HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  if (brush == nullptr) return;
  // The strips overlap at the corners, which is harmless with one solid colour.
  const RECT sides[] = {
      {rect.left, rect.top, rect.right, rect.top + width},
      {rect.left, rect.bottom - width, rect.right, rect.bottom},
      {rect.left, rect.top, rect.left + width, rect.bottom},
      {rect.right - width, rect.top, rect.right, rect.bottom},
  };
  for (const RECT& side : sides) FillRect(dc, &side, brush);
  DeleteObject(brush);
}

LRESULT FocusMarkedButtonProc(const ControlSubclass& subclass, HWND button,
                              UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    // The system draws the button, and the launcher's focus mark goes
    // over it.
    const LRESULT result =
        CallOriginal(subclass, button, message, wparam, lparam);
    DrawButtonFocusMark(button);
    return result;
  }
  return AnswerGetObjectOrCallOriginal(subclass, button, message, wparam,
                                       lparam);
}

}  // namespace

bool ShowsFocusMark(HWND control) {
  return GetFocus() == control && !HidesFocusMarks(control);
}

bool HidesFocusMarks(HWND control) {
  return (SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

void DrawFocusRing(HDC dc, const RECT& rect, int dpi, Rgb inner, int widest) {
  FocusRingWidths widths = FocusRingAt(dpi);
  if (widths.outer + widths.inner > widest) {
    // An odd pixel goes to the outer band: a `widest` of 3 gives inner 1 and outer 2.
    widths.inner = std::max(1, widest / 2);
    widths.outer = std::max(1, widest - widths.inner);
  }
  FillBand(dc, rect, widths.outer, kFocusRingLight);
  const RECT inside = {rect.left + widths.outer, rect.top + widths.outer,
                       rect.right - widths.outer, rect.bottom - widths.outer};
  FillBand(dc, inside, widths.inner, inner);
}

void DrawButtonFocusMark(HWND button) {
  if (!ShowsFocusMark(button)) return;
  HDC dc = GetDC(button);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(button, &client);
  DrawFocusRing(dc, client, static_cast<int>(GetDpiForWindow(button)),
                kFocusRingDark, client.right);
  ReleaseDC(button, dc);
}

void DrawLineFocusMark(HWND line) {
  // The line shows it has the focus however it got it, as its caret does.
  if (GetFocus() != line) return;
  HDC dc = GetWindowDC(line);
  if (dc == nullptr) return;
  RECT window;
  RECT client;
  GetWindowRect(line, &window);
  GetClientRect(line, &client);
  MapWindowPoints(line, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // Over the frame only: the text inside is the line's to draw.
  const int frame = std::max(1, static_cast<int>(client.left - window.left));
  const RECT outline = {0, 0, window.right - window.left,
                        window.bottom - window.top};
  DrawFocusRing(dc, outline, static_cast<int>(GetDpiForWindow(line)),
                kFocusRingDark, frame);
  ReleaseDC(line, dc);
}

void MakeFocusMarkedButton(HWND button, ControlId id,
                           ControlSubclass& subclass) {
  subclass.procedure = FocusMarkedButtonProc;
  subclass.id = id;
  InstallSubclass(button, subclass);
}

}  // namespace ashveil
