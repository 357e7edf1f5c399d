#ifndef ASHVEIL_TOOLS_ARTWORK_EMBLEM_H_
#define ASHVEIL_TOOLS_ARTWORK_EMBLEM_H_

// The emblem, a flame on a dark disc inside an ember-red ring, drawn afresh
// at each size rather than scaled, and the palettes its icon images use.

#include <vector>

#include "tools/artwork/raster.h"

namespace ashveil::artwork {

using Palette = std::vector<Rgb8>;

struct Rgba8 {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
};

struct IconImage {
  int size = 0;
  std::vector<Rgba8>
      pixels;  // straight (not premultiplied) alpha, top row first
  const Rgba8& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * size + x];
  }
};

// Draws the emblem at `size` by `size` pixels, 8 x 8 samples per pixel.
IconImage DrawEmblem(int size);

// The sixteen colours of the standard VGA palette, in the order Windows
// uses for 4-bit icons.
Palette VgaPalette();

// A 256-colour palette made for the emblem by median cut over the opaque
// pixels of all its sizes. Entry 0 stays black: transparent pixels use it.
Palette EmblemPalette(const std::vector<IconImage>& images);

// The palette entry nearest to colour; ties go to the lower index so the
// choice never depends on anything but the numbers.
int NearestIndex(const Palette& palette, const Rgb8& colour);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_EMBLEM_H_
