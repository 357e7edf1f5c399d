/*
 * Turns the form's rectangles, colours and UTF-8 text into Qt values.
 */
#include "app/qt/to_qt.h"

namespace ashveil {

QRect ToQt(const TwipsRect& twips) {
  const PixelRect pixels = TwipsToPixels(twips, kReferenceDpi);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

QColor ToQt(Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

QString ToQt(std::string_view utf8) {
  // Passing the length spares the view a terminating null.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace ashveil
