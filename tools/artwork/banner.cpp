#include "tools/artwork/banner.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/artwork/title_font.h"

namespace ashveil::artwork {

namespace {

constexpr int kBannerWidth = 380;
constexpr int kBannerHeight = 100;

// The window writes its credit line in white over this corner of the
// banner, so the drawing keeps it dark and quiet.
constexpr int kCreditLeft = 258;
constexpr int kCreditBottom = 32;

bool InCreditCorner(double x, double y) {
  return x >= kCreditLeft && y < kCreditBottom;
}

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
    offsets[static_cast<std::size_t>(x)] =
        Lerp(points[static_cast<std::size_t>(index)],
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
      const double tent =
          peak.top +
          std::fabs(static_cast<double>(x) - peak.centre) * peak.slope;
      outline[x] = std::min(outline[x], tent);
    }
  }
  return outline;
}

// Adds a cluster of steep spires between two x positions, so a range reads
// as broken crags rather than as smooth hills.
void AddSpires(Random& random, std::vector<Peak>& peaks, int count,
               double from_x, double to_x, double highest_top,
               double lowest_top) {
  for (int i = 0; i < count; ++i) {
    const double centre = random.Range(from_x, to_x);
    const double top = random.Range(highest_top, lowest_top);
    const double slope = random.Range(1.2, 2.4);
    peaks.push_back({centre, top, slope});
  }
}

// Roughens an outline; where calm is high (up to 1) the roughening is
// damped, which keeps the volcano's cone smooth near its crater.
std::vector<double> Roughen(const std::vector<double>& outline,
                            const std::vector<double>& jagged,
                            const std::vector<double>& calm) {
  std::vector<double> ridge(outline.size());
  for (std::size_t x = 0; x < outline.size(); ++x) {
    ridge[x] = outline[x] + jagged[x] * (1.0 - calm[x]);
  }
  return ridge;
}

double RidgeAt(const std::vector<double>& ridge, double x) {
  const double clamped =
      std::min(static_cast<double>(kBannerWidth), std::max(0.0, x));
  const auto index = std::min(kBannerWidth - 1, static_cast<int>(clamped));
  return Lerp(ridge[static_cast<std::size_t>(index)],
              ridge[static_cast<std::size_t>(index + 1)], clamped - index);
}

// How much of pixel (x, y) of a render at `scale` lies below the ridge,
// from four sample columns.
double RidgeCoverage(const std::vector<double>& ridge, const Scale& scale,
                     int x, int y) {
  double sum = 0.0;
  for (int sub = 0; sub < 4; ++sub) {
    const double top = RidgeAt(ridge, (x + (sub + 0.5) / 4.0) / scale.factor);
    sum += Clamp01(y + 1.0 - top * scale.factor);
  }
  return sum / 4.0;
}

struct MountainLayer {
  std::vector<double> ridge;
  Colour rock;  // colour just under the ridge
  Colour foot;  // colour where the layer sinks into the mist
  // Pixels below the ridge at which the foot colour is reached.
  double foot_depth;
  double rim_light;  // how much crater light catches the ridge's edge
};

void DrawMountains(Canvas& canvas, const Scale& scale,
                   const MountainLayer& layer) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double coverage = RidgeCoverage(layer.ridge, scale, x, y);
      if (coverage <= 0.0) continue;
      const double ridge_y = RidgeAt(layer.ridge, scale.Centre(x));
      const double depth = scale.Centre(y) - ridge_y;
      Colour rock =
          Mix(layer.rock, layer.foot, SmoothStep(0.0, layer.foot_depth, depth));
      // The crater light catches the top edge of each ridge.
      const double rim = layer.rim_light * (1.0 - SmoothStep(0.0, 2.2, depth)) *
                         (0.25 + 2.0 * CraterLight(scale.Centre(x), ridge_y));
      rock = rock + Rgb(255, 120, 60) * rim;
      canvas.At(x, y) = Mix(canvas.At(x, y), rock, coverage);
    }
  }
}

