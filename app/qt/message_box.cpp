#include "app/qt/message_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QShowEvent>

#include <cmath>

namespace ashveil {

void WholeTextMessageBox::showEvent(QShowEvent* event) {
  // QMessageBox sizes itself here, before the window is on screen.
  QMessageBox::showEvent(event);
  LeaveRoomForRounding();
}

bool WholeTextMessageBox::event(QEvent* event) {
  // QMessageBox sizes itself again on every request to lay it out.
  const bool handled = QMessageBox::event(event);
  if (event->type() == QEvent::LayoutRequest) LeaveRoomForRounding();
  return handled;
}

void WholeTextMessageBox::changeEvent(QEvent* event) {
  // And on a new font or style.
  QMessageBox::changeEvent(event);
  if (event->type() == QEvent::FontChange ||
      event->type() == QEvent::StyleChange) {
    LeaveRoomForRounding();
  }
}

void WholeTextMessageBox::LeaveRoomForRounding() {
  const qreal ratio = devicePixelRatioF();
  if (!isVisible() || layout() == nullptr || ratio == std::floor(ratio)) return;
  QLayout* box_layout = layout();
  box_layout->activate();
  if (!box_layout->hasHeightForWidth()) return;
  const int needed = box_layout->totalHeightForWidth(width() - 1) + 1;
  if (needed <= height()) return;
  setFixedHeight(needed);
  // As QMessageBox does once it has sized itself: the new height asks for
  // another layout, which would only size the box again.
  QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

}  // namespace ashveil
