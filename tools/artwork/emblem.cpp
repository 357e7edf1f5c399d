#include "tools/artwork/emblem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ashveil::artwork {

namespace {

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

bool InFlame(double u, double v, double tip_v, double bottom_v, double widest,
             double lean) {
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
    sample.colour =
        Mix(Rgb(250, 110, 24), Rgb(214, 36, 16), SmoothStep(0.6, 0.2, v));
    if (InFlame(u, v, 0.36, kBottom - 0.02, 0.13, 0.035)) {
      sample.colour = Rgb(255, 178, 42);
      if (InFlame(u, v, 0.55, kBottom - 0.04, 0.07, 0.015))
        sample.colour = Rgb(255, 242, 180);
    }
  }
  return sample;
}

int DistanceSquared(const Rgb8& a, const Rgb8& b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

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

Palette VgaPalette() {
  return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
          {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
          {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}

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
  auto channel = [](const Rgb8& c, int which) {
    return which == 0 ? c.r : which == 1 ? c.g : c.b;
  };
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

}  // namespace ashveil::artwork
