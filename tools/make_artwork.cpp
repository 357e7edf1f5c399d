// make_artwork draws the launcher's artwork and writes it into one folder:
// the banner as a 24-bit BMP, the window icon as a six-image ICO, the same
// emblem as RGBA PNGs for the Linux window and for the desktop's hicolor icon
// theme, and the pieces the Windows resource script embeds so that the icon
// images get fixed resource IDs.
//
// Usage: make_artwork <output-folder>
//
// Every file must come out byte for byte the same on every run and on every
// machine, because the generated files are committed and a test compares
// them with a fresh run. So nothing here reads the clock, the only
// randomness is a generator of our own that always starts from the same state, and the drawing uses only
// arithmetic that IEEE 754 rounds exactly (+, -, *, / and sqrt): the C
// library's sin, exp and pow may differ in the last bit between platforms.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// Little- and big-endian byte output.

void PutU8(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
}

void PutU16(Bytes& out, std::uint32_t value) {
  PutU8(out, value);
  PutU8(out, value >> 8);
}

void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFFu);
  PutU16(out, value >> 16);
}

void PutU32BigEndian(Bytes& out, std::uint32_t value) {
  PutU8(out, value >> 24);
  PutU8(out, value >> 16);
  PutU8(out, value >> 8);
  PutU8(out, value);
}

void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// ---------------------------------------------------------------------------
// Deterministic randomness.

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

  double Range(double low, double high) { return low + (high - low) * Uniform(); }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Small numeric helpers.

