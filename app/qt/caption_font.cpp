#include "app/qt/caption_font.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/qt/fitting_font.h"

namespace ashveil {

namespace {

QStyleOptionButton OptionOf(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.features = QStyleOptionButton::None;
  if (button.autoDefault())
    option.features |= QStyleOptionButton::AutoDefaultButton;
  option.text = button.text();
  return option;
}

// Whether the ink of `text` in `font`, placed as the styles place a
// button's caption (its line centred in the contents rectangle), lies in
// `room`. The ink, not the line: a line's height holds room above the
// capitals and below the descenders that a caption needs no pixel of, and
// the styles clip the caption at the contents rectangle, not at its line.
bool InkFits(const QFont& font, const QPushButton& button, const QString& text,
             const QRectF& room) {
  const QFontMetricsF metrics(font, &button);
  const QRectF ink = metrics.tightBoundingRect(text);
  const qreal advance = metrics.horizontalAdvance(text);
  const QPointF centre = room.center();
  const qreal left = centre.x() - advance / 2;
  const qreal baseline = centre.y() - metrics.height() / 2 + metrics.ascent();
  const QRectF placed = ink.translated(left, baseline);
  return advance <= room.width() && placed.left() >= room.left() &&
         placed.right() <= room.right() && placed.top() >= room.top() &&
         placed.bottom() <= room.bottom();
}

}  // namespace

QRectF CaptionRoom(const QPushButton& button) {
  const QStyleOptionButton option = OptionOf(button);
  QStyle* style = button.style();
  const QRect contents =
      style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  // The style asks this much around a caption when it sizes a button for
  // one (QStyle::CT_PushButton): half of it on each side.
  const qreal margin =
      style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) / 2.0;
  return QRectF(contents).adjusted(margin, margin, -margin, -margin);
}

QFont CaptionFont(const QPushButton& button) {
  const QString text = button.text();
  if (text.isEmpty()) return button.font();
  const QRectF room = CaptionRoom(button);
  return LargestFontThatFits(
      button.font(), button.logicalDpiY(),
      [&](const QFont& font) { return InkFits(font, button, text, room); });
}

void FitCaption(QPushButton& button) {
  const QFont font = CaptionFont(button);
  if (font != button.font()) button.setFont(font);
}

void ShowStartOfLine(QLineEdit& line) { line.setCursorPosition(0); }

}  // namespace ashveil
