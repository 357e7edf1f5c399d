#include "app/banner.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ashveil {

namespace {

// Half a percent absorbs the rounding of a scale computed from a density
// (144 / 96, a device pixel ratio of 1.4999...).
constexpr double kPercentTolerance = 0.5;

// The weights by which each pixel of one axis of the result takes the
// source's pixels: the first source pixel it takes and how much of each.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Taps> AxisTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<std::size_t>(to));
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    Taps& tap = taps[static_cast<std::size_t>(i)];
    if (ratio >= 1.0) {
      // Smaller: the source's pixels under [i, i + 1), each by its share.
      const double start = i * ratio;
      const double end = std::min<double>(from, (i + 1) * ratio);
      tap.first = static_cast<int>(start);
      for (int s = tap.first; s < end; ++s) {
        const double covered =
            std::min<double>(s + 1, end) - std::max<double>(s, start);
        tap.weights.push_back(covered / ratio);
      }
    } else {
      // Larger: between the two source pixels whose centres enclose this
      // pixel's centre; at the edges, the edge pixel alone.
      const double centre =
          std::clamp((i + 0.5) * ratio - 0.5, 0.0, from - 1.0);
      tap.first = std::min(static_cast<int>(centre), from - 1);
      const double t = centre - tap.first;
      tap.weights.push_back(1.0 - t);
      if (tap.first + 1 < from) tap.weights.push_back(t);
    }
  }
  return taps;
}

}  // namespace

bool BannerChoice::AsDrawn() const {
  return width * 100 == kBannerWidth * render->percent &&
         height * 100 == kBannerHeight * render->percent;
}

BannerChoice ChooseBanner(double scale) {
  const double percent = scale * 100.0;
  const BannerRender* chosen = std::prev(std::end(kBannerRenders));
  for (const BannerRender& render : kBannerRenders) {
    if (render.percent + kPercentTolerance >= percent) {
      chosen = &render;
      break;
    }
  }
  const auto pixels = [scale](int length) {
    return std::max(1, static_cast<int>(std::lround(length * scale)));
  };
  return {chosen, pixels(kBannerWidth), pixels(kBannerHeight)};
}

Pixels ScalePixels(const Pixels& image, int width, int height) {
  Pixels scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.bytes.assign(static_cast<std::size_t>(width) * height * 4, 0);
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0)
    return scaled;
  // Rows first, into a buffer as tall as the source, then columns.
  const std::vector<Taps> across = AxisTaps(image.width, width);
  const std::vector<Taps> down = AxisTaps(image.height, height);
  std::vector<double> rows(static_cast<std::size_t>(width) * image.height * 4,
                           0.0);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* source =
        image.bytes.data() + static_cast<std::size_t>(y) * image.width * 4;
    double* row = rows.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const Taps& tap = across[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < tap.weights.size(); ++k) {
        const std::uint8_t* pixel =
            source + (static_cast<std::size_t>(tap.first) + k) * 4;
        for (int channel = 0; channel < 4; ++channel) {
          row[x * 4 + channel] += tap.weights[k] * pixel[channel];
        }
      }
    }
  }
  for (int y = 0; y < height; ++y) {
    const Taps& tap = down[static_cast<std::size_t>(y)];
    std::uint8_t* out =
        scaled.bytes.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width * 4; ++x) {
      double sum = 0.0;
      for (std::size_t k = 0; k < tap.weights.size(); ++k) {
        sum += tap.weights[k] *
               rows[(static_cast<std::size_t>(tap.first) + k) * width * 4 +
                    static_cast<std::size_t>(x)];
      }
      out[x] =
          static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
  return scaled;
}

}  // namespace ashveil
