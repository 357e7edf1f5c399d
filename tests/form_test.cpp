// The form table itself: both front ends, the focus navigation and the
// tests find a control, and the control a label lies inside, by its id,
// and create the controls in the table's order.
#include "app/form.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ashveil {
namespace {

TEST(FormTable, EachControlStandsAtItsIdsPlace) {
  for (std::size_t at = 0; at < kControls.size(); ++at) {
    EXPECT_EQ(static_cast<std::size_t>(kControls[at].id), at)
        << kControls[at].name;
  }
}

// A front end creates each control inside its parent, so the parent must be
// made first; and only the banner box holds another control.
TEST(FormTable, EachParentIsAPictureBoxMadeBeforeWhatItHolds) {
  for (const Control& control : kControls) {
    if (!control.parent) continue;
    const Control& parent = GetControl(*control.parent);
    EXPECT_LT(static_cast<int>(parent.id), static_cast<int>(control.id))
        << control.name;
    EXPECT_EQ(parent.kind, ControlKind::kPictureBox) << control.name;
  }
}

TEST(FormTable, TheCreditLabelLiesInTheBannerBoxAndTheRestOnTheForm) {
  for (const Control& control : kControls) {
    if (control.id == ControlId::kLabel1) {
      EXPECT_EQ(control.parent, ControlId::kPicture1);
    } else {
      EXPECT_EQ(control.parent, kOnForm1) << control.name;
    }
  }
}

}  // namespace
}  // namespace ashveil
