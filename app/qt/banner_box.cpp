#include "app/qt/banner_box.h"

#include <QFocusEvent>
#include <QPainter>

#include <string_view>

#include "app/banner.h"
#include "app/form.h"
#include "app/qt/focus_ring.h"
#include "app/qt/read_artwork.h"
#include "app/qt/to_qt.h"

namespace ashveil {

BannerBox::BannerBox(QWidget* parent)
    : QWidget(parent),
      banner_(ReadArtwork(QStringLiteral(":/ashveil/banner.bmp"), "bmp")) {
  // The box takes the focus in its turn, like any control with a tab
  // index, but reacts to no key.
  setFocusPolicy(Qt::StrongFocus);
}

QImage BannerBox::Picture(qreal ratio) const {
  const BannerChoice choice = ChooseBanner(ratio);
  QImage image = banner_;
  if (choice.render->percent != 100) {
    const std::string_view name = choice.render->resource_name;
    const QImage render =
        ReadArtwork(QStringLiteral(":/ashveil/") + ToQt(name), "png");
    // Should a render not read, the bitmap made larger still fills the
    // box.
    if (!render.isNull()) image = render;
  }
  if (image.size() != QSize(choice.width, choice.height)) {
    image = image.scaled(choice.width, choice.height, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  // Telling the image the screen's pixel ratio makes it 380 by 100 in the
  // layout, one of its pixels to one real pixel.
  image.setDevicePixelRatio(ratio);
  return image;
}

void BannerBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // What the banner leaves free shows the menu-text colour (black in the
  // usual schemes); Qt's nearest equivalent is the palette's window text.
  painter.fillRect(rect(), palette().color(QPalette::WindowText));
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull() || picture_.devicePixelRatio() != ratio) {
    picture_ = Picture(ratio);
  }
  painter.drawImage(QPoint(0, 0), picture_);
  if (keyboard_focus_ && hasFocus()) {
    // A player moving through the window with Tab must see where the
    // focus is. The mark lies along the box's edge, where it hides no part
    // of the credit, light all through against the dark picture.
    DrawFocusRing(painter, rect(), ToQt(kFocusRingLight));
  }
}

void BannerBox::focusInEvent(QFocusEvent* event) {
  // Only the keyboard shows the mark: the focus that the window gives the
  // box when it opens leaves the banner as drawn.
  keyboard_focus_ = event->reason() == Qt::TabFocusReason ||
                    event->reason() == Qt::BacktabFocusReason;
  update();
  QWidget::focusInEvent(event);
}

void BannerBox::ShowFocusMark() {
  keyboard_focus_ = hasFocus();
  update();
}

void BannerBox::focusOutEvent(QFocusEvent* event) {
  keyboard_focus_ = false;
  update();
  QWidget::focusOutEvent(event);
}

}  // namespace ashveil
