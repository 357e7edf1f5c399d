#ifndef ASHVEIL_APP_GAME_CONTROLLER_H_
#define ASHVEIL_APP_GAME_CONTROLLER_H_

#include <chrono>
#include <optional>

#include "app/focus_navigation.h"

namespace ashveil {

// What a game controller does in the window, whatever reads it: the D-pad
// and the left stick move the focus (see focus_navigation.h), holding a
// direction repeats the move, and the south face button (A on an Xbox
// layout, Cross on a PlayStation one) acts as Space on the focused
// control. Every other button does nothing.

// One controller as a front end reads it.
struct PadState {
  bool dpad_up = false;
  bool dpad_down = false;
  bool dpad_left = false;
  bool dpad_right = false;
  // The left stick, from -32768 (left, up) to 32767 (right, down).
  int stick_x = 0;
  int stick_y = 0;
  bool south = false;
};

// The stick counts as held in a direction once it is pushed further than
// this along it: a third of its travel, well clear of a worn stick's drift
// and of a thumb resting on it.
inline constexpr int kStickDeadZone = 32767 / 3;

// Held this long, a direction moves the focus again, and then again at
// every interval, like a key held down.
inline constexpr std::chrono::milliseconds kRepeatDelay{400};
inline constexpr std::chrono::milliseconds kRepeatInterval{100};

// The buttons the window reads, over every controller at once: a direction
// is held when the D-pad holds it or the stick is pushed that way.
struct ControllerButtons {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool south = false;

  bool Holds(Direction direction) const;
  friend bool operator==(const ControllerButtons& a,
                         const ControllerButtons& b) {
    return a.up == b.up && a.down == b.down && a.left == b.left &&
           a.right == b.right && a.south == b.south;
  }
  friend bool operator!=(const ControllerButtons& a,
                         const ControllerButtons& b) {
    return !(a == b);
  }
};

// The D-pad as it is, and the stick in the one direction it is pushed
// furthest, if that is past the dead zone.
ControllerButtons ButtonsOf(const PadState& pad);

// Two controllers read as one: what either holds is held.
ControllerButtons Combined(const ControllerButtons& a,
                           const ControllerButtons& b);

// What the window does after a reading.
struct ControllerStep {
  // A button went down: the focus mark shows from now on.
  bool input = false;
  // The south button came up: the focused control gets the end of a Space
  // press, which clicks a button.
  bool south_released = false;
  // The focus moves this way.
  std::optional<Direction> move;
  // The south button went down: the focused control gets the start of a
  // Space press.
  bool south_pressed = false;
};

// Turns the readings of the controllers over time into steps of the
// window. One direction is held at a time: pressing a second one beside it
// changes nothing until the first is let go.
class ControllerNavigator {
 public:
  // The controllers read `buttons` at `now` (a steady clock), either
  // because they changed or because a repeat fell due (NextRepeat). At most
  // one move results, however late the call.
  ControllerStep Update(const ControllerButtons& buttons,
                        std::chrono::milliseconds now);

  // Takes `buttons` as they stand without a step: after a controller came
  // or went, or the window came back to the front. A button held then does
  // nothing, not even when it comes up, until it is pressed anew. True
  // when that cuts short a press of the south button that was a step: the
  // window lets the pressed button up without a click.
  bool StartFromHeldButtons(const ControllerButtons& buttons);

  // When the held direction moves the focus again, if one is held.
  std::optional<std::chrono::milliseconds> NextRepeat() const {
    return next_repeat_;
  }

 private:
  ControllerButtons buttons_;
  // The south button is down, and its press was a step.
  bool south_pressed_ = false;
  std::optional<Direction> held_;
  std::optional<std::chrono::milliseconds> next_repeat_;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_GAME_CONTROLLER_H_
