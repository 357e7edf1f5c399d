#ifndef ASHVEIL_APP_WIN32_CAPTION_FONTS_H_
#define ASHVEIL_APP_WIN32_CAPTION_FONTS_H_

#include <windows.h>

#include <array>

#include "app/form.h"
#include "app/win32/gdi_object.h"

namespace ashveil {

// The room a push button leaves its caption, in pixels at `dpi`: its
// client area less the button's edge all round, and across less the focus
// rectangle and a gap of the same width inside the edge as well, so that a
// caption never touches the frame.
SIZE CaptionRoom(HWND button, int dpi);

// The buttons' own sizes of the user-interface font. Every control is
// given the system's message font, which "Make text bigger" enlarges while
// the buttons keep the layout's rectangles; a caption that no longer fits
// its button in that font is drawn in the same face at the largest size
// at which it does.
class ButtonCaptionFonts {
 public:
  // Fits the caption of every button of `controls`, which have just been
  // given `font`, the window's font at `dpi`, measuring on `dc`, a device
  // context of the window the buttons are in: a button whose caption fits
  // keeps it, and a size of its own from an earlier font or density is
  // let go once the button no longer holds it.
  void Fit(const std::array<HWND, kControls.size()>& controls, HFONT font,
           int dpi, HDC dc);

 private:
  std::array<GdiObject<HFONT>, kControls.size()> fonts_;
};

// Shows the start of the parameter line `line`, whatever the font: Wine
// puts the caret behind the text a window is created with, and a line
// wider than its box then shows its end.
void ShowStartOfLine(HWND line);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_CAPTION_FONTS_H_
