/*
 * Paints a two-colour frame as two nested bands of four filled strips each, leaving the middle of
 * the rectangle untouched.
 */
#include "app/qt/focus_ring.h"

#include <QPainter>

#include "app/form.h"
#include "app/qt/to_qt.h"

namespace ashveil {

void DrawFocusRing(QPainter& painter, const QRect& rect, const QColor& inner) {
  const FocusRingWidths widths = FocusRingAt(kReferenceDpi);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const auto band = [&](const QRect& edge, int width, const QColor& colour) {
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width(), width),
                     colour);
    // QRect's bottom() is top + height - 1, hence the + 1: with top 0, height 20 and width 2 the
    // strip covers rows 18 and 19.
    painter.fillRect(
        QRect(edge.left(), edge.bottom() - width + 1, edge.width(), width),
        colour);
    painter.fillRect(QRect(edge.left(), edge.top(), width, edge.height()),
                     colour);
    painter.fillRect(
        QRect(edge.right() - width + 1, edge.top(), width, edge.height()),
        colour);
  };
  band(rect, widths.outer, ToQt(kFocusRingLight));
  // Moved in by the outer width on each side, so the bands touch without overlapping.
  band(rect.adjusted(widths.outer, widths.outer, -widths.outer, -widths.outer),
       widths.inner, inner);
  painter.restore();
}

}  // namespace ashveil
