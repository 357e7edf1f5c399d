#include "app/form.h"

namespace ashveil {

int TwipsToPixels(int twips, int dpi) {
  // Round half away from zero; the layout has no negative lengths.
  const long long scaled = static_cast<long long>(twips) * dpi;
  return static_cast<int>((scaled + kTwipsPerInch / 2) / kTwipsPerInch);
}

FocusRingWidths FocusRingAt(int dpi) {
  const int width = TwipsToPixels(kFocusRingTwips, dpi);
  return {(width + 1) / 2, width / 2};
}

PixelRect TwipsToPixels(const TwipsRect& rect, int dpi) {
  // Convert the edges, not the sizes, so that neighbouring controls stay
  // the same distance apart however the rounding falls.
  const int left = TwipsToPixels(rect.left, dpi);
  const int top = TwipsToPixels(rect.top, dpi);
  const int right = TwipsToPixels(rect.left + rect.width, dpi);
  const int bottom = TwipsToPixels(rect.top + rect.height, dpi);
  return {left, top, right - left, bottom - top};
}

}  // namespace ashveil
