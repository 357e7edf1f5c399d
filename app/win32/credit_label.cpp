// The credit label in the banner's top-right corner: white letters
// straight on the banner, on one line, in the largest size of the
// user-interface font that fits its rectangle. The buttons' captions are
// measured the same way (caption_fonts.cpp).
#include "app/win32/launcher_window.h"

#include <cstdlib>
#include <string>

#include "app/fitting_size.h"
#include "app/form.h"
#include "app/win32/colour_ref.h"
#include "base/text_conversion.h"

namespace ashveil {

bool FitsOnOneLine(HDC dc, HFONT font, std::wstring_view text, SIZE box) {
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT needed = {0, 0, 0, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &needed,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  return needed.right <= box.cx && needed.bottom <= box.cy;
}

HFONT CreateFittingFont(HDC dc, const LOGFONTW& font, std::wstring_view text,
                        SIZE box) {
  // From the system's own size down: the text never grows past the font
  // of the rest of the window, and shrinks only as far as it must.
  LOGFONTW candidate = font;
  const auto at = [&](int height) {
    candidate.lfHeight = font.lfHeight < 0 ? -height : height;
    return CreateFontIndirectW(&candidate);
  };
  const int height =
      LargestSizeThatFits(std::abs(font.lfHeight), 1, [&](int size) {
        HFONT trial = at(size);
        const bool fits =
            trial != nullptr && FitsOnOneLine(dc, trial, text, box);
        if (trial != nullptr) DeleteObject(trial);
        return fits;
      });
  return at(height);
}

void LauncherWindow::FitLabelFont(HDC dc) {
  HWND label = control(ControlId::kLabel1);
  // Without a font the label keeps the system's; without a device context
  // nothing can be measured, and it keeps the window's.
  if (font_.get() == nullptr || dc == nullptr) return;
  RECT box;
  GetClientRect(label, &box);
  const SIZE room = {box.right, box.bottom};
  const std::wstring text = ToWide(GetControl(ControlId::kLabel1).text);
  // Where the text fits in the window's font, as on the usual screens, the
  // label keeps that font, which it was given with every other control:
  // no font of its own is made at start.
  const bool fits = FitsOnOneLine(dc, font_.get(), text, room);
  HFONT fitting = nullptr;
  LOGFONTW font = {};
  if (!fits && GetObjectW(font_.get(), sizeof font, &font) == sizeof font) {
    fitting = CreateFittingFont(dc, font, text, room);
  }
  if (fits) {
    // A size of its own from an earlier density is no longer held by the
    // label, which has the window's new font (see LayOut).
    label_font_.Reset();
    return;
  }
  if (fitting == nullptr) return;
  // The label lets go of its old font before that font is deleted.
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(fitting), TRUE);
  label_font_.Reset(fitting);
}

LRESULT LauncherWindow::OnCtlColorStatic(HDC dc, HWND control) {
  if (control == this->control(ControlId::kLabel1)) {
    // White letters and no background of its own: the banner, painted
    // first by the box below, shows around and between them.
    SetTextColor(dc, ToColorRef(kCreditTextColour));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  return DefWindowProcW(window_, WM_CTLCOLORSTATIC,
                        reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(control));
}

}  // namespace ashveil
