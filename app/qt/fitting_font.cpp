#include "app/qt/fitting_font.h"

#include <QFontMetricsF>
#include <QLabel>

namespace ashveil {

QFont FittingFont(const QLabel& label) {
  QFont font = label.font();
  const QRectF room = label.contentsRect();
  const QString text = label.text();
  const auto fits = [&] {
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(text) <= room.width() &&
           metrics.height() <= room.height();
  };
  // A desktop may give its font in points or in pixels; it is made smaller
  // in the unit it came in, in steps small enough to keep it as large as
  // it can be. The floor is 6 pixels in either unit: a floor in points
  // would stop too early at 192 dpi without layout scaling, where the
  // credit needs a font of less than 4 pt (11 pixels).
  const qreal pixels_per_point = label.logicalDpiY() / 72.0;
  if (font.pointSizeF() > 0) {
    while (!fits() && font.pointSizeF() * pixels_per_point > 6.0) {
      font.setPointSizeF(font.pointSizeF() - 0.25);
    }
  } else {
    while (!fits() && font.pixelSize() > 6) {
      font.setPixelSize(font.pixelSize() - 1);
    }
  }
  return font;
}

}  // namespace ashveil
