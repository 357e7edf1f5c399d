#include "app/game_controller.h"

#include <cstdlib>

namespace ashveil {

namespace {

// The first direction `buttons` holds, looked at in a fixed order, so that
// a diagonal pressed at once always gives the same move.
std::optional<Direction> FirstHeld(const ControllerButtons& buttons) {
  for (const Direction direction : kDirections) {
    if (buttons.Holds(direction)) return direction;
  }
  return std::nullopt;
}

}  // namespace

bool ControllerButtons::Holds(Direction direction) const {
  switch (direction) {
    case Direction::kUp:
      return up;
    case Direction::kDown:
      return down;
    case Direction::kLeft:
      return left;
    case Direction::kRight:
      return right;
  }
  return false;
}

ControllerButtons ButtonsOf(const PadState& pad) {
  ControllerButtons buttons;
  buttons.up = pad.dpad_up;
  buttons.down = pad.dpad_down;
  buttons.left = pad.dpad_left;
  buttons.right = pad.dpad_right;
  buttons.south = pad.south;
  // A stick is rarely pushed straight; it counts along the axis it is
  // pushed furthest on, so that a push mostly to the right is a right.
  const int across = std::abs(pad.stick_x);
  const int along = std::abs(pad.stick_y);
  if (across > kStickDeadZone && across >= along) {
    (pad.stick_x < 0 ? buttons.left : buttons.right) = true;
  } else if (along > kStickDeadZone) {
    (pad.stick_y < 0 ? buttons.up : buttons.down) = true;
  }
  return buttons;
}

ControllerButtons Combined(const ControllerButtons& a,
                           const ControllerButtons& b) {
  ControllerButtons both;
  both.up = a.up || b.up;
  both.down = a.down || b.down;
  both.left = a.left || b.left;
  both.right = a.right || b.right;
  both.south = a.south || b.south;
  return both;
}

ControllerStep ControllerNavigator::Update(const ControllerButtons& buttons,
                                           std::chrono::milliseconds now) {
  ControllerStep step;
  step.input =
      (buttons.up && !buttons_.up) || (buttons.down && !buttons_.down) ||
      (buttons.left && !buttons_.left) || (buttons.right && !buttons_.right) ||
      (buttons.south && !buttons_.south);
  step.south_pressed = buttons.south && !buttons_.south;
  // Only the end of a press the window saw starting: one that began
  // before StartFromHeldButtons ends as silently as it began.
  step.south_released = !buttons.south && buttons_.south && south_pressed_;
  south_pressed_ = buttons.south && (south_pressed_ || step.south_pressed);
  buttons_ = buttons;

  if (held_ && buttons.Holds(*held_)) {
    if (next_repeat_ && now >= *next_repeat_) {
      step.move = held_;
      // The next one keeps the beat, unless the call came so late that
      // the beat has passed: then it counts from now.
      *next_repeat_ += kRepeatInterval;
      if (*next_repeat_ <= now) next_repeat_ = now + kRepeatInterval;
    }
    return step;
  }
  held_ = FirstHeld(buttons);
  if (held_) {
    step.move = held_;
    next_repeat_ = now + kRepeatDelay;
  } else {
    next_repeat_.reset();
  }
  return step;
}

bool ControllerNavigator::StartFromHeldButtons(
    const ControllerButtons& buttons) {
  const bool cut_short = south_pressed_;
  buttons_ = buttons;
  south_pressed_ = false;
  held_ = FirstHeld(buttons);
  next_repeat_.reset();
  return cut_short;
}

}  // namespace ashveil
