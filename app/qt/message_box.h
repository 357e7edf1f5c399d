#ifndef ASHVEIL_APP_QT_MESSAGE_BOX_H_
#define ASHVEIL_APP_QT_MESSAGE_BOX_H_

#include <QMessageBox>

namespace ashveil {

// Qt's message box, made tall enough for its whole text at every scale.
//
// QMessageBox gives itself a fixed size: a width from its text, and the
// height its layout needs at that width. On a screen whose pixel ratio is
// not a whole number (QT_SCALE_FACTOR=1.75, Xft.dpi 168) Qt converts that
// size to device pixels and back, and the window it gets can be a layout
// pixel narrower or lower than the one it asked for (500 by 142 asked, 499
// by 142 got at 1.75; 142 high asked, 141 got at 1.5). The label is then
// laid out a pixel narrower than it was measured at: where a line of the
// text only just fitted, it wraps once more, the label is a line short,
// and the last line, which is often the command the player is to run,
// is not drawn at all.
//
// This box leaves room for that pixel: at such a ratio it takes the height
// its layout needs one pixel narrower, and one pixel more. At a whole
// ratio nothing is lost and the box is Qt's own to the pixel.
class WholeTextMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Makes the box as tall as its text needs in the window it will get.
  void LeaveRoomForRounding();
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_MESSAGE_BOX_H_
