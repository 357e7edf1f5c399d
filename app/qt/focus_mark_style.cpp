#include "app/qt/focus_mark_style.h"

#include <QPainter>
#include <QStyleOption>

#include "app/form.h"
#include "app/qt/focus_ring.h"
#include "app/qt/to_qt.h"

namespace ashveil {

namespace {

// `option` as the style option of its part, when it is the launcher's to
// mark (`ours`) and has the focus; nothing for every other part, which the
// style draws as it would.
template <typename Option>
const Option* Focused(bool ours, const QStyleOption* option) {
  if (!ours || !(option->state & QStyle::State_HasFocus)) return nullptr;
  return qstyleoption_cast<const Option*>(option);
}

// The part as the style draws it without the focus, and so without its
// own mark of it.
template <typename Option>
Option Unfocused(const Option& option) {
  Option unfocused = option;
  unfocused.state &= ~QStyle::State_HasFocus;
  return unfocused;
}

}  // namespace

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  const auto* button = Focused<QStyleOptionButton>(element == CE_PushButton, option);
  if (button == nullptr) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // Qt makes a button that has the focus its window's default button
  // for as long as it has it, and the style draws it so; the launcher
  // has no default button, and the focus has a mark of its own.
  QStyleOptionButton unfocused = Unfocused(*button);
  unfocused.features &= ~QStyleOptionButton::DefaultButton;
  QProxyStyle::drawControl(element, &unfocused, painter, widget);
  // A button shows where the focus is once the keyboard has moved it, as
  // the styles have it.
  if (option->state & State_KeyboardFocusChange) {
    DrawFocusRing(*painter, option->rect, ToQt(kFocusRingDark));
  }
}

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
  const auto* frame = Focused<QStyleOptionFrame>(element == PE_PanelLineEdit, option);
  if (frame == nullptr) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const QStyleOptionFrame unfocused = Unfocused(*frame);
  QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
  // The line shows it has the focus however it got it, as the styles
  // have it.
  DrawFocusRing(*painter, option->rect, ToQt(kFocusRingDark));
}

}  // namespace ashveil
