// The search for the largest size at which a caption fits, which both
// front ends make their fitted fonts with.
#include <gtest/gtest.h>

#include <vector>

#include "app/fitting_size.h"
#include "tests/named_cases.h"

namespace ashveil {
namespace {

struct FittingCase : NamedCase {
  int largest;
  int smallest;
  std::vector<int> fitting;  // The sizes at which the text fits.
  int expected;
  std::vector<int> asked;  // The sizes measured, in order.
};

using LargestSizeThatFitsCases = testing::TestWithParam<FittingCase>;

TEST_P(LargestSizeThatFitsCases, TakesTheFirstSizeThatFitsFromTheTop) {
  const FittingCase& c = GetParam();
  std::vector<int> asked;
  const int size =
      LargestSizeThatFits(c.largest, c.smallest, [&](int candidate) {
        asked.push_back(candidate);
        for (int fits : c.fitting) {
          if (fits == candidate) return true;
        }
        return false;
      });
  EXPECT_EQ(size, c.expected);
  EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Search, LargestSizeThatFitsCases,
    testing::Values(
        FittingCase{
            "TheDesktopsSizeStaysWhereItFits", 44, 18, {44, 43, 40}, 44, {44}},
        FittingCase{"OneStepDownWhereThatFits", 44, 18, {43, 40}, 43, {44, 43}},
        // Hinting can make a smaller size measure wider than a larger one;
        // the walk down takes the larger, where a bisection might not.
        FittingCase{"ALargerSizeBeatsASmallerOneBelowAGap",
                    48,
                    18,
                    {45, 40, 39},
                    45,
                    {48, 47, 46, 45}},
        FittingCase{
            "NoSizeFitsGivesTheSmallest", 24, 20, {}, 20, {24, 23, 22, 21}},
        FittingCase{"OnlyTheSmallestFits", 24, 20, {20}, 20, {24, 23, 22, 21}},
        FittingCase{"AFontAlreadyAtTheFloorStays", 6, 6, {}, 6, {}},
        FittingCase{"AFontBelowTheFloorIsNotMadeLarger", 5, 6, {}, 5, {}}),
    ByName());

}  // namespace
}  // namespace ashveil