double Clamp01(double value) { return std::min(1.0, std::max(0.0, value)); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

double SmoothStep(double edge0, double edge1, double value) {
  const double t = Clamp01((value - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

// A soft bell that falls from 1 at the centre like 1 / (1 + d^2 / r^2); it
// stands in for a Gaussian without calling exp.
double SoftFalloff(double distance_squared, double radius) {
  return 1.0 / (1.0 + distance_squared / (radius * radius));
}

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
  return static_cast<double>(HashInts(x, y, salt) >> 8) * (1.0 / 16777216.0);
}

// Smoothly interpolated value noise in [0, 1].
double ValueNoise(double x, double y, std::uint32_t salt) {
  const double floor_x = std::floor(x);
  const double floor_y = std::floor(y);
  const auto ix = static_cast<std::int32_t>(floor_x);
  const auto iy = static_cast<std::int32_t>(floor_y);
  double tx = x - floor_x;
  double ty = y - floor_y;
  tx = tx * tx * (3.0 - 2.0 * tx);
  ty = ty * ty * (3.0 - 2.0 * ty);
  const double top = Lerp(LatticeValue(ix, iy, salt), LatticeValue(ix + 1, iy, salt), tx);
  const double bottom =
      Lerp(LatticeValue(ix, iy + 1, salt), LatticeValue(ix + 1, iy + 1, salt), tx);
  return Lerp(top, bottom, ty);
}

// Several octaves of value noise, normalised back into [0, 1].
double FractalNoise(double x, double y, std::uint32_t salt, int octaves) {
  double sum = 0.0;
  double weight = 0.0;
  double amplitude = 1.0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += amplitude * ValueNoise(x, y, salt + static_cast<std::uint32_t>(octave) * 101u);
    weight += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / weight;
}

// ---------------------------------------------------------------------------
// Colour.

struct Colour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double s) { return {a.r * s, a.g * s, a.b * s}; }

Colour Mix(Colour a, Colour b, double t) { return a * (1.0 - t) + b * t; }

constexpr Colour Rgb(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

struct ColourStop {
  double at;
  Colour colour;
};

// Piecewise-linear colour ramp; positions outside the stops take the end
// colours.
Colour Ramp(const std::vector<ColourStop>& stops, double at) {
  if (at <= stops.front().at) return stops.front().colour;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (at <= stops[i].at) {
      const double t = (at - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
      return Mix(stops[i - 1].colour, stops[i].colour, t);
    }
  }
  return stops.back().colour;
}

int ToByte(double value) {
  return static_cast<int>(std::floor(Clamp01(value) * 255.0 + 0.5));
}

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
// Images.

struct Canvas {
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Colour& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Colour& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  int width;
  int height;
  std::vector<Colour> pixels;
};

// A single-channel image, used for coverage masks, glows and shadows.
struct Mask {
  Mask(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0.0) {}
  double& At(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
  double At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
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
// approximate a Gaussian closely enough for glows and soft shadows.
void BoxBlur(Mask& mask, int radius) {
  Mask temporary(mask.width, mask.height);
  const double scale = 1.0 / (2 * radius + 1);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      double sum = 0.0;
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

void SoftBlur(Mask& mask, int radius) {
  for (int pass = 0; pass < 3; ++pass) BoxBlur(mask, radius);
}

// Lays colour over the canvas with the given opacity per pixel.
void Composite(Canvas& canvas, const Mask& opacity, Colour colour, double strength) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double a = Clamp01(opacity.At(x, y) * strength);
      if (a > 0.0) canvas.At(x, y) = Mix(canvas.At(x, y), colour, a);
    }
  }
}

// Adds light, as glowing things do, instead of covering what is below.
void AddLight(Canvas& canvas, const Mask& amount, Colour colour, double strength) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double a = amount.At(x, y) * strength;
      if (a > 0.0) canvas.At(x, y) = canvas.At(x, y) + colour * a;
    }
  }
}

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
      if (x < part.min_x || x > part.max_x || y < part.min_y || y > part.max_y) continue;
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

  // Returns the shape turned half a turn inside the box [0, width] x [0, height].
  Shape Turned(double width, double height) const {
    Shape turned;
    for (const Part& part : parts_) {
      Polygon moved;
      for (const Point& p : part.polygon) moved.push_back({width - p.x, height - p.y});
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

Point CubicBezier(Point p0, Point p1, Point p2, Point p3, double t) {
  const double u = 1.0 - t;
  const double a = u * u * u;
  const double b = 3.0 * u * u * t;
  const double c = 3.0 * u * t * t;
  const double d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Turns a centre line into the outline of a stroke whose half width varies
// along it, which is how the curved letter S gets its thick spine and thin
// bowls.
Polygon Ribbon(const std::vector<Point>& centre, const std::vector<double>& half_widths) {
  std::vector<Point> left;
  std::vector<Point> right;
  const std::size_t count = centre.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Point& before = centre[i == 0 ? 0 : i - 1];
    const Point& after = centre[i + 1 == count ? i : i + 1];
    const double dx = after.x - before.x;
    const double dy = after.y - before.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double nx = -dy / length;
    const double ny = dx / length;
    left.push_back({centre[i].x + nx * half_widths[i], centre[i].y + ny * half_widths[i]});
    right.push_back({centre[i].x - nx * half_widths[i], centre[i].y - ny * half_widths[i]});
  }
  Polygon outline = left;
  outline.insert(outline.end(), right.rbegin(), right.rend());
  return outline;
}

// ---------------------------------------------------------------------------
// The title lettering.
//
// The letters are our own chiselled capitals, drawn in font units with the
// cap height running from y = 0 to y = 100 (y grows downwards, as on the
// screen). Stems carry wedge serifs that flare out and curve back into the
// stem, in the manner of letters cut in stone.

constexpr double kCapHeight = 100.0;
constexpr double kStem = 21.0;
constexpr double kSerifFlare = 7.0;
constexpr double kSerifDepth = 13.0;

struct Glyph {
  Shape shape;
  double advance;
};

// A serif at the top (at_top) or bottom of a stroke. The stroke's two edges
// run from (left_base, base) to (left_inner, inner) and likewise on the
// right, so that slanted legs get serifs that follow them.
void AddSerif(Shape& glyph, bool at_top, double left_base, double left_inner, double right_base,
              double right_inner, double flare_left, double flare_right) {
  const double base = at_top ? 0.0 : kCapHeight;
  const double toward = at_top ? 1.0 : -1.0;
  const double inner = base + toward * kSerifDepth;
  const double lip = base + toward * 2.5;
  const double bend = base + toward * 5.5;
  Polygon serif = {
      {left_base - flare_left, base},
      {right_base + flare_right, base},
      {right_base + flare_right, lip},
      {right_base + 0.35 * flare_right + 0.3 * (right_inner - right_base), bend},
      {right_inner, inner},
      {left_inner, inner},
      {left_base - 0.35 * flare_left + 0.3 * (left_inner - left_base), bend},
      {left_base - flare_left, lip},
  };
  glyph.Add(std::move(serif));
}

// An upright stem from x0 to x1 with serifs on the chosen sides.
void AddStem(Shape& glyph, double x0, double x1, bool top_left, bool top_right, bool bottom_left,
             bool bottom_right) {
  glyph.Add({{x0, 0.0}, {x1, 0.0}, {x1, kCapHeight}, {x0, kCapHeight}});
  AddSerif(glyph, true, x0, x0, x1, x1, top_left ? kSerifFlare : 0.0,
           top_right ? kSerifFlare : 0.0);
  AddSerif(glyph, false, x0, x0, x1, x1, bottom_left ? kSerifFlare : 0.0,
           bottom_right ? kSerifFlare : 0.0);
}

// The x of the straight edge from a to b at height y.
double EdgeX(Point a, Point b, double y) { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); }

// The pointed A: a thin left leg, a thick right leg, a low cross bar. Its
// legs without the bar, turned upside down, also make the V.
Shape ALegs() {
  Shape legs;
  const Point apex = {41.0, -9.0};
  const Point left_outer_foot = {1.0, kCapHeight};
  const Point left_inner_foot = {14.0, kCapHeight};
  const Point left_inner_top = {46.0, 5.0};
  const Point right_outer_top = {53.0, -4.0};
  const Point right_outer_foot = {87.0, kCapHeight};
  const Point right_inner_foot = {62.0, kCapHeight};
  legs.Add({left_outer_foot, left_inner_foot, left_inner_top, apex});
  legs.Add({apex, right_outer_top, right_outer_foot, right_inner_foot});
  const double serif_y = kCapHeight - kSerifDepth;
  AddSerif(legs, false, left_outer_foot.x, EdgeX(apex, left_outer_foot, serif_y),
           left_inner_foot.x, EdgeX(left_inner_top, left_inner_foot, serif_y), kSerifFlare,
           kSerifFlare);
  AddSerif(legs, false, right_inner_foot.x, EdgeX(apex, right_inner_foot, serif_y),
           right_outer_foot.x, EdgeX(right_outer_top, right_outer_foot, serif_y), kSerifFlare,
           kSerifFlare);
  return legs;
}

constexpr double kAWidth = 88.0;

Glyph LetterA() {
  Glyph glyph{ALegs(), kAWidth};
  glyph.shape.Add({{20.0, 63.0}, {66.0, 63.0}, {68.0, 73.0}, {17.0, 73.0}});
  return glyph;
}

Glyph LetterV() { return {ALegs().Turned(kAWidth, kCapHeight), kAWidth}; }

Glyph LetterH() {
  Glyph glyph{{}, 80.0};
  AddStem(glyph.shape, 0.0, kStem, true, true, true, true);
  AddStem(glyph.shape, 80.0 - kStem, 80.0, true, true, true, true);
  glyph.shape.Add({{kStem, 44.0}, {80.0 - kStem, 44.0}, {80.0 - kStem, 55.0}, {kStem, 55.0}});
  return glyph;
}

Glyph LetterI() {
  Glyph glyph{{}, kStem};
  AddStem(glyph.shape, 0.0, kStem, true, true, true, true);
  return glyph;
}

// The horizontal arms of E and L end in a beak serif that points up or down.
void AddArm(Shape& glyph, double y0, double y1, double end_x, double beak_length, bool beak_down) {
  glyph.Add({{kStem, y0}, {end_x, y0}, {end_x, y1}, {kStem, y1}});
  const double outer_y = beak_down ? y0 : y1;
  const double inner_y = beak_down ? y1 : y0;
  const double tip_y = beak_down ? y0 + beak_length : y1 - beak_length;
  glyph.Add({{end_x - 12.0, outer_y}, {end_x + 1.5, outer_y}, {end_x + 2.0, tip_y},
             {end_x - 3.0, inner_y}});
}

Glyph LetterE() {
  Glyph glyph{{}, 66.0};
  AddStem(glyph.shape, 0.0, kStem, true, false, true, false);
  AddArm(glyph.shape, 0.0, 11.0, 62.0, 24.0, true);
  AddArm(glyph.shape, 89.0, kCapHeight, 65.0, 26.0, false);
  glyph.shape.Add({{kStem, 45.0}, {52.0, 45.0}, {52.0, 55.0}, {kStem, 55.0}});
  glyph.shape.Add({{45.0, 45.0}, {52.0, 45.0}, {53.0, 37.0}});
  glyph.shape.Add({{45.0, 55.0}, {52.0, 55.0}, {53.0, 63.0}});
  return glyph;
}

Glyph LetterL() {
  Glyph glyph{{}, 64.0};
  AddStem(glyph.shape, 0.0, kStem, true, true, true, false);
  AddArm(glyph.shape, 89.0, kCapHeight, 63.0, 27.0, false);
  return glyph;
}

// The S is one ribbon along three Bezier curves: thin where it bends round
// the bowls, thickest along the diagonal spine.
Glyph LetterS() {
  const std::array<std::array<Point, 4>, 3> curves = {{
      {{{57.0, 17.0}, {51.0, 3.0}, {14.0, -1.0}, {12.0, 25.0}}},
      {{{12.0, 25.0}, {10.0, 47.0}, {55.0, 49.0}, {53.0, 74.0}}},
      {{{53.0, 74.0}, {51.0, 101.0}, {9.0, 99.0}, {4.0, 80.0}}},
  }};
  constexpr int kStepsPerCurve = 32;
  std::vector<Point> centre;
  std::vector<double> half_widths;
  for (int curve = 0; curve < 3; ++curve) {
    for (int step = curve == 0 ? 0 : 1; step <= kStepsPerCurve; ++step) {
      const double t = static_cast<double>(step) / kStepsPerCurve;
      const auto& c = curves[static_cast<std::size_t>(curve)];
      centre.push_back(CubicBezier(c[0], c[1], c[2], c[3], t));
      // Position along the whole S from -1 (top end) to 1 (bottom end).
      const double along = (curve + t) / 1.5 - 1.0;
      half_widths.push_back(5.5 + 5.5 * (1.0 - along * along));
    }
  }
  Glyph glyph{{}, 62.0};
  glyph.shape.Add(Ribbon(centre, half_widths));
  // Upright barbs finish the two ends, as the serifs finish the stems.
  glyph.shape.Add({{53.0, 6.0}, {59.5, 1.0}, {61.0, 26.0}, {55.0, 21.0}});
  glyph.shape.Add({{8.5, 94.0}, {2.0, 99.0}, {0.5, 73.0}, {6.5, 78.0}});
  return glyph;
}

// Sets "ASHVEIL" in a row starting at origin, with the given cap height in
// pixels, and returns the lettering and its width in pixels.
std::pair<Shape, double> SetTitle(Point origin, double cap_height) {
  const std::vector<Glyph> letters = {LetterA(), LetterS(), LetterH(), LetterV(),
                                      LetterE(), LetterI(), LetterL()};
  constexpr double kTracking = 24.0;
  const double scale = cap_height / kCapHeight;
  Shape title;
  double pen = 0.0;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    title.AddAll(letters[i].shape.Placed({origin.x + pen * scale, origin.y}, scale));
    pen += letters[i].advance + (i + 1 < letters.size() ? kTracking : 0.0);
  }
  return {title, pen * scale};
}

