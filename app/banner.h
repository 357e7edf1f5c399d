#ifndef ASHVEIL_APP_BANNER_H_
#define ASHVEIL_APP_BANNER_H_

#include <cstdint>
#include <vector>

#include "assets/banner_renders.h"

namespace ashveil {

// The banner's size at 100 percent, one image pixel to one pixel of a
// screen of 96 dpi.
inline constexpr int kBannerWidth = 380;
inline constexpr int kBannerHeight = 100;

// How the banner box shows the banner at a layout scale (the screen's
// pixels per pixel of 96 dpi): the picture fills 380 by 100 of the layout
// from the box's corner, so it is that times the scale in the screen's
// pixels. The render is the smallest one at least that large, made smaller
// to fit; a screen denser than the largest render gets the largest made
// larger. At a scale a render was drawn for, it is shown as it is, pixel
// for pixel; at 1, that is the bitmap.
struct BannerChoice {
  const BannerRender* render;
  int width;  // In the screen's pixels.
  int height;

  // Whether the render is shown as it is, without scaling.
  bool AsDrawn() const;
};

BannerChoice ChooseBanner(double scale);

// An image of 4 bytes a pixel (any channel order), rows top first and
// packed. Scaling treats each byte of a pixel alike.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
};

// `image` smoothly at `width` by `height`: made smaller, each pixel is the
// mean of the area of `image` it covers; made larger, it is interpolated
// linearly between the nearest pixels, so the picture grows soft rather
// than blocky.
Pixels ScalePixels(const Pixels& image, int width, int height);

}  // namespace ashveil

#endif  // ASHVEIL_APP_BANNER_H_