// A band of mist that drifts across the valleys; it is the veil of the
// game's name.
void DrawMist(Canvas& canvas, const Scale& scale, double centre_y,
              double thickness, double strength, Colour tint,
              std::uint32_t salt) {
  for (int py = 0; py < canvas.height; ++py) {
    const double y = scale.Index(py);
    for (int px = 0; px < canvas.width; ++px) {
      const double x = scale.Index(px);
      const double band =
          SoftFalloff((y - centre_y) * (y - centre_y), thickness);
      const double wisps = FractalNoise(x / 46.0, y / 7.0, salt, 4);
      const double density = band * SmoothStep(0.3, 0.8, wisps) * strength;
      const Colour mist =
          Mix(tint, Rgb(214, 140, 108),
              Clamp01(1.6 * CraterLight(scale.Centre(px), scale.Centre(py))));
      canvas.At(px, py) = Mix(canvas.At(px, py), mist, Clamp01(density));
    }
  }
}

void DrawSky(Canvas& canvas, const Scale& scale) {
  const std::vector<ColourStop> sky = {
      {0.0, Rgb(8, 6, 13)},     {28.0, Rgb(20, 12, 25)},
      {52.0, Rgb(52, 22, 32)},  {70.0, Rgb(118, 46, 32)},
      {84.0, Rgb(168, 74, 38)}, {100.0, Rgb(190, 96, 48)},
  };
  for (int py = 0; py < canvas.height; ++py) {
    const double y = scale.Index(py);
    for (int px = 0; px < canvas.width; ++px) {
      const double x = scale.Index(px);
      Colour colour = Ramp(sky, scale.Centre(py));
      // Banks of ash cloud darken the upper sky in long streaks.
      const double cloud = FractalNoise(x / 70.0, y / 9.0, 11u, 5);
      const double banks =
          SmoothStep(0.45, 0.75, cloud) * (1.0 - SmoothStep(40.0, 70.0, y));
      colour = colour * (1.0 - 0.45 * banks);
      // The crater lights the sky around it.
      colour =
          colour + Rgb(230, 92, 36) *
                       (0.75 * CraterLight(scale.Centre(px), scale.Centre(py)));
      canvas.At(px, py) = colour;
    }
  }
}

// The ash plume rises from the crater and bends away to the left, out of
// the picture, so the sky over the credit line stays clear.
void DrawPlume(Canvas& canvas, const Scale& scale) {
  for (int py = 0; py < canvas.height; ++py) {
    const double y = scale.Index(py);
    const double rise = kCrater.y - scale.Centre(py);
    if (rise < -2.0) continue;
    const double height = std::max(0.0, rise);
    const double centre_x = kCrater.x - 0.55 * height - 0.018 * height * height;
    const double half_width = 3.5 + 0.6 * height;
    for (int px = 0; px < canvas.width; ++px) {
      const double x = scale.Index(px);
      const double across = (scale.Centre(px) - centre_x) / half_width;
      const double billows = FractalNoise(x / 11.0, y / 8.0, 23u, 4);
      const double body =
          1.0 -
          SmoothStep(0.35, 1.15, std::fabs(across) + 0.5 * (billows - 0.5));
      const double density =
          body * SmoothStep(-2.0, 3.0, rise) * (0.6 + 0.4 * billows);
      // Close to the crater the plume's underside glows from the fire below.
      const double underglow = SoftFalloff(height * height, 12.0);
      const Colour ash =
          Mix(Rgb(16, 11, 15), Rgb(62, 44, 48), SmoothStep(0.3, 0.8, billows));
      const Colour smoke = Mix(ash, Rgb(170, 70, 36), underglow);
      canvas.At(px, py) = Mix(canvas.At(px, py), smoke, Clamp01(density));
    }
  }
}