double TitleWidth(double cap_height) {
  return SetTitle({0.0, 0.0}, cap_height).second;
}

// ---------------------------------------------------------------------------
// The banner.

constexpr int kBannerWidth = 380;
constexpr int kBannerHeight = 100;

// The window writes its credit line in white over this corner of the
// banner, so the drawing keeps it dark and quiet.
constexpr int kCreditLeft = 258;
constexpr int kCreditBottom = 32;

bool InCreditCorner(double x, double y) { return x >= kCreditLeft && y < kCreditBottom; }

// Where the volcano's crater glows; the sky's light comes from here.
constexpr Point kCrater = {58.0, 41.0};

// How strongly the crater lights a point of the scene.
double CraterLight(double x, double y) {
  const double dx = x - kCrater.x;
  const double dy = (y - kCrater.y) * 1.6;
  return SoftFalloff(dx * dx + dy * dy, 34.0);
}

// A jagged line by midpoint displacement: each pass halves the spacing and
// shrinks the random offsets by roughness. Returns one offset (around
// zero) per pixel column plus one.
std::vector<double> Jagged(Random& random, double amplitude, double roughness) {
  constexpr int kSpan = 512;
  std::vector<double> points(kSpan + 1, 0.0);
  points[0] = random.Range(-amplitude, amplitude);
  points[kSpan] = random.Range(-amplitude, amplitude);
  double offset = amplitude;
  for (int step = kSpan; step > 1; step /= 2) {
    for (int i = step / 2; i < kSpan; i += step) {
      const double shift = random.Range(-offset, offset);
      points[static_cast<std::size_t>(i)] =
          0.5 * (points[static_cast<std::size_t>(i - step / 2)] +
                 points[static_cast<std::size_t>(i + step / 2)]) +
          shift;
    }
    offset *= roughness;
  }
  std::vector<double> offsets(kBannerWidth + 1);
  for (int x = 0; x <= kBannerWidth; ++x) {
    const double position = static_cast<double>(x) * kSpan / kBannerWidth;
    const int index = std::min(kSpan - 1, static_cast<int>(position));
    const double t = position - index;
    offsets[static_cast<std::size_t>(x)] = Lerp(points[static_cast<std::size_t>(index)],
                                                points[static_cast<std::size_t>(index + 1)], t);
  }
  return offsets;
}

// A mountain range's outline before it is roughened: a level base line
// with peaks raised out of it.
struct Peak {
  double centre;
  double top;
  double slope;  // how many pixels the flanks fall per pixel across
};

std::vector<double> RangeOutline(double base, const std::vector<Peak>& peaks) {
  std::vector<double> outline(kBannerWidth + 1, base);
  for (std::size_t x = 0; x < outline.size(); ++x) {
    for (const Peak& peak : peaks) {
      const double tent = peak.top + std::fabs(static_cast<double>(x) - peak.centre) * peak.slope;
      outline[x] = std::min(outline[x], tent);
    }
  }
  return outline;
}

// Adds a cluster of steep spires between two x positions, so a range reads
// as broken crags rather than as smooth hills.
void AddSpires(Random& random, std::vector<Peak>& peaks, int count, double from_x, double to_x,
               double highest_top, double lowest_top) {
  for (int i = 0; i < count; ++i) {
    const double centre = random.Range(from_x, to_x);
    const double top = random.Range(highest_top, lowest_top);
    const double slope = random.Range(1.2, 2.4);
    peaks.push_back({centre, top, slope});
  }
}

// Roughens an outline; where calm is high (up to 1) the roughening is
// damped, which keeps the volcano's cone smooth near its crater.
std::vector<double> Roughen(const std::vector<double>& outline, const std::vector<double>& jagged,
                            const std::vector<double>& calm) {
  std::vector<double> ridge(outline.size());
  for (std::size_t x = 0; x < outline.size(); ++x) {
    ridge[x] = outline[x] + jagged[x] * (1.0 - calm[x]);
  }
  return ridge;
}

double RidgeAt(const std::vector<double>& ridge, double x) {
  const double clamped = std::min(static_cast<double>(kBannerWidth), std::max(0.0, x));
  const auto index = std::min(kBannerWidth - 1, static_cast<int>(clamped));
  return Lerp(ridge[static_cast<std::size_t>(index)], ridge[static_cast<std::size_t>(index + 1)],
              clamped - index);
}

// How much of pixel (x, y) lies below the ridge, from four sample columns.
double RidgeCoverage(const std::vector<double>& ridge, int x, int y) {
  double sum = 0.0;
  for (int sub = 0; sub < 4; ++sub) {
    const double top = RidgeAt(ridge, x + (sub + 0.5) / 4.0);
    sum += Clamp01(y + 1.0 - top);
  }
  return sum / 4.0;
}

struct MountainLayer {
  std::vector<double> ridge;
  Colour rock;        // colour just under the ridge
  Colour foot;        // colour where the layer sinks into the mist
  double foot_depth;  // pixels below the ridge at which the foot colour is reached
  double rim_light;   // how much crater light catches the ridge's edge
};

void DrawMountains(Canvas& canvas, const MountainLayer& layer) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double coverage = RidgeCoverage(layer.ridge, x, y);
      if (coverage <= 0.0) continue;
      const double ridge_y = RidgeAt(layer.ridge, x + 0.5);
      const double depth = y + 0.5 - ridge_y;
      Colour rock = Mix(layer.rock, layer.foot, SmoothStep(0.0, layer.foot_depth, depth));
      // The crater light catches the top edge of each ridge.
      const double rim = layer.rim_light * (1.0 - SmoothStep(0.0, 2.2, depth)) *
                         (0.25 + 2.0 * CraterLight(x + 0.5, ridge_y));
      rock = rock + Rgb(255, 120, 60) * rim;
      canvas.At(x, y) = Mix(canvas.At(x, y), rock, coverage);
    }
  }
}

// A band of mist that drifts across the valleys; it is the veil of the
// game's name.
void DrawMist(Canvas& canvas, double centre_y, double thickness, double strength,
              Colour tint, std::uint32_t salt) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double band = SoftFalloff((y - centre_y) * (y - centre_y), thickness);
      const double wisps = FractalNoise(x / 46.0, y / 7.0, salt, 4);
      const double density = band * SmoothStep(0.3, 0.8, wisps) * strength;
      const Colour mist =
          Mix(tint, Rgb(214, 140, 108), Clamp01(1.6 * CraterLight(x + 0.5, y + 0.5)));
      canvas.At(x, y) = Mix(canvas.At(x, y), mist, Clamp01(density));
    }
  }
}

