#ifndef ASHVEIL_APP_QT_FOCUS_RING_H_
#define ASHVEIL_APP_QT_FOCUS_RING_H_

#include <QColor>
#include <QRect>

class QPainter;

namespace ashveil {

// The focus mark (see kFocusRingTwips) along the inside of `rect`, in the
// layout's pixels; `inner` is the colour of its inner half. Drawn without
// smoothing, so that every pixel of it is one of its two colours.
void DrawFocusRing(QPainter& painter, const QRect& rect, const QColor& inner);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_FOCUS_RING_H_
