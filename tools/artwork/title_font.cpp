#include "tools/artwork/title_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ashveil::artwork {

// The letters are drawn in font units with the cap height running from
// y = 0 to y = 100 (y grows downwards, as on the screen). Stems carry wedge
// serifs that flare out and curve back into the stem, in the manner of
// letters cut in stone.
constexpr double kCapHeight = 100.0;
constexpr double kStem = 21.0;
constexpr double kSerifFlare = 7.0;
constexpr double kSerifDepth = 13.0;

namespace {

struct Glyph {
  Shape shape;
  double advance;
};

// Which end of a stroke a serif finishes.
enum class End { kTop, kBottom };

// The corners of a stem that carry a serif.
enum Corners : unsigned {
  kTopLeft = 1,
  kTopRight = 2,
  kBottomLeft = 4,
  kBottomRight = 8,
  kAllCorners = 15,
};

// Which way the beak at the end of an arm points.
enum class Beak { kUp, kDown };

// A serif at the top or bottom `end` of a stroke. The stroke's two edges
// run from (left_base, base) to (left_inner, inner) and likewise on the
// right, so that slanted legs get serifs that follow them.
void AddSerif(Shape& glyph, End end, double left_base, double left_inner,
              double right_base, double right_inner, double flare_left,
              double flare_right) {
  const double base = end == End::kTop ? 0.0 : kCapHeight;
  const double toward = end == End::kTop ? 1.0 : -1.0;
  const double inner = base + toward * kSerifDepth;
  const double lip = base + toward * 2.5;
  const double bend = base + toward * 5.5;
  Polygon serif = {
      {left_base - flare_left, base},
      {right_base + flare_right, base},
      {right_base + flare_right, lip},
      {right_base + 0.35 * flare_right + 0.3 * (right_inner - right_base),
       bend},
      {right_inner, inner},
      {left_inner, inner},
      {left_base - 0.35 * flare_left + 0.3 * (left_inner - left_base), bend},
      {left_base - flare_left, lip},
  };
  glyph.Add(std::move(serif));
}

// An upright stem from x0 to x1 with serifs on the chosen sides.
void AddStem(Shape& glyph, double x0, double x1, unsigned serifs) {
  glyph.Add({{x0, 0.0}, {x1, 0.0}, {x1, kCapHeight}, {x0, kCapHeight}});
  const auto flare = [serifs](unsigned corner) {
    return (serifs & corner) != 0 ? kSerifFlare : 0.0;
  };
  AddSerif(glyph, End::kTop, x0, x0, x1, x1, flare(kTopLeft), flare(kTopRight));
  AddSerif(glyph, End::kBottom, x0, x0, x1, x1, flare(kBottomLeft),
           flare(kBottomRight));
}

// The x of the straight edge from a to b at height y.
double EdgeX(Point a, Point b, double y) {
  return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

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
  AddSerif(legs, End::kBottom, left_outer_foot.x,
           EdgeX(apex, left_outer_foot, serif_y), left_inner_foot.x,
           EdgeX(left_inner_top, left_inner_foot, serif_y), kSerifFlare,
           kSerifFlare);
  AddSerif(legs, End::kBottom, right_inner_foot.x,
           EdgeX(apex, right_inner_foot, serif_y), right_outer_foot.x,
           EdgeX(right_outer_top, right_outer_foot, serif_y), kSerifFlare,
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
  AddStem(glyph.shape, 0.0, kStem, kAllCorners);
  AddStem(glyph.shape, 80.0 - kStem, 80.0, kAllCorners);
  glyph.shape.Add({{kStem, 44.0},
                   {80.0 - kStem, 44.0},
                   {80.0 - kStem, 55.0},
                   {kStem, 55.0}});
  return glyph;
}

Glyph LetterI() {
  Glyph glyph{{}, kStem};
  AddStem(glyph.shape, 0.0, kStem, kAllCorners);
  return glyph;
}

// The horizontal arms of E and L end in a beak serif that points up or down.
void AddArm(Shape& glyph, double y0, double y1, double end_x,
            double beak_length, Beak beak) {
  const bool beak_down = beak == Beak::kDown;
  glyph.Add({{kStem, y0}, {end_x, y0}, {end_x, y1}, {kStem, y1}});
  const double outer_y = beak_down ? y0 : y1;
  const double inner_y = beak_down ? y1 : y0;
  const double tip_y = beak_down ? y0 + beak_length : y1 - beak_length;
  glyph.Add({{end_x - 12.0, outer_y},
             {end_x + 1.5, outer_y},
             {end_x + 2.0, tip_y},
             {end_x - 3.0, inner_y}});
}

Glyph LetterE() {
  Glyph glyph{{}, 66.0};
  AddStem(glyph.shape, 0.0, kStem, kTopLeft | kBottomLeft);
  AddArm(glyph.shape, 0.0, 11.0, 62.0, 24.0, Beak::kDown);
  AddArm(glyph.shape, 89.0, kCapHeight, 65.0, 26.0, Beak::kUp);
  glyph.shape.Add({{kStem, 45.0}, {52.0, 45.0}, {52.0, 55.0}, {kStem, 55.0}});
  glyph.shape.Add({{45.0, 45.0}, {52.0, 45.0}, {53.0, 37.0}});
  glyph.shape.Add({{45.0, 55.0}, {52.0, 55.0}, {53.0, 63.0}});
  return glyph;
}

Glyph LetterL() {
  Glyph glyph{{}, 64.0};
  AddStem(glyph.shape, 0.0, kStem, kTopLeft | kTopRight | kBottomLeft);
  AddArm(glyph.shape, 89.0, kCapHeight, 63.0, 27.0, Beak::kUp);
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

}  // namespace

std::pair<Shape, double> SetTitle(Point origin, double cap_height) {
  const std::vector<Glyph> letters = {LetterA(), LetterS(), LetterH(),
                                      LetterV(), LetterE(), LetterI(),
                                      LetterL()};
  constexpr double kTracking = 24.0;
  const double scale = cap_height / kCapHeight;
  Shape title;
  double pen = 0.0;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    title.AddAll(
        letters[i].shape.Placed({origin.x + pen * scale, origin.y}, scale));
    pen += letters[i].advance + (i + 1 < letters.size() ? kTracking : 0.0);
  }
  return {title, pen * scale};
}

double TitleWidth(double cap_height) {
  return SetTitle({0.0, 0.0}, cap_height).second;
}

void DrawTitle(Canvas& canvas, const Scale& scale, double centre_x, double top,
               double cap_height) {
  const double width = TitleWidth(cap_height);
  const double left = centre_x - width / 2.0;
  const Shape title = SetTitle({left, top}, cap_height).first;

  // The letters are sampled on a grid four times finer than the pixels;
  // the outline and bevels are found on that grid and then averaged down.
  constexpr int kFine = 4;
  const int fine_width = canvas.width * kFine;
  const int fine_height = canvas.height * kFine;
  std::vector<std::uint8_t> inside(
      static_cast<std::size_t>(fine_width) * fine_height, 0);
  auto fine_at = [&](int fx, int fy) -> bool {
    if (fx < 0 || fy < 0 || fx >= fine_width || fy >= fine_height) return false;
    return inside[static_cast<std::size_t>(fy) * fine_width + fx] != 0;
  };
  const int first_x =
      std::max(0, static_cast<int>((left - 10.0) * scale.factor * kFine));
  const int last_x =
      std::min(fine_width,
               static_cast<int>((left + width + 10.0) * scale.factor * kFine));
  const int first_y = static_cast<int>((top - 8.0) * scale.factor * kFine);
  const int last_y = std::min(
      fine_height,
      static_cast<int>((top + cap_height + 8.0) * scale.factor * kFine));
  for (int fy = first_y; fy < last_y; ++fy) {
    for (int fx = first_x; fx < last_x; ++fx) {
      const double x = (fx + 0.5) / kFine / scale.factor;
      const double y = (fy + 0.5) / kFine / scale.factor;
      inside[static_cast<std::size_t>(fy) * fine_width + fx] =
          title.Contains(x, y) ? 1 : 0;
    }
  }

  Mask face(canvas.width, canvas.height);
  Mask outline(canvas.width, canvas.height);
  Mask lit_edge(canvas.width, canvas.height);
  Mask shaded_edge(canvas.width, canvas.height);
  // The outline reaches 1.25 units beyond the letters, the bevels 0.75
  // units into them; both in fine cells of this render.
  const int outline_radius =
      std::max(1, static_cast<int>(std::floor(5 * scale.factor + 0.5)));
  const int bevel =
      std::max(1, static_cast<int>(std::floor(3 * scale.factor + 0.5)));
  // Inside cells counted along each row, so that whether a row holds one
  // within a span is two look-ups: cells before `fx` in row `fy`.
  std::vector<int> before(
      static_cast<std::size_t>(fine_width + 1) * fine_height, 0);
  auto before_at = [&](int fx, int fy) -> int& {
    return before[static_cast<std::size_t>(fy) * (fine_width + 1) + fx];
  };
  for (int fy = 0; fy < fine_height; ++fy) {
    for (int fx = 0; fx < fine_width; ++fx) {
      before_at(fx + 1, fy) = before_at(fx, fy) + (fine_at(fx, fy) ? 1 : 0);
    }
  }
  // How far the disc of the outline reaches along each row `dy` away.
  std::vector<int> reach(static_cast<std::size_t>(outline_radius) + 1, 0);
  for (int dy = 0; dy <= outline_radius; ++dy) {
    int dx = 0;
    while ((dx + 1) * (dx + 1) + dy * dy <= outline_radius * outline_radius)
      ++dx;
    reach[static_cast<std::size_t>(dy)] = dx;
  }
  auto near_letter = [&](int fx, int fy) {
    for (int dy = -outline_radius; dy <= outline_radius; ++dy) {
      const int row = fy + dy;
      if (row < 0 || row >= fine_height) continue;
      const int dx = reach[static_cast<std::size_t>(dy < 0 ? -dy : dy)];
      const int from = std::max(0, fx - dx);
      const int to = std::min(fine_width, fx + dx + 1);
      if (from < to && before_at(to, row) > before_at(from, row)) return true;
    }
    return false;
  };
  const double cell = 1.0 / (kFine * kFine);
  for (int fy = first_y; fy < last_y; ++fy) {
    for (int fx = first_x; fx < last_x; ++fx) {
      const int px = fx / kFine;
      const int py = fy / kFine;
      if (fine_at(fx, fy)) {
        face.At(px, py) += cell;
        outline.At(px, py) += cell;
        if (!fine_at(fx, fy - bevel) || !fine_at(fx - bevel, fy - bevel)) {
          lit_edge.At(px, py) += cell;
        }
        if (!fine_at(fx, fy + bevel) || !fine_at(fx + bevel, fy + bevel)) {
          shaded_edge.At(px, py) += cell;
        }
        continue;
      }
      if (near_letter(fx, fy)) outline.At(px, py) += cell;
    }
  }

  Mask glow = outline;
  SoftBlur(glow, scale.Pixels(4.0));
  AddLight(canvas, glow, Rgb(255, 96, 28), 0.55);

  // The shadow falls one unit right and two down.
  const int shadow_x = scale.Pixels(1.0);
  const int shadow_y = scale.Pixels(2.0);
  Mask shadow(canvas.width, canvas.height);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      shadow.At(x, y) = outline.Get(x - shadow_x, y - shadow_y);
    }
  }
  SoftBlur(shadow, scale.Pixels(1.0));
  Composite(canvas, shadow, Rgb(4, 2, 4), 0.85);
  Composite(canvas, outline, Rgb(16, 8, 10), 1.0);

  const std::vector<ColourStop> metal = {
      {0.00, Rgb(255, 246, 226)}, {0.30, Rgb(246, 214, 160)},
      {0.50, Rgb(226, 160, 92)},  {0.53, Rgb(176, 88, 40)},
      {0.75, Rgb(204, 102, 44)},  {1.00, Rgb(120, 40, 20)},
  };
  for (int y = 0; y < canvas.height; ++y) {
    const double height_in_letter = (scale.Centre(y) - top) / cap_height;
    const Colour colour = Ramp(metal, height_in_letter);
    for (int x = 0; x < canvas.width; ++x) {
      const double a = face.At(x, y);
      if (a <= 0.0) continue;
      // The lit and shaded edges are only a fraction of the face's
      // coverage, so they are measured against it.
      Colour shaded = colour;
      shaded =
          Mix(shaded, Rgb(255, 250, 236), 0.8 * Clamp01(lit_edge.At(x, y) / a));
      shaded = Mix(shaded, Rgb(70, 20, 12),
                   0.55 * Clamp01(shaded_edge.At(x, y) / a));
      canvas.At(x, y) = Mix(canvas.At(x, y), shaded, a);
    }
  }
}

// Darkens the corners a little, and the top edge more, so the eye rests on

}  // namespace ashveil::artwork
