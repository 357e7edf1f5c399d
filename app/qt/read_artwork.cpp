/*
 * Decodes one image strictly as `format`; a failed read gives a null QImage.
 */
#include "app/qt/read_artwork.h"

#include <QImageReader>

namespace ashveil {

QImage ReadArtwork(const QString& path, const char* format) {
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace ashveil
