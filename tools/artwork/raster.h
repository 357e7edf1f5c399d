#ifndef ASHVEIL_TOOLS_ARTWORK_RASTER_H_
#define ASHVEIL_TOOLS_ARTWORK_RASTER_H_

// The drawing engine of the artwork: deterministic randomness and noise,
// colours, images and masks, and vector shapes filled by point tests.
//
// Every file must come out byte for byte the same on every run and on every
// machine, because the generated files are committed and a test compares
// them with a fresh run. So nothing here reads the clock, the only
// randomness is a generator of our own that always starts from the same
// state, and the drawing uses only arithmetic that IEEE 754 rounds exactly
// (+, -, *, / and sqrt): the C library's sin, exp and pow may differ in the
// last bit between platforms.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ashveil::artwork {

// SplitMix64: tiny, fast and fully specified here, so the scattering of
// embers and the shape of the mountains never depend on the standard
// library's engines or distributions.
class Random {
 public:
  explicit Random(std::uint64_t start) : state_(start) {}

  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A number in [0, 1) made from the top 53 bits.
  double Uniform() {
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
  }

  double Range(double low, double high) {
    return low + (high - low) * Uniform();
  }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Small numeric helpers.

double Clamp01(double value);
double Lerp(double a, double b, double t);
double SmoothStep(double edge0, double edge1, double value);

// A soft bell that falls from 1 at the centre like 1 / (1 + d^2 / r^2); it
// stands in for a Gaussian without calling exp.
double SoftFalloff(double distance_squared, double radius);

// Smoothly interpolated value noise in [0, 1].
double ValueNoise(double x, double y, std::uint32_t salt);

// Several octaves of value noise, normalised back into [0, 1].
double FractalNoise(double x, double y, std::uint32_t salt, int octaves);

// ---------------------------------------------------------------------------
// Colour.

struct Colour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

inline Colour operator+(Colour a, Colour b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, double s) {
  return {a.r * s, a.g * s, a.b * s};
}

inline Colour Mix(Colour a, Colour b, double t) {
  return a * (1.0 - t) + b * t;
}

constexpr Colour Rgb(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

struct ColourStop {
  double at;
  Colour colour;
};

// Piecewise-linear colour ramp; positions outside the stops take the end
// colours.
Colour Ramp(const std::vector<ColourStop>& stops, double at);

int ToByte(double value);

struct Rgb8 {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb8& other) const {
    return r == other.r && g == other.g && b == other.b;
  }
  bool operator<(const Rgb8& other) const {
    if (r != other.r) return r < other.r;
    if (g != other.g) return g < other.g;
    return b < other.b;
  }
};

// ---------------------------------------------------------------------------
// Scales.

// How a drawing made in units of its own (the banner's 380 by 100) falls on
// the pixels of a render at `factor` times that size. The drawing at factor
// 1 names pixels by their numbers and their centres by number + 0.5; at
// every other factor the same expressions take these values instead, so a
// render at 1 is the drawing exactly and the others are that drawing,
// sampled finer.
struct Scale {
  double factor = 1.0;
  // The centre of `pixel`, in drawing units.
  double Centre(int pixel) const { return (pixel + 0.5) / factor; }
  // What the drawing at factor 1 calls the pixel: its centre less half a
  // unit.
  double Index(int pixel) const { return Centre(pixel) - 0.5; }
  // `length` drawing units in whole pixels, at least one: blur radii,
  // offsets and reaches.
  int Pixels(double length) const;
};

// ---------------------------------------------------------------------------
// Images.

struct Canvas {
  Canvas(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Colour& At(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  const Colour& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  int width;
  int height;
  std::vector<Colour> pixels;
};

// A single-channel image, used for coverage masks, glows and shadows.
struct Mask {
  Mask(int w, int h)
      : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0.0) {}
  double& At(int x, int y) {
    return values[static_cast<std::size_t>(y) * width + x];
  }
  double At(int x, int y) const {
    return values[static_cast<std::size_t>(y) * width + x];
  }
  // Reads outside the mask as empty, which lets shifted reads stay simple.
  double Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0;
    return At(x, y);
  }
  int width;
  int height;
  std::vector<double> values;
};

// One pass of a box blur along rows and then along columns. Three passes

// Three passes of a box blur, which approximate a Gaussian closely enough
// for glows and soft shadows.
void SoftBlur(Mask& mask, int radius);

// Lays colour over the canvas with the given opacity per pixel.
void Composite(Canvas& canvas, const Mask& opacity, Colour colour,
               double strength);

// Adds light, as glowing things do, instead of covering what is below.
void AddLight(Canvas& canvas, const Mask& amount, Colour colour,
              double strength);

// ---------------------------------------------------------------------------
// Vector shapes.

struct Point {
  double x;
  double y;
};

using Polygon = std::vector<Point>;

// A union of simple polygons; a point is inside when any polygon holds it.
class Shape {
 public:
  void Add(Polygon polygon) {
    Part part;
    part.min_x = part.max_x = polygon.front().x;
    part.min_y = part.max_y = polygon.front().y;
    for (const Point& p : polygon) {
      part.min_x = std::min(part.min_x, p.x);
      part.max_x = std::max(part.max_x, p.x);
      part.min_y = std::min(part.min_y, p.y);
      part.max_y = std::max(part.max_y, p.y);
    }
    part.polygon = std::move(polygon);
    parts_.push_back(std::move(part));
  }

  void AddAll(const Shape& other) {
    for (const Part& part : other.parts_) Add(part.polygon);
  }

  bool Contains(double x, double y) const {
    for (const Part& part : parts_) {
      if (x < part.min_x || x > part.max_x || y < part.min_y || y > part.max_y)
        continue;
      if (PolygonContains(part.polygon, x, y)) return true;
    }
    return false;
  }

  // Returns the shape moved and scaled: every point becomes origin + p * scale.
  Shape Placed(Point origin, double scale) const {
    Shape placed;
    for (const Part& part : parts_) {
      Polygon moved;
      for (const Point& p : part.polygon) {
        moved.push_back({origin.x + p.x * scale, origin.y + p.y * scale});
      }
      placed.Add(std::move(moved));
    }
    return placed;
  }

  // Returns the shape turned half a turn inside the box [0, width] x [0,
  // height].
  Shape Turned(double width, double height) const {
    Shape turned;
    for (const Part& part : parts_) {
      Polygon moved;
      for (const Point& p : part.polygon)
        moved.push_back({width - p.x, height - p.y});
      turned.Add(std::move(moved));
    }
    return turned;
  }

 private:
  struct Part {
    Polygon polygon;
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;
  };

  // Even-odd crossing test; horizontal edges never count as crossings.
  static bool PolygonContains(const Polygon& polygon, double x, double y) {
    bool inside = false;
    const std::size_t count = polygon.size();
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
      const Point& a = polygon[i];
      const Point& b = polygon[j];
      if ((a.y > y) != (b.y > y)) {
        const double cross_x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < cross_x) inside = !inside;
      }
    }
    return inside;
  }

  std::vector<Part> parts_;
};

Point CubicBezier(Point p0, Point p1, Point p2, Point p3, double t);

// Turns a centre line into the outline of a stroke whose half width varies
// along it, which is how the curved letter S gets its thick spine and thin
// bowls.
Polygon Ribbon(const std::vector<Point>& centre,
               const std::vector<double>& half_widths);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_RASTER_H_
