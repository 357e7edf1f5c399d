#ifndef ASHVEIL_TOOLS_ARTWORK_ENCODERS_H_
#define ASHVEIL_TOOLS_ARTWORK_ENCODERS_H_

// The file formats of the artwork: BMP, the icon images as Windows stores
// them and ICO, written byte by byte, which takes no more than their headers;
// PNG through libpng, whose zlib does the compression. Each throws
// std::runtime_error when it cannot encode.

#include <vector>

#include "tools/artwork/bytes.h"
#include "tools/artwork/emblem.h"
#include "tools/artwork/raster.h"

namespace ashveil::artwork {

// Writes the banner as a bottom-up 24-bit BMP. The pixel data is followed
// by two zero bytes, as common paint programs write it, and biSizeImage
// counts them.
Bytes EncodeBmp(const Canvas& canvas);

// One image of the window icon, encoded.
struct IconEntry {
  int size;
  int bit_count;
  Bytes dib;
};

// One icon image as Windows stores it: a BITMAPINFOHEADER whose height
// counts the colour bitmap and the mask, the colour table, the colour
// bitmap bottom-up, then the 1-bit AND mask (1 = transparent) bottom-up.
Bytes EncodeIconDib(const IconImage& image, const Palette& palette,
                    int bit_count);

// The ICO file: a directory, then the images back to back. windres turns
// it into the exe's icon group and one icon resource per image.
Bytes EncodeIco(const std::vector<IconEntry>& entries);

// The emblem as an 8-bit RGBA PNG.
Bytes EncodePng(const IconImage& image);

// A render of the banner at another scale as an 8-bit RGB PNG. The colours
// are rounded without the BMP's dither, which would cost a fifth more
// bytes where the pixels are already too small to band.
Bytes EncodeRenderPng(const Canvas& canvas);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_ENCODERS_H_
