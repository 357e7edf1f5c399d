#ifndef ASHVEIL_BENCH_REFERENCE_LAUNCHER_FRAME_H_
#define ASHVEIL_BENCH_REFERENCE_LAUNCHER_FRAME_H_

// What the Qt reference programs take over from the launcher's window, so
// that the window manager treats their windows and the launcher's alike
// and their backing stores are the same size: the window flags, the inner
// size, and the layout's rectangles.

#include <QRect>
#include <QString>
#include <QWidget>

#include "app/form.h"

namespace ashveil::reference {

inline QRect ToQt(const TwipsRect& twips) {
  const PixelRect pixels = TwipsToPixels(twips, kReferenceDpi);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

// A top-level window with the launcher's flags and inner size, titled
// `title`; not shown yet.
inline void FrameLikeTheLauncher(QWidget& window, const QString& title) {
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  window.setWindowTitle(title);
  window.setFixedSize(
      ToQt(TwipsRect{0, 0, kForm1.inner_width, kForm1.inner_height}).size());
}

}  // namespace ashveil::reference

#endif  // ASHVEIL_BENCH_REFERENCE_LAUNCHER_FRAME_H_