// Glowing lava in the crater and a few streams running down the cone.
void DrawLava(Canvas& canvas, const Scale& scale,
              const std::vector<double>& far_ridge, double cone_slope,
              Random& random) {
  Mask lava(canvas.width, canvas.height);
  // The crater's floor glows in the banner's columns 50 to 66, two units
  // deep below the rim.
  for (int px = 0; px < canvas.width; ++px) {
    const double x = scale.Centre(px);
    if (x < 50.0 || x >= 67.0) continue;
    const int top = static_cast<int>(RidgeAt(far_ridge, x));
    const double heat = 1.0 - std::fabs(x - kCrater.x) / 9.0;
    for (int py = 0; py < canvas.height; ++py) {
      const double y = scale.Centre(py);
      if (y >= top && y < top + 2) lava.At(px, py) = Clamp01(heat);
    }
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
      const double wind =
          2.4 * (ValueNoise(down / 3.5, stream * 7.0, 41u) - 0.5);
      const double x = start_x + side * speed * down / cone_slope + wind;
      const double fade = 1.0 - down / length;
      // The unit square at (x, y), in the render's pixels.
      const int left = static_cast<int>(x * scale.factor);
      const int right = static_cast<int>(x * scale.factor + scale.factor);
      const int top = static_cast<int>(y * scale.factor);
      const int bottom = static_cast<int>(y * scale.factor + scale.factor);
      for (int py = top; py < bottom && py < canvas.height; ++py) {
        for (int px = left; px < right; ++px) {
          if (px >= 0 && px < canvas.width) {
            lava.At(px, py) = std::max(lava.At(px, py), 0.45 * fade);
          }
        }
      }
    }
  }
  Mask glow = lava;
  SoftBlur(glow, scale.Pixels(2.0));
  AddLight(canvas, glow, Rgb(255, 90, 30), 1.2);
  AddLight(canvas, lava, Rgb(255, 170, 70), 0.9);
}

// Adds a soft round light or speck centred on (cx, cy).
void DrawSpark(Canvas& canvas, const Scale& scale, double cx, double cy,
               double radius, Colour colour, double brightness, bool additive) {
  const int reach = static_cast<int>(radius * 3.0) + 2;
  const int pixel_reach = static_cast<int>(std::ceil(reach * scale.factor));
  const int centre_x = static_cast<int>(cx * scale.factor);
  const int centre_y = static_cast<int>(cy * scale.factor);
  for (int y = centre_y - pixel_reach; y <= centre_y + pixel_reach; ++y) {
    for (int x = centre_x - pixel_reach; x <= centre_x + pixel_reach; ++x) {
      if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) continue;
      const double dx = scale.Centre(x) - cx;
      const double dy = scale.Centre(y) - cy;
      const double d2 = dx * dx + dy * dy;
      const double core =
          1.0 - SmoothStep(radius * 0.4, radius * 1.2, std::sqrt(d2));
      if (additive) {
        const double halo = 0.3 * SoftFalloff(d2, radius * 2.2) *
                            (1.0 - SmoothStep(0.0, reach, std::sqrt(d2)));
        canvas.At(x, y) =
            canvas.At(x, y) + colour * (brightness * (core + halo));
      } else {
        canvas.At(x, y) =
            Mix(canvas.At(x, y), colour, Clamp01(brightness * core));
      }
    }
  }
}

// Embers ride the hot air up from the valleys; grey ash flakes fall through
// everything.
void DrawEmbersAndAsh(Canvas& canvas, const Scale& scale, Random& random) {
  for (int i = 0; i < 130; ++i) {
    const double x = random.Range(0.0, kBannerWidth);
    const double u = random.Uniform();
    const double y = 100.0 - 92.0 * u;
    const double radius = random.Range(0.35, 0.8);
    const double grey = random.Range(0.0, 1.0);
    const double opacity = random.Range(0.2, 0.6);
    if (InCreditCorner(x, y)) continue;
    DrawSpark(canvas, scale, x, y, radius,
              Mix(Rgb(92, 80, 84), Rgb(170, 158, 156), grey), opacity, false);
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
      DrawSpark(canvas, scale, x - back * drift_x * 0.6, y + back,
                radius * (1.0 - 0.15 * trail), colour,
                brightness * (trail == 0 ? 1.0 : 0.22 / trail), true);
    }
  }
}

