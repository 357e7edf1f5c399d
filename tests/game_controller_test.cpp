// What a game controller's readings become in the window: the stick's dead
// zone, the repeat of a held direction, and the south button's press.
#include "app/game_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/named_cases.h"

namespace ashveil {
namespace {

using std::chrono::milliseconds;

// "down south" and the like: the buttons held, in a fixed order.
std::string Describe(const ControllerButtons& buttons) {
  std::string text;
  // A space goes in only before a second or later word, so the text has none at either end and no
  // buttons held gives "". The tests compare these strings exactly.
  const auto add = [&](bool held, const char* name) {
    if (!held) return;
    if (!text.empty()) text += ' ';
    text += name;
  };
  // The expected strings must name the buttons in the order of these calls: south and left held
  // together read "left south", never "south left".
  add(buttons.up, "up");
  add(buttons.down, "down");
  add(buttons.left, "left");
  add(buttons.right, "right");
  add(buttons.south, "south");
  return text;
}

// The reverse of Describe, so that a test can write the held buttons as words. The words may come
// in any order, and "" holds nothing. An unknown word fails the running test, but the remaining
// words are still read and the buttons returned.
ControllerButtons Held(const std::string& names) {
  ControllerButtons buttons;
  std::istringstream words(names);
  std::string word;
  while (words >> word) {
    if (word == "up")
      buttons.up = true;
    else if (word == "down")
      buttons.down = true;
    else if (word == "left")
      buttons.left = true;
    else if (word == "right")
      buttons.right = true;
    else if (word == "south")
      buttons.south = true;
    else
      ADD_FAILURE() << "no button " << word;
  }
  return buttons;
}

// "input move down", "release", ...: what a step asks of the window, in
// the order the window does it.
std::string Describe(const ControllerStep& step) {
  // Indexed by the numeric value of the step's direction, so the names must stand in the order of
  // that enum. A direction added there needs its name here, or the lookup below runs past the
  // array.
  static const char* const kNames[] = {"up", "down", "left", "right"};
  std::string text;
  const auto add = [&](const std::string& word) {
    if (!text.empty()) text += ' ';
    text += word;
  };
  // The order of words is fixed by these four checks, not read from the step: input, release,
  // move, press. A step that sets none of them gives "", which is how the timelines write that
  // nothing happens.
  if (step.input) add("input");
  if (step.south_released) add("release");
  if (step.move)
    add(std::string("move ") + kNames[static_cast<int>(*step.move)]);
  if (step.south_pressed) add("press");
  return text;
}

struct StickCase : NamedCase {
  PadState pad;
  // Must match the text from Describe exactly, word order included.
  const char* held;
};

// A pad with only the stick moved. Negative x is left and negative y is up, so Stick(0, -32768) is
// the stick pushed fully up.
PadState Stick(int x, int y) {
  PadState pad;
  pad.stick_x = x;
  pad.stick_y = y;
  return pad;
}

// The flags go by position: up, down, left, right, south. The stick stays centred unless x and y
// are given, so Pad(false, false, true, false, false, 0, 30000) is D-pad left with the stick down,
// which reads as "down left".
PadState Pad(bool up, bool down, bool left, bool right, bool south, int x = 0,
             int y = 0) {
  PadState pad = Stick(x, y);
  pad.dpad_up = up;
  pad.dpad_down = down;
  pad.dpad_left = left;
  pad.dpad_right = right;
  pad.south = south;
  return pad;
}

class StickAndPad : public testing::TestWithParam<StickCase> {};

TEST_P(StickAndPad, ReadAsTheButtonsTheWindowKnows) {
  EXPECT_EQ(Describe(ButtonsOf(GetParam().pad)), GetParam().held);
}

// A third of the stick's travel (32767) is 10922.
INSTANTIATE_TEST_SUITE_P(
    Readings, StickAndPad,
    testing::Values(
        StickCase{"AtRest", PadState(), ""},
        StickCase{"StickAtTheEdgeOfTheDeadZone", Stick(10922, 0), ""},
        StickCase{"StickJustPastItRight", Stick(10923, 0), "right"},
        StickCase{"StickJustPastItLeft", Stick(-10923, 0), "left"},
        StickCase{"StickUpAsFarAsItGoes", Stick(0, -32768), "up"},
        StickCase{"StickDown", Stick(0, 20000), "down"},
        StickCase{"StickUpInsideTheDeadZone", Stick(0, -10922), ""},
        StickCase{"MostlyRightIsRight", Stick(20000, 15000), "right"},
        StickCase{"MostlyUpIsUp", Stick(15000, -20000), "up"},
        StickCase{"AnExactDiagonalCountsAcross", Stick(-20000, 20000), "left"},
        StickCase{"ASmallDiagonalIsNothing", Stick(10000, -10000), ""},
        StickCase{"DpadDiagonal", Pad(true, false, false, true, false),
                  "up right"},
        StickCase{"DpadAndStickTogether",
                  Pad(false, false, true, false, false, 0, 30000), "down left"},
        StickCase{"SouthButton", Pad(false, false, false, false, true),
                  "south"}),
    ByName());

// Combining keeps a button held if either controller holds it. The last two checks call == and !=
// themselves, on a pair that is equal and a pair that differs in south alone.
TEST(ControllerButtons, TwoControllersReadAsOne) {
  EXPECT_EQ(Describe(Combined(Held("up"), Held("left south"))),
            "up left south");
  EXPECT_EQ(Describe(Combined(Held(""), Held(""))), "");
  EXPECT_TRUE(Held("down") == Held("down"));
  EXPECT_TRUE(Held("down") != Held("down south"));
}

// One reading of the controllers: when, what is held, whether the window
// takes it as it stands (StartFromHeldButtons), what the window does ("cut
// short" for a start from held buttons that ends a press), and when the
// held direction moves next (-1: it does not).
struct Reading {
  // In milliseconds. It is the time handed to Update; a row that starts from held buttons passes
  // no time and shows it only in the failure trace.
  int at;
  const char* held;
  const char* step;
  // A point in time on the same clock as `at`, not a delay: left pressed at 800 gives 1200.
  int next_repeat;
  // Defaults to false, so ordinary rows leave out the fifth value.
  bool start_from_held = false;
};

struct TimelineCase : NamedCase {
  // Order matters: each reading acts on the state that the ones before it left in the navigator.
  std::vector<Reading> readings;
};

class Timeline : public testing::TestWithParam<TimelineCase> {};

TEST_P(Timeline, StepsFollowTheReadings) {
  // One navigator serves the whole row of readings. Making a new one inside the loop would lose
  // the held direction, the repeat time and the press that later readings depend on.
  ControllerNavigator navigator;
  for (const Reading& reading : GetParam().readings) {
    // Lasts until the end of this pass of the loop, so a failure in either check below names its
    // reading.
    SCOPED_TRACE("at " + std::to_string(reading.at) + " ms, " +
                 (reading.start_from_held ? "starting from \"" : "holding \"") +
                 reading.held + "\"");
    std::string step;
    if (reading.start_from_held) {
      // A true result means that a press already reported to the window was ended. With false the
      // step stays "", as at 300 in the cut-short case, where south is held but no press is open.
      if (navigator.StartFromHeldButtons(Held(reading.held)))
        step = "cut short";
    } else {
      step = Describe(
          navigator.Update(Held(reading.held), milliseconds(reading.at)));
    }
    EXPECT_EQ(step, reading.step);
    // Checked after every reading, starts from held buttons included, since those must also clear
    // a pending repeat. An empty optional becomes -1.
    const std::optional<milliseconds> next = navigator.NextRepeat();
    EXPECT_EQ(next ? static_cast<int>(next->count()) : -1, reading.next_repeat);
  }
}

// The numbers follow from a 400 ms first wait and a 100 ms beat. A call at 610 for the repeat due
// at 600 sets the next to 700, not 710. A call at 1000 for one due at 400 moves once, and the next
// is 1000 + 100 = 1100. When down is let go at 200 with right still held, right moves at once and
// waits anew until 200 + 400 = 600; "input" is absent there because nothing was newly pressed.
INSTANTIATE_TEST_SUITE_P(
    Navigator, Timeline,
    testing::Values(
        TimelineCase{"ATapMovesOnce",
                     {{0, "down", "input move down", 400}, {80, "", "", -1}}},
        TimelineCase{"AHeldDirectionRepeatsAfter400MsThenEvery100",
                     {{0, "right", "input move right", 400},
                      {399, "right", "", 400},
                      {400, "right", "move right", 500},
                      {499, "right", "", 500},
                      {500, "right", "move right", 600},
                      // A little late: the beat is kept.
                      {610, "right", "move right", 700},
                      {650, "", "", -1}}},
        TimelineCase{"AVeryLateCallMovesOnceAndCountsFromThen",
                     {{0, "up", "input move up", 400},
                      {1000, "up", "move up", 1100},
                      {1100, "up", "move up", 1200}}},
        TimelineCase{"ASecondDirectionWaitsUntilTheFirstIsLetGo",
                     {{0, "down", "input move down", 400},
                      {100, "down right", "input", 400},
                      {200, "right", "move right", 600},
                      {600, "right", "move right", 700}}},
        TimelineCase{"ADiagonalPressedAtOnceGoesUpOrDownFirst",
                     {{0, "down left", "input move down", 400}}},
        TimelineCase{
            "SouthPressesThenReleases",
            {{0, "south", "input press", -1}, {120, "", "release", -1}}},
        TimelineCase{"SouthWhileADirectionIsHeld",
                     {{0, "down", "input move down", 400},
                      {50, "down south", "input press", 400},
                      {100, "down", "release", 400},
                      {400, "down", "move down", 500}}},
        TimelineCase{"ButtonsHeldAtTheStartDoNothingUntilPressedAgain",
                     {{0, "down south", "", -1, true},
                      {50, "down south", "", -1},
                      {100, "down", "", -1},
                      {600, "down", "", -1},
                      {650, "", "", -1},
                      {700, "south", "input press", -1},
                      {750, "", "release", -1}}},
        TimelineCase{"StartingFromHeldButtonsCutsShortAPressTheWindowSaw",
                     {{0, "south", "input press", -1},
                      {50, "", "cut short", -1, true},
                      {100, "", "", -1},
                      {150, "south", "input press", -1},
                      {200, "south", "cut short", -1, true},
                      {250, "", "", -1},
                      {300, "south", "", -1, true}}},
        TimelineCase{"StartingFromHeldButtonsStopsARepeat",
                     {{0, "left", "input move left", 400},
                      {200, "left", "", -1, true},
                      {600, "left", "", -1},
                      {700, "", "", -1},
                      {800, "left", "input move left", 1200}}}),
    ByName());

}  // namespace
}  // namespace ashveil
