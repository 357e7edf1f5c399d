#include "app/qt/focus_mark_style.h"

#include <QPainter>
#include <QStyleOption>

#include <optional>

#include "app/form.h"
#include "app/qt/focus_ring.h"
#include "app/qt/to_qt.h"

namespace ashveil {

namespace {

// `option` as the style option of its part without the focus, and so as
// the style draws it without its own mark of it, when the part is the
// launcher's to mark (`ours`) and has the focus; nothing for every other
// part, which the style draws as it would.
template <typename Option>
std::optional<Option> Unfocused(bool ours, const QStyleOption* option) {
  if (!ours || !(option->state & QStyle::State_HasFocus)) return std::nullopt;
  const auto* part = qstyleoption_cast<const Option*>(option);
  if (part == nullptr) return std::nullopt;
  Option unfocused = *part;
  unfocused.state &= ~QStyle::State_HasFocus;
  return unfocused;
}

}  // namespace

void FocusMarkStyle::drawControl(ControlElement element,
                                 const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  std::optional<QStyleOptionButton> button =
      Unfocused<QStyleOptionButton>(element == CE_PushButton, option);
  if (!button) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // Qt makes a button that has the focus its window's default button
  // for as long as it has it, and the style draws it so; the launcher
  // has no default button, and the focus has a mark of its own.
  button->features &= ~QStyleOptionButton::DefaultButton;
  QProxyStyle::drawControl(element, &*button, painter, widget);
  // A button shows where the focus is once the keyboard has moved it, as
  // the styles have it.
  if (option->state & State_KeyboardFocusChange) {
    DrawFocusRing(*painter, option->rect, ToQt(kFocusRingDark));
  }
}

void FocusMarkStyle::drawPrimitive(PrimitiveElement element,
                                   const QStyleOption* option,
                                   QPainter* painter,
                                   const QWidget* widget) const {
  const std::optional<QStyleOptionFrame> frame =
      Unfocused<QStyleOptionFrame>(element == PE_PanelLineEdit, option);
  if (!frame) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  QProxyStyle::drawPrimitive(element, &*frame, painter, widget);
  // The line shows it has the focus however it got it, as the styles
  // have it.
  DrawFocusRing(*painter, option->rect, ToQt(kFocusRingDark));
}

}  // namespace ashveil
