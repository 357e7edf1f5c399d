// Where a controller's D-pad takes the focus, for every control and every
// direction, with the tool buttons enabled and disabled as detection leaves
// them.
#include "app/focus_navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/named_cases.h"

namespace ashveil {
namespace {

// The window, as the form table lays it out:
//
//   [                  Picture1                  ]
//   [                   Text1                    ]
//   [Command5]  [                ]  [Command2]
//               [    Command1    ]
//   [Command4]  [                ]  [Command3]
//
// My website (Command5), Play Ashveil (Command1) and Mapster32 (Command2)
// share a top edge; Donate (Command4), Play and Exit (Command3) share a
// bottom edge.
constexpr ControlId kPicture = ControlId::kPicture1;
constexpr ControlId kLine = ControlId::kText1;
constexpr ControlId kPlay = ControlId::kCommand1;
constexpr ControlId kMapster = ControlId::kCommand2;
constexpr ControlId kExit = ControlId::kCommand3;
constexpr ControlId kDonate = ControlId::kCommand4;
constexpr ControlId kWebsite = ControlId::kCommand5;

// From one control: where up, down, left and right take the focus.
struct Row {
  ControlId from;
  ControlId up;
  ControlId down;
  ControlId left;
  ControlId right;
};

struct NavigationCase : NamedCase {
  bool play_enabled;
  bool mapster_enabled;
  std::vector<Row> rows;
};

std::string Name(ControlId id) { return std::string(GetControl(id).name); }

class FocusNavigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(FocusNavigation, EachDirectionGoesToTheNearestEnabledControlThatWay) {
  const NavigationCase& c = GetParam();
  EnabledControls enabled;
  for (const Control& control : kControls) {
    enabled[static_cast<std::size_t>(control.id)] = true;
  }
  enabled[static_cast<std::size_t>(kPlay)] = c.play_enabled;
  enabled[static_cast<std::size_t>(kMapster)] = c.mapster_enabled;

  std::vector<ControlId> covered;
  for (const Row& row : c.rows) {
    covered.push_back(row.from);
    const std::pair<Direction, ControlId> moves[] = {
        {Direction::kUp, row.up},
        {Direction::kDown, row.down},
        {Direction::kLeft, row.left},
        {Direction::kRight, row.right}};
    const char* direction_names[] = {"up", "down", "left", "right"};
    for (const auto& [direction, expected] : moves) {
      EXPECT_EQ(Name(FocusInDirection(row.from, direction, enabled)),
                Name(expected))
          << "from " << Name(row.from) << " "
          << direction_names[static_cast<int>(direction)];
    }
  }
  // The table leaves out no control that can hold the focus.
  for (const Control& control : kControls) {
    if (!TakesFocus(control)) continue;
    EXPECT_NE(std::find(covered.begin(), covered.end(), control.id),
              covered.end())
        << "no row for " << control.name;
  }
}

// Each case a matrix: a row per control, the columns its neighbours.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Form, FocusNavigation,
    testing::Values(
        // name                            Play   Mapster32
        NavigationCase{"BothToolsFound",     true,  true, {
            // from     up        down      left      right
            {kPicture,  kPicture, kLine,    kPicture, kPicture},
            {kLine,     kPicture, kPlay,    kLine,    kLine},
            {kPlay,     kLine,    kPlay,    kWebsite, kMapster},
            {kMapster,  kLine,    kExit,    kPlay,    kMapster},
            {kExit,     kMapster, kExit,    kPlay,    kExit},
            {kDonate,   kWebsite, kDonate,  kDonate,  kPlay},
            {kWebsite,  kLine,    kDonate,  kWebsite, kPlay},
        }},
        // Detection found neither tool: both tool buttons are passed over.
        // From a disabled button, which never holds the focus in the
        // window, the rule still gives its neighbours.
        NavigationCase{"NeitherToolFound",   false, false, {
            {kPicture,  kPicture, kLine,    kPicture, kPicture},
            {kLine,     kPicture, kWebsite, kLine,    kLine},
            {kPlay,     kLine,    kPlay,    kWebsite, kExit},
            {kMapster,  kLine,    kExit,    kWebsite, kMapster},
            {kExit,     kLine,    kExit,    kDonate,  kExit},
            {kDonate,   kWebsite, kDonate,  kDonate,  kExit},
            // Nothing faces My website on the right: Exit, lower down on
            // that side, is the nearest.
            {kWebsite,  kLine,    kDonate,  kWebsite, kExit},
        }},
        NavigationCase{"OnlyTheEditorFound", false, true, {
            {kPicture,  kPicture, kLine,    kPicture, kPicture},
            // My website and Mapster32 lie as near and as far off centre:
            // the one further left wins.
            {kLine,     kPicture, kWebsite, kLine,    kLine},
            {kPlay,     kLine,    kPlay,    kWebsite, kMapster},
            {kMapster,  kLine,    kExit,    kWebsite, kMapster},
            {kExit,     kMapster, kExit,    kDonate,  kExit},
            {kDonate,   kWebsite, kDonate,  kDonate,  kExit},
            {kWebsite,  kLine,    kDonate,  kWebsite, kMapster},
        }}),
    ByName());
// clang-format on

TEST(FocusNavigationRule, OnlyTheLabelTakesNoFocus) {
  for (const Control& control : kControls) {
    EXPECT_EQ(TakesFocus(control), control.id != ControlId::kLabel1)
        << control.name;
  }
}

}  // namespace
}  // namespace ashveil
