#ifndef ASHVEIL_APP_QT_BANNER_BOX_H_
#define ASHVEIL_APP_QT_BANNER_BOX_H_

#include <QImage>
#include <QWidget>

namespace ashveil {

// The banner box: draws the banner at its top-left corner on the desktop's
// menu-text colour, and a focus mark when the keyboard has brought the
// focus to it. The banner fills 380 by 100 of the layout at every density:
// at 1 it is the bitmap, one image pixel to one screen pixel; on a denser
// screen it is the render of the banner drawn for it (see app/banner.h).
class BannerBox : public QWidget {
 public:
  explicit BannerBox(QWidget* parent);

  // Shows the focus mark while the box has the focus, as when the
  // keyboard brought it there.
  void ShowFocusMark();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The banner for a screen of `ratio` real pixels per layout pixel.
  QImage Picture(qreal ratio) const;

  QImage banner_;
  // What the last paint drew, kept until the box moves to a screen of
  // another density: a render is read and scaled only when one needs it.
  QImage picture_;
  bool keyboard_focus_ = false;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_BANNER_BOX_H_