void DrawSky(Canvas& canvas) {
  const std::vector<ColourStop> sky = {
      {0.0, Rgb(8, 6, 13)},      {28.0, Rgb(20, 12, 25)},   {52.0, Rgb(52, 22, 32)},
      {70.0, Rgb(118, 46, 32)},  {84.0, Rgb(168, 74, 38)},  {100.0, Rgb(190, 96, 48)},
  };
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      Colour colour = Ramp(sky, y + 0.5);
      // Banks of ash cloud darken the upper sky in long streaks.
      const double cloud = FractalNoise(x / 70.0, y / 9.0, 11u, 5);
      const double banks = SmoothStep(0.45, 0.75, cloud) * (1.0 - SmoothStep(40.0, 70.0, y));
      colour = colour * (1.0 - 0.45 * banks);
      // The crater lights the sky around it.
      colour = colour + Rgb(230, 92, 36) * (0.75 * CraterLight(x + 0.5, y + 0.5));
      canvas.At(x, y) = colour;
    }
  }
}

// The ash plume rises from the crater and bends away to the left, out of
// the picture, so the sky over the credit line stays clear.
void DrawPlume(Canvas& canvas) {
  for (int y = 0; y < canvas.height; ++y) {
    const double rise = kCrater.y - (y + 0.5);
    if (rise < -2.0) continue;
    const double height = std::max(0.0, rise);
    const double centre_x = kCrater.x - 0.55 * height - 0.018 * height * height;
    const double half_width = 3.5 + 0.6 * height;
    for (int x = 0; x < canvas.width; ++x) {
      const double across = (x + 0.5 - centre_x) / half_width;
      const double billows = FractalNoise(x / 11.0, y / 8.0, 23u, 4);
      const double body = 1.0 - SmoothStep(0.35, 1.15, std::fabs(across) + 0.5 * (billows - 0.5));
      const double density = body * SmoothStep(-2.0, 3.0, rise) * (0.6 + 0.4 * billows);
      // Close to the crater the plume's underside glows from the fire below.
      const double underglow = SoftFalloff(height * height, 12.0);
      const Colour ash = Mix(Rgb(16, 11, 15), Rgb(62, 44, 48), SmoothStep(0.3, 0.8, billows));
      const Colour smoke = Mix(ash, Rgb(170, 70, 36), underglow);
      canvas.At(x, y) = Mix(canvas.At(x, y), smoke, Clamp01(density));
    }
  }
}

// Glowing lava in the crater and a few streams running down the cone.
void DrawLava(Canvas& canvas, const std::vector<double>& far_ridge, double cone_slope,
              Random& random) {
  Mask lava(canvas.width, canvas.height);
  for (int x = 50; x <= 66; ++x) {
    const int top = static_cast<int>(RidgeAt(far_ridge, x + 0.5));
    const double heat = 1.0 - std::fabs(x + 0.5 - kCrater.x) / 9.0;
    for (int y = top; y < top + 2 && y < canvas.height; ++y) lava.At(x, y) = Clamp01(heat);
  }
  // Each stream starts at the crater's rim and winds down one flank.
  for (int stream = 0; stream < 3; ++stream) {
    const double side = stream % 2 == 0 ? -1.0 : 1.0;
    const double start_x = kCrater.x + side * random.Range(3.0, 7.5);
    const double speed = random.Range(0.45, 0.8);
    const double length = random.Range(7.0, 15.0);
    const double start_y = RidgeAt(far_ridge, start_x) + 0.8;
    for (double y = start_y; y < start_y + length; y += 0.25) {
      const double down = y - start_y;
      const double wind = 2.4 * (ValueNoise(down / 3.5, stream * 7.0, 41u) - 0.5);
      const double x = start_x + side * speed * down / cone_slope + wind;
      const double fade = 1.0 - down / length;
      const int px = static_cast<int>(x);
      const int py = static_cast<int>(y);
      if (px >= 0 && px < canvas.width && py < canvas.height) {
        lava.At(px, py) = std::max(lava.At(px, py), 0.45 * fade);
      }
    }
  }
  Mask glow = lava;
  SoftBlur(glow, 2);
  AddLight(canvas, glow, Rgb(255, 90, 30), 1.2);
  AddLight(canvas, lava, Rgb(255, 170, 70), 0.9);
}

// Adds a soft round light or speck centred on (cx, cy).
void DrawSpark(Canvas& canvas, double cx, double cy, double radius, Colour colour,
               double brightness, bool additive) {
  const int reach = static_cast<int>(radius * 3.0) + 2;
  for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
    for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
      if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) continue;
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      const double d2 = dx * dx + dy * dy;
      const double core = 1.0 - SmoothStep(radius * 0.4, radius * 1.2, std::sqrt(d2));
      if (additive) {
        const double halo = 0.3 * SoftFalloff(d2, radius * 2.2) *
                            (1.0 - SmoothStep(0.0, reach, std::sqrt(d2)));
        canvas.At(x, y) = canvas.At(x, y) + colour * (brightness * (core + halo));
      } else {
        canvas.At(x, y) = Mix(canvas.At(x, y), colour, Clamp01(brightness * core));
      }
    }
  }
}

// Embers ride the hot air up from the valleys; grey ash flakes fall through
// everything.
void DrawEmbersAndAsh(Canvas& canvas, Random& random) {
  for (int i = 0; i < 130; ++i) {
    const double x = random.Range(0.0, kBannerWidth);
    const double u = random.Uniform();
    const double y = 100.0 - 92.0 * u;
    const double radius = random.Range(0.35, 0.8);
    const double grey = random.Range(0.0, 1.0);
    const double opacity = random.Range(0.2, 0.6);
    if (InCreditCorner(x, y)) continue;
    DrawSpark(canvas, x, y, radius, Mix(Rgb(92, 80, 84), Rgb(170, 158, 156), grey), opacity,
              false);
  }
  for (int i = 0; i < 75; ++i) {
    const double x = random.Range(0.0, kBannerWidth);
    const double u = random.Uniform();
    // Most embers stay low, near the fires that threw them up.
    const double y = 99.0 - 80.0 * u * u;
    const double radius = random.Range(0.45, 1.05);
    const double heat = random.Uniform();
    const double brightness = random.Range(0.35, 1.0);
    const double drift_x = random.Range(0.6, 1.6);
    if (InCreditCorner(x, y) || InCreditCorner(x + 4.0, y - 6.0)) continue;
    const Colour colour = Mix(Rgb(255, 84, 24), Rgb(255, 196, 90), heat);
    // A short fading trail shows which way the ember is drifting.
    for (int trail = 3; trail >= 0; --trail) {
      const double back = trail * 0.9;
      DrawSpark(canvas, x - back * drift_x * 0.6, y + back, radius * (1.0 - 0.15 * trail), colour,
                brightness * (trail == 0 ? 1.0 : 0.22 / trail), true);
    }
  }
}

