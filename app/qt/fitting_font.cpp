/*
 * Shrinks a font by trying sizes against a caller's test, which for a label compares the text's
 * measured width and height with its contents rectangle.
 */
#include "app/qt/fitting_font.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

#include "app/fitting_size.h"

namespace ashveil {

namespace {

// The floor is 6 pixels in either unit: a floor in points would stop too
// early at 192 dpi without layout scaling, where the credit needs a font of
// less than 4 pt (11 pixels).
constexpr qreal kSmallestPixels = 6.0;

}  // namespace

QFont LargestFontThatFits(const QFont& font, qreal logical_dpi,
                          const std::function<bool(const QFont&)>& fits) {
  if (fits(font)) return font;
  QFont candidate = font;
  // Qt gives -1 here for a font sized in pixels, which takes the other branch.
  if (font.pointSizeF() > 0) {
    const qreal pixels_per_point = logical_dpi / 72.0;
    // The bounds are whole quarter points: at 144 dpi a 10 pt font gives 40 and 12, the latter
    // being 3 pt or 6 pixels.
    const int largest = static_cast<int>(std::floor(font.pointSizeF() * 4));
    const int smallest =
        static_cast<int>(std::ceil(kSmallestPixels / pixels_per_point * 4));
    // The test changes candidate at every probe, so the size found is set once more at the end.
    candidate.setPointSizeF(LargestSizeThatFits(largest, smallest,
                                                [&](int quarters) {
                                                  candidate.setPointSizeF(
                                                      quarters / 4.0);
                                                  return fits(candidate);
                                                }) /
                            4.0);
  } else {
    candidate.setPixelSize(LargestSizeThatFits(
        font.pixelSize(), static_cast<int>(kSmallestPixels), [&](int pixels) {
          candidate.setPixelSize(pixels);
          return fits(candidate);
        }));
  }
  return candidate;
}

// The label needs its geometry, text and font before this call; the text is measured as one line
// even if the label wraps.
QFont FittingFont(const QLabel& label) {
  const QRectF room = label.contentsRect();
  const QString text = label.text();
  return LargestFontThatFits(
      label.font(), label.logicalDpiY(), [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        return metrics.horizontalAdvance(text) <= room.width() &&
               metrics.height() <= room.height();
      });
}

}  // namespace ashveil
