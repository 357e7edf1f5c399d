#ifndef ASHVEIL_APP_FOCUS_NAVIGATION_H_
#define ASHVEIL_APP_FOCUS_NAVIGATION_H_

#include <array>

#include "app/form.h"

namespace ashveil {

// Moving the keyboard focus by direction, as a game controller's D-pad and
// stick do, worked out from the rectangles of the form table alone, so that
// both front ends move it the same way.

enum class Direction { kUp, kDown, kLeft, kRight };

inline constexpr std::array<Direction, 4> kDirections = {
    Direction::kUp, Direction::kDown, Direction::kLeft, Direction::kRight};

// Whether each control is enabled at the moment, indexed like kControls.
using EnabledControls = std::array<bool, kControls.size()>;

// Whether `control` can hold the keyboard focus at all: every control the
// tab order visits. The label only shows its text.
constexpr bool TakesFocus(const Control& control) {
  return control.kind != ControlKind::kLabel;
}

// The control a move in `direction` brings the focus to from `from`: of
// the enabled controls that take the focus and lie wholly beyond `from`'s
// edge on that side, the nearest. Those that face that edge (share part of
// its span) come before those that lie off to one side; among either, the
// smaller gap wins, then the one less far off to the side, then the centre
// closer to `from`'s, then the one higher up, then the one further left.
// `from` itself when nothing lies that way.
ControlId FocusInDirection(ControlId from, Direction direction,
                           const EnabledControls& enabled);

}  // namespace ashveil

#endif  // ASHVEIL_APP_FOCUS_NAVIGATION_H_
