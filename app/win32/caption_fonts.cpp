#include "app/win32/caption_fonts.h"

#include <string>

#include "app/win32/launcher_window.h"
#include "base/text_conversion.h"

namespace ashveil {

SIZE CaptionRoom(HWND button, int dpi) {
  RECT client = {};
  GetClientRect(button, &client);
  const int edge_x = GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
  const int edge_y = GetSystemMetricsForDpi(SM_CYEDGE, static_cast<UINT>(dpi));
  return SIZE{client.right - 4 * edge_x, client.bottom - 2 * edge_y};
}

void ButtonCaptionFonts::Fit(const std::array<HWND, kControls.size()>& controls,
                             HFONT font, int dpi, HDC dc) {
  // Without a font the buttons keep the system's; without a device context
  // nothing can be measured, and they keep the window's.
  if (font == nullptr || dc == nullptr) return;
  LOGFONTW face = {};
  const bool known = GetObjectW(font, sizeof face, &face) == sizeof face;
  for (const Control& control : kControls) {
    if (control.kind != ControlKind::kButton) continue;
    const int index = static_cast<int>(control.id);
    HWND button = controls[index];
    const std::wstring text = ToWide(control.text);
    const SIZE room = CaptionRoom(button, dpi);
    HFONT fitting = nullptr;
    // Where the caption fits, as at the usual sizes of the message font,
    // the button keeps the window's font: no font of its own is made.
    if (known && !FitsOnOneLine(dc, font, text, room)) {
      fitting = CreateFittingFont(dc, face, text, room);
    }
    if (fitting != nullptr) {
      // The button lets go of its old size before that is deleted.
      SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(fitting), TRUE);
    }
    fonts_[index].Reset(fitting);
  }
}

void ShowStartOfLine(HWND line) {
  SendMessageW(line, EM_SETSEL, 0, 0);
  SendMessageW(line, EM_SCROLLCARET, 0, 0);
}

}  // namespace ashveil