// Draws the title: an ember glow behind, a drop shadow, a dark outline and
// a forged-metal face with a lit upper edge and a shaded lower edge.
void DrawTitle(Canvas& canvas) {
  constexpr double kTitleCap = 38.0;
  constexpr double kTitleTop = 38.0;
  const double width = TitleWidth(kTitleCap);
  const double left = 196.0 - width / 2.0;
  const Shape title = SetTitle({left, kTitleTop}, kTitleCap).first;

  // The letters are sampled on a grid four times finer than the pixels;
  // the outline and bevels are found on that grid and then averaged down.
  constexpr int kFine = 4;
  const int fine_width = canvas.width * kFine;
  const int fine_height = canvas.height * kFine;
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(fine_width) * fine_height, 0);
  auto fine_at = [&](int fx, int fy) -> bool {
    if (fx < 0 || fy < 0 || fx >= fine_width || fy >= fine_height) return false;
    return inside[static_cast<std::size_t>(fy) * fine_width + fx] != 0;
  };
  const int first_x = std::max(0, static_cast<int>((left - 10.0) * kFine));
  const int last_x = std::min(fine_width, static_cast<int>((left + width + 10.0) * kFine));
  const int first_y = static_cast<int>((kTitleTop - 8.0) * kFine);
  const int last_y = std::min(fine_height, static_cast<int>((kTitleTop + kTitleCap + 8.0) * kFine));
  for (int fy = first_y; fy < last_y; ++fy) {
    for (int fx = first_x; fx < last_x; ++fx) {
      const double x = (fx + 0.5) / kFine;
      const double y = (fy + 0.5) / kFine;
      inside[static_cast<std::size_t>(fy) * fine_width + fx] = title.Contains(x, y) ? 1 : 0;
    }
  }

  Mask face(canvas.width, canvas.height);
  Mask outline(canvas.width, canvas.height);
  Mask lit_edge(canvas.width, canvas.height);
  Mask shaded_edge(canvas.width, canvas.height);
  constexpr int kOutlineRadius = 5;  // fine cells, so 1.25 pixels
  constexpr int kBevel = 3;          // fine cells
  const double cell = 1.0 / (kFine * kFine);
  for (int fy = first_y; fy < last_y; ++fy) {
    for (int fx = first_x; fx < last_x; ++fx) {
      const int px = fx / kFine;
      const int py = fy / kFine;
      if (fine_at(fx, fy)) {
        face.At(px, py) += cell;
        outline.At(px, py) += cell;
        if (!fine_at(fx, fy - kBevel) || !fine_at(fx - kBevel, fy - kBevel)) {
          lit_edge.At(px, py) += cell;
        }
        if (!fine_at(fx, fy + kBevel) || !fine_at(fx + kBevel, fy + kBevel)) {
          shaded_edge.At(px, py) += cell;
        }
        continue;
      }
      bool near = false;
      for (int dy = -kOutlineRadius; dy <= kOutlineRadius && !near; ++dy) {
        for (int dx = -kOutlineRadius; dx <= kOutlineRadius && !near; ++dx) {
          if (dx * dx + dy * dy > kOutlineRadius * kOutlineRadius) continue;
          near = fine_at(fx + dx, fy + dy);
        }
      }
      if (near) outline.At(px, py) += cell;
    }
  }

  Mask glow = outline;
  SoftBlur(glow, 4);
  AddLight(canvas, glow, Rgb(255, 96, 28), 0.55);

  Mask shadow(canvas.width, canvas.height);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) shadow.At(x, y) = outline.Get(x - 1, y - 2);
  }
  SoftBlur(shadow, 1);
  Composite(canvas, shadow, Rgb(4, 2, 4), 0.85);
  Composite(canvas, outline, Rgb(16, 8, 10), 1.0);

  const std::vector<ColourStop> metal = {
      {0.00, Rgb(255, 246, 226)}, {0.30, Rgb(246, 214, 160)}, {0.50, Rgb(226, 160, 92)},
      {0.53, Rgb(176, 88, 40)},   {0.75, Rgb(204, 102, 44)},  {1.00, Rgb(120, 40, 20)},
  };
  for (int y = 0; y < canvas.height; ++y) {
    const double height_in_letter = (y + 0.5 - kTitleTop) / kTitleCap;
    const Colour colour = Ramp(metal, height_in_letter);
    for (int x = 0; x < canvas.width; ++x) {
      const double a = face.At(x, y);
      if (a <= 0.0) continue;
      // The lit and shaded edges are only a fraction of the face's
      // coverage, so they are measured against it.
      Colour shaded = colour;
      shaded = Mix(shaded, Rgb(255, 250, 236), 0.8 * Clamp01(lit_edge.At(x, y) / a));
      shaded = Mix(shaded, Rgb(70, 20, 12), 0.55 * Clamp01(shaded_edge.At(x, y) / a));
      canvas.At(x, y) = Mix(canvas.At(x, y), shaded, a);
    }
  }
}

// Darkens the corners a little, and the top edge more, so the eye rests on
// the title and the credit line stays readable.
void DrawVignette(Canvas& canvas) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double dx = (x + 0.5 - canvas.width / 2.0) / (canvas.width / 2.0);
      const double dy = (y + 0.5 - canvas.height / 2.0) / (canvas.height / 2.0);
      const double edge = SmoothStep(0.55, 1.45, dx * dx + dy * dy);
      double shade = 1.0 - 0.35 * edge;
      if (x >= kCreditLeft - 30) {
        const double across = SmoothStep(kCreditLeft - 30.0, kCreditLeft + 20.0, x + 0.5);
        const double down = SmoothStep(kCreditBottom - 6.0, kCreditBottom + 10.0, y + 0.5);
        const double into_corner = across * (1.0 - down);
        shade *= 1.0 - 0.35 * into_corner;
      }
      canvas.At(x, y) = canvas.At(x, y) * shade;
    }
  }
}

