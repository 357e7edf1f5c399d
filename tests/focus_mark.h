#ifndef ASHVEIL_TESTS_FOCUS_MARK_H_
#define ASHVEIL_TESTS_FOCUS_MARK_H_

// How a test sees a control's focus mark in a window's pixels, on both
// systems alike: two shots of the window, one with the keyboard focus on
// the control and one with it elsewhere. Lines are drawn into the control
// from outside it, three on each side (at a quarter, half and three
// quarters of the side's length); on each, the mark is the first stretch
// of pixels that differ between the shots, and what surrounds it are the
// pixels just outside and just inside that stretch. The contrast of the
// mark's edge pixels with them is WCAG's contrast ratio of relative
// luminance, which non-text contrast wants at 3:1 at least.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ashveil::focus_mark {

// A pixel of a shot as 0xRRGGBB, at a point of the window's inner area.
using PixelAt = std::function<std::uint32_t(int x, int y)>;

inline double Luminance(std::uint32_t rgb) {
  const auto linear = [](std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

inline double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One line across the mark.
struct Crossing {
  std::string where;   // "left side at 50%", for messages.
  bool found = false;  // Whether any pixel on the line differs.
  int depth = 0;  // Where the mark begins, in pixels inside the edge (negative:
                  // outside).
  int width = 0;  // How many pixels wide it is.
  double outside =
      0.0;  // Contrast of its outermost pixel with the pixel before it.
  double inside =
      0.0;  // Contrast of its innermost pixel with the pixel after it.
};

// The crossings of the mark of the control at `left`, `top`, `width` by
// `height` (in the shots' pixels), each line starting `margin` pixels
// outside the control and going halfway in.
inline std::vector<Crossing> CrossTheMark(const PixelAt& with,
                                          const PixelAt& without, int left,
                                          int top, int width, int height,
                                          int margin) {
  struct Line {
    const char* side;
    int x;
    int y;
    int dx;
    int dy;
    int reach;
  };
  std::vector<Crossing> crossings;
  for (const int percent : {25, 50, 75}) {
    const int across = left + width * percent / 100;
    const int down = top + height * percent / 100;
    const Line lines[] = {
        {"top", across, top - margin, 0, 1, height / 2 + margin},
        {"bottom", across, top + height - 1 + margin, 0, -1,
         height / 2 + margin},
        {"left", left - margin, down, 1, 0, width / 2 + margin},
        {"right", left + width - 1 + margin, down, -1, 0, width / 2 + margin},
    };
    for (const Line& line : lines) {
      Crossing crossing;
      crossing.where =
          std::string(line.side) + " side at " + std::to_string(percent) + "%";
      int first = -1;
      int last = -1;
      for (int step = 0; step < line.reach; ++step) {
        const int x = line.x + line.dx * step;
        const int y = line.y + line.dy * step;
        const bool differs = with(x, y) != without(x, y);
        if (differs && first < 0) first = step;
        if (!differs && first >= 0) break;
        if (differs) last = step;
      }
      if (first > 0 && last + 1 < line.reach) {
        const auto at = [&](int step, const PixelAt& shot) {
          return shot(line.x + line.dx * step, line.y + line.dy * step);
        };
        crossing.found = true;
        crossing.depth = first - margin;
        crossing.width = last - first + 1;
        crossing.outside = Contrast(at(first, with), at(first - 1, with));
        crossing.inside = Contrast(at(last, with), at(last + 1, with));
      }
      crossings.push_back(crossing);
    }
  }
  return crossings;
}

}  // namespace ashveil::focus_mark

#endif  // ASHVEIL_TESTS_FOCUS_MARK_H_