void DrawVignette(Canvas& canvas, const Scale& scale) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double dx =
          (scale.Centre(x) - kBannerWidth / 2.0) / (kBannerWidth / 2.0);
      const double dy =
          (scale.Centre(y) - kBannerHeight / 2.0) / (kBannerHeight / 2.0);
      const double edge = SmoothStep(0.55, 1.45, dx * dx + dy * dy);
      double shade = 1.0 - 0.35 * edge;
      if (scale.Index(x) >= kCreditLeft - 30) {
        const double across =
            SmoothStep(kCreditLeft - 30.0, kCreditLeft + 20.0, scale.Centre(x));
        const double down = SmoothStep(kCreditBottom - 6.0,
                                       kCreditBottom + 10.0, scale.Centre(y));
        const double into_corner = across * (1.0 - down);
        shade *= 1.0 - 0.35 * into_corner;
      }
      canvas.At(x, y) = canvas.At(x, y) * shade;
    }
  }
}

}  // namespace

Canvas DrawBanner(int percent) {
  const Scale scale{percent / 100.0};
  Canvas canvas(kBannerWidth * percent / 100, kBannerHeight * percent / 100);
  Random random(0xA5E5u);
  DrawSky(canvas, scale);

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
      calm[x] =
          0.8 *
          (1.0 - SmoothStep(6.0, 36.0,
                            std::fabs(static_cast<double>(x) - kCrater.x)));
    }
    far_range.ridge = Roughen(outline, Jagged(random, 6.0, 0.76), calm);
  }
  // The crater is a shallow bowl between the cone's two shoulders.
  for (int x = static_cast<int>(kCrater.x) - 8;
       x <= static_cast<int>(kCrater.x) + 8; ++x) {
    const double dx = (x - kCrater.x) / 8.0;
    far_range.ridge[static_cast<std::size_t>(x)] =
        kCrater.y + 1.5 * (1.0 - dx * dx);
  }
  far_range.rock = Rgb(70, 36, 46);
  far_range.foot = Rgb(120, 64, 62);
  far_range.foot_depth = 26.0;
  far_range.rim_light = 0.45;

  // The middle range rises into crags on both sides that frame the title.
  const std::vector<double> no_calm(kBannerWidth + 1, 0.0);
  std::vector<Peak> crags = {
      {8.0, 56.0, 1.0}, {306.0, 62.0, 1.1}, {340.0, 52.0, 1.0}};
  AddSpires(random, crags, 6, 0.0, 40.0, 56.0, 66.0);
  AddSpires(random, crags, 8, 280.0, 380.0, 50.0, 64.0);
  AddSpires(random, crags, 8, 60.0, 280.0, 66.0, 74.0);
  const MountainLayer middle_range = {
      Roughen(RangeOutline(80.0, crags), Jagged(random, 6.0, 0.74), no_calm),
      Rgb(34, 18, 26), Rgb(84, 46, 50), 30.0, 0.35};

  // The near rocks climb at both edges and so frame the picture.
  std::vector<Peak> rocks = {
      {-14.0, 72.0, 0.75}, {392.0, 70.0, 0.8}, {180.0, 91.0, 0.3}};
  AddSpires(random, rocks, 4, 0.0, 50.0, 76.0, 84.0);
  AddSpires(random, rocks, 4, 330.0, 380.0, 72.0, 82.0);
  const MountainLayer near_range = {
      Roughen(RangeOutline(95.0, rocks), Jagged(random, 4.0, 0.74), no_calm),
      Rgb(12, 7, 11), Rgb(18, 10, 14), 12.0, 0.15};

  DrawPlume(canvas, scale);
  DrawMountains(canvas, scale, far_range);
  DrawLava(canvas, scale, far_range.ridge, kConeSlope, random);
  DrawMist(canvas, scale, 68.0, 7.0, 0.8, Rgb(120, 96, 108), 31u);
  DrawMountains(canvas, scale, middle_range);
  // The lower mist is lit from below by fires out of sight in the valley.
  DrawMist(canvas, scale, 86.0, 6.0, 0.7, Rgb(150, 84, 70), 37u);
  DrawMountains(canvas, scale, near_range);
  DrawEmbersAndAsh(canvas, scale, random);
  DrawTitle(canvas, scale, 196.0, 38.0, 38.0);
  DrawVignette(canvas, scale);
  return canvas;
}

// Writes the banner as a bottom-up 24-bit BMP. The pixel data is followed
// by two zero bytes, as common paint programs write it, and biSizeImage

}  // namespace ashveil::artwork