Canvas DrawBanner() {
  Canvas canvas(kBannerWidth, kBannerHeight);
  Random random(0xA5E5u);
  DrawSky(canvas);

  // The far range holds the volcano, whose cone stays smooth near the top.
  constexpr double kConeSlope = 0.62;
  MountainLayer far_range;
  {
    std::vector<Peak> peaks = {{kCrater.x - 9.0, kCrater.y, kConeSlope},
                               {kCrater.x + 9.0, kCrater.y, kConeSlope},
                               {236.0, 55.0, 0.5}};
    AddSpires(random, peaks, 10, 110.0, 380.0, 50.0, 60.0);
    const std::vector<double> outline = RangeOutline(62.0, peaks);
    std::vector<double> calm(outline.size());
    for (std::size_t x = 0; x < calm.size(); ++x) {
      calm[x] = 0.8 * (1.0 - SmoothStep(6.0, 36.0, std::fabs(static_cast<double>(x) - kCrater.x)));
    }
    far_range.ridge = Roughen(outline, Jagged(random, 6.0, 0.76), calm);
  }
  // The crater is a shallow bowl between the cone's two shoulders.
  for (int x = static_cast<int>(kCrater.x) - 8; x <= static_cast<int>(kCrater.x) + 8; ++x) {
    const double dx = (x - kCrater.x) / 8.0;
    far_range.ridge[static_cast<std::size_t>(x)] = kCrater.y + 1.5 * (1.0 - dx * dx);
  }
  far_range.rock = Rgb(70, 36, 46);
  far_range.foot = Rgb(120, 64, 62);
  far_range.foot_depth = 26.0;
  far_range.rim_light = 0.45;

  // The middle range rises into crags on both sides that frame the title.
  const std::vector<double> no_calm(kBannerWidth + 1, 0.0);
  MountainLayer middle_range;
  {
    std::vector<Peak> peaks = {{8.0, 56.0, 1.0}, {306.0, 62.0, 1.1}, {340.0, 52.0, 1.0}};
    AddSpires(random, peaks, 6, 0.0, 40.0, 56.0, 66.0);
    AddSpires(random, peaks, 8, 280.0, 380.0, 50.0, 64.0);
    AddSpires(random, peaks, 8, 60.0, 280.0, 66.0, 74.0);
    middle_range.ridge =
        Roughen(RangeOutline(80.0, peaks), Jagged(random, 6.0, 0.74), no_calm);
  }
  middle_range.rock = Rgb(34, 18, 26);
  middle_range.foot = Rgb(84, 46, 50);
  middle_range.foot_depth = 30.0;
  middle_range.rim_light = 0.35;

  MountainLayer near_range;
  {
    // The near rocks climb at both edges and so frame the picture.
    std::vector<Peak> peaks = {{-14.0, 72.0, 0.75}, {392.0, 70.0, 0.8}, {180.0, 91.0, 0.3}};
    AddSpires(random, peaks, 4, 0.0, 50.0, 76.0, 84.0);
    AddSpires(random, peaks, 4, 330.0, 380.0, 72.0, 82.0);
    near_range.ridge = Roughen(RangeOutline(95.0, peaks), Jagged(random, 4.0, 0.74), no_calm);
  }
  near_range.rock = Rgb(12, 7, 11);
  near_range.foot = Rgb(18, 10, 14);
  near_range.foot_depth = 12.0;
  near_range.rim_light = 0.15;

  DrawPlume(canvas);
  DrawMountains(canvas, far_range);
  DrawLava(canvas, far_range.ridge, kConeSlope, random);
  DrawMist(canvas, 68.0, 7.0, 0.8, Rgb(120, 96, 108), 31u);
  DrawMountains(canvas, middle_range);
  // The lower mist is lit from below by fires out of sight in the valley.
  DrawMist(canvas, 86.0, 6.0, 0.7, Rgb(150, 84, 70), 37u);
  DrawMountains(canvas, near_range);
  DrawEmbersAndAsh(canvas, random);
  DrawTitle(canvas);
  DrawVignette(canvas);
  return canvas;
}

// Writes the banner as a bottom-up 24-bit BMP. The pixel data is followed
// by two zero bytes, as common paint programs write it, and biSizeImage
// counts them.
Bytes EncodeBmp(const Canvas& canvas) {
  // A 4x4 ordered dither hides banding in the dark gradients without
  // adding any randomness.
  static constexpr std::array<std::array<int, 4>, 4> kBayer = {{
      {{0, 8, 2, 10}}, {{12, 4, 14, 6}}, {{3, 11, 1, 9}}, {{15, 7, 13, 5}},
  }};
  const std::uint32_t row_bytes = static_cast<std::uint32_t>(canvas.width) * 3u;
  const std::uint32_t padded_row = (row_bytes + 3u) & ~3u;
  constexpr std::uint32_t kTrailingPadding = 2;
  const std::uint32_t image_size =
      padded_row * static_cast<std::uint32_t>(canvas.height) + kTrailingPadding;
  constexpr std::uint32_t kHeaders = 14 + 40;
  constexpr std::uint32_t kPixelsPerMetreAt96Dpi = 3780;

  Bytes out;
  PutU8(out, 'B');
  PutU8(out, 'M');
  PutU32(out, kHeaders + image_size);  // bfSize
  PutU16(out, 0);                      // bfReserved1
  PutU16(out, 0);                      // bfReserved2
  PutU32(out, kHeaders);               // bfOffBits
  PutU32(out, 40);                     // biSize
  PutU32(out, static_cast<std::uint32_t>(canvas.width));
  PutU32(out, static_cast<std::uint32_t>(canvas.height));  // positive: bottom-up
  PutU16(out, 1);                                          // biPlanes
  PutU16(out, 24);                                         // biBitCount
  PutU32(out, 0);                                          // biCompression = BI_RGB
  PutU32(out, image_size);
  PutU32(out, kPixelsPerMetreAt96Dpi);
  PutU32(out, kPixelsPerMetreAt96Dpi);
  PutU32(out, 0);  // biClrUsed
  PutU32(out, 0);  // biClrImportant
  for (int y = canvas.height - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double threshold =
          (kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)] + 0.5) / 16.0 -
          0.5;
      const Colour& c = canvas.At(x, y);
      auto channel = [threshold](double v) {
        const double level = std::floor(Clamp01(v) * 255.0 + 0.5 + threshold);
        return std::min(255, std::max(0, static_cast<int>(level)));
      };
      PutU8(out, static_cast<std::uint32_t>(channel(c.b)));
      PutU8(out, static_cast<std::uint32_t>(channel(c.g)));
      PutU8(out, static_cast<std::uint32_t>(channel(c.r)));
    }
    for (std::uint32_t pad = row_bytes; pad < padded_row; ++pad) PutU8(out, 0);
  }
  for (std::uint32_t pad = 0; pad < kTrailingPadding; ++pad) PutU8(out, 0);
  return out;
}

// ---------------------------------------------------------------------------
// The emblem: a flame on a dark disc inside an ember-red ring.

struct Rgba8 {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
};

struct IconImage {
  int size = 0;
  std::vector<Rgba8> pixels;  // straight (not premultiplied) alpha, top row first
  const Rgba8& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * size + x];
  }
};

struct Sample {
  Colour colour;
  bool opaque = false;
};

// Half width of a teardrop flame at height v, for a flame from tip_v down
// to bottom_v: pointed at the tip and round at the bottom.
double FlameHalfWidth(double v, double tip_v, double bottom_v, double widest) {
  const double s = (v - tip_v) / (bottom_v - tip_v);
  if (s <= 0.0 || s >= 1.0) return 0.0;
  // s * sqrt(1 - s) peaks at s = 2/3 with the value 2 / (3 sqrt 3).
  return widest * s * std::sqrt(1.0 - s) / 0.3849;
}

// The flame's centre line leans and curls towards its tip like a flame in
// a draught.
double FlameCentre(double v, double tip_v, double bottom_v, double lean) {
  const double s = Clamp01((v - tip_v) / (bottom_v - tip_v));
  const double up = 1.0 - s;
  return 0.5 + lean * up * up * (3.0 - 4.0 * up);
}

bool InFlame(double u, double v, double tip_v, double bottom_v, double widest, double lean) {
  return std::fabs(u - FlameCentre(v, tip_v, bottom_v, lean)) <
         FlameHalfWidth(v, tip_v, bottom_v, widest);
}

