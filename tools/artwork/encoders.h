#ifndef ASHVEIL_TOOLS_ARTWORK_ENCODERS_H_
#define ASHVEIL_TOOLS_ARTWORK_ENCODERS_H_

// The file formats of the artwork, written byte by byte: BMP, the icon
// images as Windows stores them, ICO, the icon group of the exe's resources,
// and PNG.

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
  // Its id among the exe's resources (RT_ICON), which the group names.
  int resource_id = 0;
};

// One icon image as Windows stores it: a BITMAPINFOHEADER whose height
// counts the colour bitmap and the mask, the colour table, the colour
// bitmap bottom-up, then the 1-bit AND mask (1 = transparent) bottom-up.
Bytes EncodeIconDib(const IconImage& image, const Palette& palette, int bit_count);

// The ICO file: a directory, then the images back to back.
Bytes EncodeIco(const std::vector<IconEntry>& entries);

// The RT_GROUP_ICON resource: the ICO directory again, but each entry names
// the resource ID of its RT_ICON image instead of a file offset.
Bytes EncodeIconGroup(const std::vector<IconEntry>& entries);

// An RGBA PNG, written without a compressor: the zlib stream holds stored
// deflate blocks, which every PNG reader must accept.
Bytes EncodePng(const IconImage& image);

// A render of the banner at another scale as an RGB PNG, compressed: each
// row filtered and the whole deflated with codes of its own. The colours
// are rounded without the BMP's dither, which would cost a fifth more
// bytes where the pixels are already too small to band.
Bytes EncodeRenderPng(const Canvas& canvas);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_ENCODERS_H_
