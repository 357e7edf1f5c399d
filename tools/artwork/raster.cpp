/*
 * Turns coordinates into repeatable noise, builds and blurs masks, and lays them on a canvas.
 * Noise begins as an integer hash of lattice corners, is blended inside a cell and then summed
 * over octaves. Masks either cover the canvas or add light to it; canvas colours may pass 1 on the
 * way, and ToByte does the limiting. Curve points and half widths become a closed outline. No
 * function keeps state between calls, so equal arguments give equal results.
 */
#include "tools/artwork/raster.h"

#include <cmath>

namespace ashveil::artwork {

namespace {

// Works on unsigned values throughout, so negative coordinates and overflowing products wrap in a
// defined way.
std::uint32_t HashInts(std::int32_t x, std::int32_t y, std::uint32_t salt) {
  std::uint32_t h = salt * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double LatticeValue(std::int32_t x, std::int32_t y, std::uint32_t salt) {
  // The top 24 bits over 2^24 convert exactly, and the largest result stays just below 1.
  return static_cast<double>(HashInts(x, y, salt) >> 8) * (1.0 / 16777216.0);
}

}  // namespace

double Clamp01(double value) { return std::min(1.0, std::max(0.0, value)); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

double SmoothStep(double edge0, double edge1, double value) {
  // The edges must differ, since their gap is the divisor; edge0 above edge1 gives a falling step.
  const double t = Clamp01((value - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

double SoftFalloff(double distance_squared, double radius) {
  return 1.0 / (1.0 + distance_squared / (radius * radius));
}

double ValueNoise(double x, double y, std::uint32_t salt) {
  // A plain cast would round towards zero; floor puts -0.25 in cell -1 with tx = 0.75, so cells
  // stay even across zero.
  const double floor_x = std::floor(x);
  const double floor_y = std::floor(y);
  const auto ix = static_cast<std::int32_t>(floor_x);
  const auto iy = static_cast<std::int32_t>(floor_y);
  double tx = x - floor_x;
  double ty = y - floor_y;
  // This easing is flat at 0 and 1, which hides creases where cells meet.
  tx = tx * tx * (3.0 - 2.0 * tx);
  ty = ty * ty * (3.0 - 2.0 * ty);
  const double top =
      Lerp(LatticeValue(ix, iy, salt), LatticeValue(ix + 1, iy, salt), tx);
  const double bottom = Lerp(LatticeValue(ix, iy + 1, salt),
                             LatticeValue(ix + 1, iy + 1, salt), tx);
  return Lerp(top, bottom, ty);
}

// Needs at least one octave, or the final division is 0 / 0. Three octaves weigh 1 + 0.5 + 0.25 =
// 1.75.
double FractalNoise(double x, double y, std::uint32_t salt, int octaves) {
  double sum = 0.0;
  double weight = 0.0;
  double amplitude = 1.0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += amplitude *
           ValueNoise(x, y, salt + static_cast<std::uint32_t>(octave) * 101u);
    weight += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / weight;
}

// The stops must be non-empty and in ascending order.
Colour Ramp(const std::vector<ColourStop>& stops, double at) {
  if (at <= stops.front().at) return stops.front().colour;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (at <= stops[i].at) {
      // The previous stop lies strictly below `at`, so the divisor is positive even when two stops
      // share a position. Between 0.30 and 0.50, 0.35 gives t = 0.25.
      const double t = (at - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
      return Mix(stops[i - 1].colour, stops[i].colour, t);
    }
  }
  return stops.back().colour;
}

int Scale::Pixels(double length) const {
  return std::max(1, static_cast<int>(std::floor(length * factor + 0.5)));
}

int ToByte(double value) {
  return static_cast<int>(std::floor(Clamp01(value) * 255.0 + 0.5));
}

namespace {

// approximate a Gaussian closely enough for glows and soft shadows.
void BoxBlur(Mask& mask, int radius) {
  // Blurring in place would feed finished pixels into their neighbours' sums.
  Mask temporary(mask.width, mask.height);
  const double scale = 1.0 / (2 * radius + 1);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      double sum = 0.0;
      // Cells outside count as zero but still share the divisor, so borders fade: radius 1 over
      // ones gives 2/3 at a row's end.
      for (int k = -radius; k <= radius; ++k) sum += mask.Get(x + k, y);
      temporary.At(x, y) = sum * scale;
    }
  }
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      double sum = 0.0;
      for (int k = -radius; k <= radius; ++k) sum += temporary.Get(x, y + k);
      mask.At(x, y) = sum * scale;
    }
  }
}

}  // namespace

void SoftBlur(Mask& mask, int radius) {
  for (int pass = 0; pass < 3; ++pass) BoxBlur(mask, radius);
}

void Composite(Canvas& canvas, const Mask& opacity, Colour colour,
               double strength) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      // The mask must match the canvas in size, as At checks no bounds.
      const double a = Clamp01(opacity.At(x, y) * strength);
      if (a > 0.0) canvas.At(x, y) = Mix(canvas.At(x, y), colour, a);
    }
  }
}

void AddLight(Canvas& canvas, const Mask& amount, Colour colour,
              double strength) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double a = amount.At(x, y) * strength;
      if (a > 0.0) canvas.At(x, y) = canvas.At(x, y) + colour * a;
    }
  }
}

Point CubicBezier(Point p0, Point p1, Point p2, Point p3, double t) {
  const double u = 1.0 - t;
  const double a = u * u * u;
  const double b = 3.0 * u * u * t;
  const double c = 3.0 * u * t * t;
  const double d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x,
          a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

Polygon Ribbon(const std::vector<Point>& centre,
               const std::vector<double>& half_widths) {
  std::vector<Point> left;
  std::vector<Point> right;
  const std::size_t count = centre.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The direction spans both neighbours, or one at the ends; those points must not coincide, as
    // the length divides below.
    const Point& before = centre[i == 0 ? 0 : i - 1];
    const Point& after = centre[i + 1 == count ? i : i + 1];
    const double dx = after.x - before.x;
    const double dy = after.y - before.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A quarter turn of the unit direction: (3, 4) gives (-0.8, 0.6).
    const double nx = -dy / length;
    const double ny = dx / length;
    left.push_back(
        {centre[i].x + nx * half_widths[i], centre[i].y + ny * half_widths[i]});
    right.push_back(
        {centre[i].x - nx * half_widths[i], centre[i].y - ny * half_widths[i]});
  }
  Polygon outline = left;
  // The right side runs backwards so the outline closes without crossing itself.
  outline.insert(outline.end(), right.rbegin(), right.rend());
  return outline;
}

}  // namespace ashveil::artwork
