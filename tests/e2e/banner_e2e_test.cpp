// The real launcher's banner on screens of three densities: Qt scales the
// layout by QT_SCALE_FACTOR as it would by a desktop's scale, and the
// window's own pixels, read from the X server, show the generator's render
// for that density with the credit on one line over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/e2e/launcher_fixture.h"
#include "tests/named_cases.h"
#include "tests/support/image_file.h"

namespace ashveil::e2e {
namespace {

using testing_support::ReadPicture;
using testing_support::RgbImage;

struct Density : NamedCase {
  const char* scale_factor;
  double ratio;
  const char* render;  // The generator's file for that density.
};

using BannerTest = CasesOf<LauncherTest, Density>;

// `rect` of the form's layout, in the real pixels of a screen of `ratio`;
// with `margin` layout pixels more on every side.
ScreenRect RealPixels(const PixelRect& rect, double ratio, int margin = 0) {
  const int left = static_cast<int>(std::floor((rect.left - margin) * ratio));
  const int top = static_cast<int>(std::floor((rect.top - margin) * ratio));
  const int right =
      static_cast<int>(std::ceil((rect.left + rect.width + margin) * ratio));
  const int bottom =
      static_cast<int>(std::ceil((rect.top + rect.height + margin) * ratio));
  return {left, top, right - left, bottom - top};
}

bool Inside(const ScreenRect& rect, int x, int y) {
  return x >= rect.left && x < rect.left + rect.width && y >= rect.top &&
         y < rect.top + rect.height;
}

TEST_P(BannerTest, FillsTheBoxWithTheRenderAndTheCreditStaysOnOneLine) {
  const Density& d = GetParam();
  std::string failure;
  const std::optional<RgbImage> render =
      ReadPicture(std::string(ASHVEIL_E2E_ASSETS_DIR "/") + d.render, &failure);
  ASSERT_TRUE(render) << failure;
  MakeGameFolder(kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher({{"QT_SCALE_FACTOR", d.scale_factor}}));

  // The box's corner, and the credit's rectangle, in the window.
  const PixelRect box =
      TwipsToPixels(GetControl(ControlId::kPicture1).rect, kReferenceDpi);
  const PixelRect label_in_box =
      TwipsToPixels(GetControl(ControlId::kLabel1).rect, kReferenceDpi);
  const PixelRect label = {box.left + label_in_box.left,
                           box.top + label_in_box.top, label_in_box.width,
                           label_in_box.height};
  const ScreenRect picture = {static_cast<int>(std::lround(box.left * d.ratio)),
                              static_cast<int>(std::lround(box.top * d.ratio)),
                              render->width, render->height};
  const ScreenRect credit = RealPixels(label, d.ratio);
  const ScreenRect credit_and_edges = RealPixels(label, d.ratio, 1);

  // Outside the credit, every pixel of the picture is the render's, once
  // the window has drawn it.
  std::optional<std::vector<std::uint32_t>> shot;
  int differing = 0;
  std::string first_difference;
  PollUntil([&] {
    shot = x_->ReadPixels(window_, picture);
    if (!shot) return false;
    differing = 0;
    for (int y = 0; y < render->height; ++y) {
      for (int x = 0; x < render->width; ++x) {
        if (Inside(credit_and_edges, picture.left + x, picture.top + y))
          continue;
        const std::uint32_t shown =
            (*shot)[static_cast<std::size_t>(y) * render->width + x];
        if (shown == render->Pixel(x, y)) continue;
        if (differing++ == 0) {
          first_difference = std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return differing == 0;
  });
  ASSERT_TRUE(shot) << "the window's pixels could not be read";
  EXPECT_EQ(differing, 0) << "pixels differ from " << d.render
                          << ", the first at " << first_difference;

  // The credit: its ink is what differs from the render. All of it lies in
  // the label's rectangle, it is white, it keeps off the rectangle's last
  // row and column (where a cut or a second line would show), and its rows
  // follow each other without a gap: one line.
  int white = 0;
  int first_row = -1;
  int last_row = -1;
  bool gap = false;
  for (int y = credit_and_edges.top;
       y < credit_and_edges.top + credit_and_edges.height; ++y) {
    bool ink_in_row = false;
    for (int x = credit_and_edges.left;
         x < credit_and_edges.left + credit_and_edges.width; ++x) {
      const int rx = x - picture.left;
      const int ry = y - picture.top;
      if (rx < 0 || ry < 0 || rx >= render->width || ry >= render->height)
        continue;
      const std::uint32_t shown =
          (*shot)[static_cast<std::size_t>(ry) * render->width + rx];
      if (shown == render->Pixel(rx, ry)) continue;
      ink_in_row = true;
      EXPECT_TRUE(Inside(credit, x, y))
          << "ink outside the label at " << x << "," << y;
      EXPECT_LT(x, credit.left + credit.width - 1)
          << "ink in the label's last column";
      if ((shown >> 16 & 0xFF) > 200 && (shown >> 8 & 0xFF) > 200 &&
          (shown & 0xFF) > 200) {
        ++white;
      }
    }
    if (ink_in_row) {
      gap |= last_row >= 0 && last_row != y - 1;
      if (first_row < 0) first_row = y;
      last_row = y;
    }
  }
  EXPECT_GT(white, 20 * d.ratio * d.ratio)
      << "the credit is not there in white";
  EXPECT_FALSE(gap) << "the credit takes more than one line";
  EXPECT_LT(last_row, credit.top + credit.height - 1)
      << "the credit reaches the label's last row";
}

INSTANTIATE_TEST_SUITE_P(
    Densities, BannerTest,
    ::testing::Values(Density{"OneToOne", "1", 1.0, "banner.bmp"},
                      Density{"OneAndAHalf", "1.5", 1.5, "banner-150.png"},
                      Density{"Double", "2", 2.0, "banner-200.png"}),
    ByName());

}  // namespace
}  // namespace ashveil::e2e
