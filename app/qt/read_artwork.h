#ifndef ASHVEIL_APP_QT_READ_ARTWORK_H_
#define ASHVEIL_APP_QT_READ_ARTWORK_H_

#include <QImage>
#include <QString>

namespace ashveil {

// Reads one of the window's own images from the resources. The format is
// named and Qt's guessing is turned off: to guess, Qt loads every image
// plugin installed (GIF, ICO, JPEG and the libraries behind them) and asks
// each whether it reads the file, which costs start-up time and memory for
// formats the window never uses. PNG and BMP are built into Qt itself.
QImage ReadArtwork(const QString& path, const char* format);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_READ_ARTWORK_H_