// The emblem at point (u, v) of the unit square; pixel is the size of one
// pixel in those units, so that the ring never gets thinner than a pixel
// and a half.
Sample EmblemAt(double u, double v, double pixel) {
  const double dx = u - 0.5;
  const double dy = v - 0.5;
  const double distance = std::sqrt(dx * dx + dy * dy);
  constexpr double kOuter = 0.48;
  const double ring = std::max(0.075, 1.5 * pixel);
  Sample sample;
  if (distance > kOuter) return sample;
  sample.opaque = true;
  if (distance > kOuter - ring) {
    // The ring is lit from above, like the title's metal. Its colours stay
    // among deep reds, which the 16-colour images can show as dark red and
    // red instead of falling back to olive.
    const double light = Clamp01(0.5 - dy * 1.6);
    sample.colour = Mix(Rgb(116, 14, 10), Rgb(228, 44, 24), light);
    return sample;
  }
  // The disc glows faintly where the flame sits.
  const double fire_dy = v - 0.72;
  const double glow = SoftFalloff(dx * dx + fire_dy * fire_dy, 0.2);
  sample.colour = Mix(Rgb(14, 9, 15), Rgb(74, 24, 20), glow);

  // Three tongues of flame around an orange heart and a white-hot core.
  constexpr double kBottom = 0.85;
  const bool outer = InFlame(u, v, 0.12, kBottom, 0.175, 0.06) ||
                     InFlame(u + 0.165, v, 0.34, kBottom - 0.07, 0.075, 0.07) ||
                     InFlame(u - 0.17, v, 0.43, kBottom - 0.06, 0.07, -0.06);
  if (outer) {
    sample.colour = Mix(Rgb(250, 110, 24), Rgb(214, 36, 16), SmoothStep(0.6, 0.2, v));
    if (InFlame(u, v, 0.36, kBottom - 0.02, 0.13, 0.035)) {
      sample.colour = Rgb(255, 178, 42);
      if (InFlame(u, v, 0.55, kBottom - 0.04, 0.07, 0.015)) sample.colour = Rgb(255, 242, 180);
    }
  }
  return sample;
}

// Draws the emblem at one size with 8 x 8 samples per pixel.
IconImage DrawEmblem(int size) {
  constexpr int kSamples = 8;
  IconImage image;
  image.size = size;
  const double pixel = 1.0 / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum;
      int opaque = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (x + (sx + 0.5) / kSamples) * pixel;
          const double v = (y + (sy + 0.5) / kSamples) * pixel;
          const Sample sample = EmblemAt(u, v, pixel);
          if (!sample.opaque) continue;
          sum = sum + sample.colour;
          ++opaque;
        }
      }
      Rgba8 out;
      if (opaque > 0) {
        const Colour colour = sum * (1.0 / opaque);
        out.r = ToByte(colour.r);
        out.g = ToByte(colour.g);
        out.b = ToByte(colour.b);
        out.a = ToByte(static_cast<double>(opaque) / (kSamples * kSamples));
      }
      image.pixels.push_back(out);
    }
  }
  return image;
}

// ---------------------------------------------------------------------------
// Palettes and quantisation.

using Palette = std::vector<Rgb8>;

// The sixteen colours of the standard VGA palette, in the order Windows
// uses for 4-bit icons.
Palette VgaPalette() {
  return {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
          {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {192, 192, 192},
          {128, 128, 128}, {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
          {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
}

int DistanceSquared(const Rgb8& a, const Rgb8& b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The palette entry nearest to colour; ties go to the lower index so the
// choice never depends on anything but the numbers.
int NearestIndex(const Palette& palette, const Rgb8& colour) {
  int best = 0;
  int best_distance = DistanceSquared(palette[0], colour);
  for (std::size_t i = 1; i < palette.size(); ++i) {
    const int distance = DistanceSquared(palette[i], colour);
    if (distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
    }
  }
  return best;
}

// A 256-colour palette made for the emblem by median cut over the opaque
// pixels of all its sizes. Entry 0 stays black: transparent pixels use it.
Palette EmblemPalette(const std::vector<IconImage>& images) {
  std::vector<Rgb8> colours;
  for (const IconImage& image : images) {
    for (const Rgba8& p : image.pixels) {
      if (p.a >= 128) colours.push_back({p.r, p.g, p.b});
    }
  }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());

  struct Box {
    std::size_t begin;
    std::size_t end;
  };
  auto channel = [](const Rgb8& c, int which) { return which == 0 ? c.r : which == 1 ? c.g : c.b; };
  auto widest_channel = [&](const Box& box, int* range) {
    int best = 0;
    *range = -1;
    for (int which = 0; which < 3; ++which) {
      int low = 255;
      int high = 0;
      for (std::size_t i = box.begin; i < box.end; ++i) {
        low = std::min(low, channel(colours[i], which));
        high = std::max(high, channel(colours[i], which));
      }
      if (high - low > *range) {
        *range = high - low;
        best = which;
      }
    }
    return best;
  };

  constexpr std::size_t kColours = 255;  // plus black at index 0
  std::vector<Box> boxes = {{0, colours.size()}};
  while (boxes.size() < kColours) {
    // Split the box with the widest spread that still holds two colours.
    std::size_t chosen = boxes.size();
    int chosen_range = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int range = 0;
      widest_channel(boxes[i], &range);
      if (chosen == boxes.size() || range > chosen_range) {
        chosen = i;
        chosen_range = range;
      }
    }
    if (chosen == boxes.size()) break;
    const Box box = boxes[chosen];
    int range = 0;
    const int which = widest_channel(box, &range);
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
              colours.begin() + static_cast<std::ptrdiff_t>(box.end),
              [&](const Rgb8& a, const Rgb8& b) {
                if (channel(a, which) != channel(b, which)) {
                  return channel(a, which) < channel(b, which);
                }
                return a < b;
              });
    const std::size_t middle = box.begin + (box.end - box.begin) / 2;
    boxes[chosen] = {box.begin, middle};
    boxes.push_back({middle, box.end});
  }

  Palette palette = {{0, 0, 0}};
  for (const Box& box : boxes) {
    long sum[3] = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
      sum[0] += colours[i].r;
      sum[1] += colours[i].g;
      sum[2] += colours[i].b;
    }
    const long count = static_cast<long>(box.end - box.begin);
    palette.push_back({static_cast<int>((sum[0] + count / 2) / count),
                       static_cast<int>((sum[1] + count / 2) / count),
                       static_cast<int>((sum[2] + count / 2) / count)});
  }
  while (palette.size() < 256) palette.push_back({0, 0, 0});
  return palette;
}

// ---------------------------------------------------------------------------
// Icon images (DIBs), the ICO file and the resource group.

struct IconEntry {
  int size;
  int bit_count;
  Bytes dib;
};

// One icon image as Windows stores it: a BITMAPINFOHEADER whose height
// counts the colour bitmap and the mask, the colour table, the colour
// bitmap bottom-up, then the 1-bit AND mask (1 = transparent) bottom-up.
Bytes EncodeIconDib(const IconImage& image, const Palette& palette, int bit_count) {
  const int size = image.size;
  const std::uint32_t colour_row =
      ((static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(bit_count) + 31u) / 32u) * 4u;
  const std::uint32_t mask_row = ((static_cast<std::uint32_t>(size) + 31u) / 32u) * 4u;
  const std::uint32_t bitmap_bytes = (colour_row + mask_row) * static_cast<std::uint32_t>(size);

  Bytes out;
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(size));
  PutU32(out, static_cast<std::uint32_t>(size * 2));
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint32_t>(bit_count));
  PutU32(out, 0);  // BI_RGB
  PutU32(out, bitmap_bytes);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  for (const Rgb8& c : palette) {
    PutU8(out, static_cast<std::uint32_t>(c.b));
    PutU8(out, static_cast<std::uint32_t>(c.g));
    PutU8(out, static_cast<std::uint32_t>(c.r));
    PutU8(out, 0);
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(colour_row, 0);
    for (int x = 0; x < size; ++x) {
      const Rgba8& p = image.At(x, y);
      const int index = p.a >= 128 ? NearestIndex(palette, {p.r, p.g, p.b}) : 0;
      if (bit_count == 8) {
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
      } else {
        const int shift = (x % 2 == 0) ? 4 : 0;
        row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(index << shift);
      }
    }
    Append(out, row);
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(mask_row, 0);
    for (int x = 0; x < size; ++x) {
      if (image.At(x, y).a < 128) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    Append(out, row);
  }
  return out;
}

