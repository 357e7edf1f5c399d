#ifndef ASHVEIL_APP_QT_CAPTION_FONT_H_
#define ASHVEIL_APP_QT_CAPTION_FONT_H_

#include <QFont>
#include <QRectF>

class QLineEdit;
class QPushButton;

namespace ashveil {

// The room a push button leaves its caption: its contents rectangle as the
// button's style lays it out (inside the frame), less the style's own
// margin around a caption on each side, in the layout's pixels.
QRectF CaptionRoom(const QPushButton& button);

// The font `button` draws its caption in: its own, the desktop's, where the
// caption's ink fits in CaptionRoom, and otherwise the same family at the
// largest size at which it does.
QFont CaptionFont(const QPushButton& button);

// Gives `button` CaptionFont where that is not its own font; a button whose
// caption fits keeps the desktop's font untouched, and so looks as it
// always did.
void FitCaption(QPushButton& button);

// Shows the start of the parameter line, whatever the font: a line wider
// than its box would otherwise show its end, where Qt puts the cursor.
void ShowStartOfLine(QLineEdit& line);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_CAPTION_FONT_H_
