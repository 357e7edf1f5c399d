// Which render of the banner a screen gets and at what size, and the
// smooth scaling between renders.
#include "app/banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ashveil {
namespace {

struct ChoiceCase {
  double scale;
  int percent;  // Of the render chosen.
  int width;
  int height;
  bool as_drawn;
};

TEST(ChooseBanner, TakesTheSmallestRenderAtLeastAsLargeAsTheScreenNeeds) {
  const ChoiceCase cases[] = {
      {1.0, 100, 380, 100, true},
      // Windows' steps: 120, 144, 168, 192, 240 and 288 dpi.
      {1.25, 150, 475, 125, false},
      {1.5, 150, 570, 150, true},
      {1.75, 200, 665, 175, false},
      {2.0, 200, 760, 200, true},
      {2.5, 300, 950, 250, false},
      {3.0, 300, 1140, 300, true},
      // A device pixel ratio a hair below a render's scale is that scale.
      {1.4999, 150, 570, 150, true},
      {1.0 + 1e-9, 100, 380, 100, true},
      // Between 1 and the first render above it, that render made smaller.
      {1.1, 150, 418, 110, false},
      // Denser than any render: the largest, made larger.
      {4.0, 300, 1520, 400, false},
      // Sparser than 96 dpi: the bitmap, made smaller.
      {0.75, 100, 285, 75, false},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    const BannerChoice choice = ChooseBanner(c.scale);
    EXPECT_EQ(choice.render->percent, c.percent);
    EXPECT_EQ(choice.width, c.width);
    EXPECT_EQ(choice.height, c.height);
    EXPECT_EQ(choice.AsDrawn(), c.as_drawn);
  }
  EXPECT_EQ(ChooseBanner(1.0).render->resource_name, "banner.bmp");
}

// One channel's value for each pixel, the same in all four bytes.
Pixels Grey(int width, int height, const std::vector<int>& values) {
  Pixels image;
  image.width = width;
  image.height = height;
  for (const int value : values) {
    for (int channel = 0; channel < 4; ++channel) {
      image.bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return image;
}

std::vector<int> FirstChannel(const Pixels& image) {
  std::vector<int> values;
  for (std::size_t i = 0; i < image.bytes.size(); i += 4)
    values.push_back(image.bytes[i]);
  return values;
}

TEST(ScalePixels, AveragesWhenSmallerAndInterpolatesWhenLarger) {
  struct ScaleCase {
    const char* name;
    Pixels from;
    int width;
    int height;
    std::vector<int> expected;
  };
  const ScaleCase cases[] = {
      {"SameSizeKeepsEveryPixel",
       Grey(3, 2, {1, 2, 3, 250, 251, 252}),
       3,
       2,
       {1, 2, 3, 250, 251, 252}},
      {"HalfIsTheMeanOfEachSquare",
       Grey(4, 2, {0, 100, 200, 255, 40, 60, 0, 1}),
       2,
       1,
       {50, 114}},
      // From three to two: each covers one and a half pixels.
      {"ThreeToTwoWeighsByArea", Grey(3, 1, {0, 90, 180}), 2, 1, {30, 150}},
      // Centres at -0.25, 0.25, 0.75 and 1.25 of the source's pixels.
      {"DoubleIsLinearBetweenCentres",
       Grey(2, 1, {0, 255}),
       4,
       1,
       {0, 64, 191, 255}},
      {"OnePixelFillsAnySize",
       Grey(1, 1, {77}),
       3,
       2,
       {77, 77, 77, 77, 77, 77}},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixels scaled = ScalePixels(c.from, c.width, c.height);
    EXPECT_EQ(scaled.width, c.width);
    EXPECT_EQ(scaled.height, c.height);
    EXPECT_EQ(FirstChannel(scaled), c.expected);
  }
}

TEST(ScalePixels, KeepsTheChannelsOfAPixelApart) {
  Pixels image;
  image.width = 2;
  image.height = 2;
  image.bytes = {10, 20, 30, 40, 10, 20, 30, 40,
                 10, 20, 30, 40, 10, 20, 30, 40};
  for (const int size : {1, 3, 7}) {
    const Pixels scaled = ScalePixels(image, size, size);
    for (std::size_t i = 0; i < scaled.bytes.size(); i += 4) {
      EXPECT_EQ(std::vector<int>(
                    scaled.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                    scaled.bytes.begin() + static_cast<std::ptrdiff_t>(i + 4)),
                (std::vector<int>{10, 20, 30, 40}))
          << size << " pixels square, byte " << i;
    }
  }
}

}  // namespace
}  // namespace ashveil