std::vector<IconEntry> MakeIconEntries() {
  const std::vector<IconImage> images = {DrawEmblem(48), DrawEmblem(32), DrawEmblem(16)};
  const Palette vga = VgaPalette();
  const Palette own = EmblemPalette(images);
  std::vector<IconEntry> entries;
  for (const IconImage& image : images) {
    entries.push_back({image.size, 4, EncodeIconDib(image, vga, 4)});
  }
  for (const IconImage& image : images) {
    entries.push_back({image.size, 8, EncodeIconDib(image, own, 8)});
  }
  return entries;
}

// The fields that ICONDIRENTRY and GRPICONDIRENTRY share.
void PutEntryHead(Bytes& out, const IconEntry& entry) {
  PutU8(out, static_cast<std::uint32_t>(entry.size));            // bWidth
  PutU8(out, static_cast<std::uint32_t>(entry.size));            // bHeight
  PutU8(out, entry.bit_count == 4 ? 16u : 0u);                   // bColorCount
  PutU8(out, 0);                                                 // bReserved
  PutU16(out, 1);                                                // wPlanes
  PutU16(out, static_cast<std::uint32_t>(entry.bit_count));      // wBitCount
  PutU32(out, static_cast<std::uint32_t>(entry.dib.size()));     // dwBytesInRes
}

void PutDirectoryHead(Bytes& out, std::size_t count) {
  PutU16(out, 0);  // reserved
  PutU16(out, 1);  // type: icon
  PutU16(out, static_cast<std::uint32_t>(count));
}

Bytes EncodeIco(const std::vector<IconEntry>& entries) {
  Bytes out;
  PutDirectoryHead(out, entries.size());
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const IconEntry& entry : entries) {
    PutEntryHead(out, entry);
    PutU32(out, offset);  // dwImageOffset
    offset += static_cast<std::uint32_t>(entry.dib.size());
  }
  for (const IconEntry& entry : entries) Append(out, entry.dib);
  return out;
}

constexpr int kFirstIconResourceId = 30001;

// The RT_GROUP_ICON resource: the ICO directory again, but each entry names
// the resource ID of its RT_ICON image instead of a file offset.
Bytes EncodeIconGroup(const std::vector<IconEntry>& entries) {
  Bytes out;
  PutDirectoryHead(out, entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    PutEntryHead(out, entries[i]);
    PutU16(out, static_cast<std::uint32_t>(kFirstIconResourceId + static_cast<int>(i)));
  }
  return out;
}

// ---------------------------------------------------------------------------
// PNG, written without a compressor: the zlib stream holds stored deflate
// blocks, which every PNG reader must accept.

std::uint32_t Crc32(const Bytes& data, std::size_t begin, std::size_t end) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = begin; i < end; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t crc_begin = out.size();
  for (int i = 0; i < 4; ++i) PutU8(out, static_cast<std::uint8_t>(type[i]));
  Append(out, data);
  PutU32BigEndian(out, Crc32(out, crc_begin, out.size()));
}

Bytes ZlibStored(const Bytes& raw) {
  constexpr std::size_t kMaxStoredBlock = 65535;
  Bytes out;
  PutU8(out, 0x78);  // deflate, 32 KiB window
  PutU8(out, 0x01);  // no preset dictionary; makes the header a multiple of 31
  std::size_t position = 0;
  do {
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - position);
    const bool last = position + length == raw.size();
    PutU8(out, last ? 1u : 0u);  // BFINAL, BTYPE = 00 (stored)
    PutU16(out, static_cast<std::uint32_t>(length));
    PutU16(out, static_cast<std::uint32_t>(~length & 0xFFFFu));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(position),
               raw.begin() + static_cast<std::ptrdiff_t>(position + length));
    position += length;
  } while (position < raw.size());
  PutU32BigEndian(out, Adler32(raw));
  return out;
}

Bytes EncodePng(const IconImage& image) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutU32BigEndian(header, static_cast<std::uint32_t>(image.size));
  PutU32BigEndian(header, static_cast<std::uint32_t>(image.size));
  PutU8(header, 8);  // bits per channel
  PutU8(header, 6);  // colour type: RGBA
  PutU8(header, 0);  // compression: deflate
  PutU8(header, 0);  // filter method
  PutU8(header, 0);  // no interlace
  PutChunk(out, "IHDR", header);
  Bytes raw;
  for (int y = 0; y < image.size; ++y) {
    PutU8(raw, 0);  // filter type None
    for (int x = 0; x < image.size; ++x) {
      const Rgba8& p = image.At(x, y);
      PutU8(raw, static_cast<std::uint32_t>(p.r));
      PutU8(raw, static_cast<std::uint32_t>(p.g));
      PutU8(raw, static_cast<std::uint32_t>(p.b));
      PutU8(raw, static_cast<std::uint32_t>(p.a));
    }
  }
  PutChunk(out, "IDAT", ZlibStored(raw));
  PutChunk(out, "IEND", {});
  return out;
}

// ---------------------------------------------------------------------------

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::cerr << "make_artwork: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_artwork <output-folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "make_artwork: cannot create " << folder.string() << ": " << error.message()
              << "\n";
    return 1;
  }

  bool ok = WriteFile(folder / "banner.bmp", EncodeBmp(DrawBanner()));

  const std::vector<IconEntry> entries = MakeIconEntries();
  ok = WriteFile(folder / "ashveil.ico", EncodeIco(entries)) && ok;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string name =
        "icon-" + std::to_string(kFirstIconResourceId + static_cast<int>(i)) + ".bin";
    ok = WriteFile(folder / name, entries[i].dib) && ok;
  }
  ok = WriteFile(folder / "icon-group.bin", EncodeIconGroup(entries)) && ok;

  for (int size : {16, 32, 48}) {
    const std::string name = "ashveil-" + std::to_string(size) + ".png";
    ok = WriteFile(folder / name, EncodePng(DrawEmblem(size))) && ok;
  }

  // The same emblem for the desktop's icon theme, laid out as the hicolor
  // theme's folders so that the install step copies the tree as it is. Each
  // size is drawn afresh rather than scaled, which keeps the ring sharp.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string edge = std::to_string(size);
    const std::filesystem::path theme_folder = folder / "hicolor" / (edge + "x" + edge) / "apps";
    std::filesystem::create_directories(theme_folder, error);
    if (error) {
      std::cerr << "make_artwork: cannot create " << theme_folder.string() << ": "
                << error.message() << "\n";
      return 1;
    }
    ok = WriteFile(theme_folder / "org.ashveil.Launcher.png", EncodePng(DrawEmblem(size))) && ok;
  }
  return ok ? 0 : 1;
}
