/*
 * Turns drawn pixels into the bytes of image files, held in memory for the caller to write out.
 * Headers and pixels of the BMP and icon formats go through the little-endian helpers in file
 * order, so the order of the calls is the layout. An icon takes two stages: EncodeIconDib packs
 * each image, then EncodeIco places the finished blocks behind a directory that needs their sizes.
 * Both PNG functions flatten their pixels into packed rows, top row first, and leave the rest to
 * WritePng. No state is kept between calls.
 */
#include "tools/artwork/encoders.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/artwork/bytes.h"

namespace ashveil::artwork {

Bytes EncodeBmp(const Canvas& canvas) {
  // A 4x4 ordered dither hides banding in the dark gradients without
  // adding any randomness.
  static constexpr std::array<std::array<int, 4>, 4> kBayer = {{
      {{0, 8, 2, 10}},
      {{12, 4, 14, 6}},
      {{3, 11, 1, 9}},
      {{15, 7, 13, 5}},
  }};
  const std::uint32_t row_bytes = static_cast<std::uint32_t>(canvas.width) * 3u;
  // BMP rows fill whole groups of four bytes: a width of 5 takes 15 bytes and is padded to 16,
  // while 380 takes 1140 and needs no padding.
  const std::uint32_t padded_row = (row_bytes + 3u) & ~3u;
  constexpr std::uint32_t kTrailingPadding = 2;
  // At 380 by 100 this is 1140 * 100 + 2 = 114002, and bfSize becomes 114056 with the 54 bytes of
  // headers.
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
  PutU32(out,
         static_cast<std::uint32_t>(canvas.height));  // positive: bottom-up
  PutU16(out, 1);                                     // biPlanes
  PutU16(out, 24);                                    // biBitCount
  PutU32(out, 0);                                     // biCompression = BI_RGB
  PutU32(out, image_size);
  PutU32(out, kPixelsPerMetreAt96Dpi);
  PutU32(out, kPixelsPerMetreAt96Dpi);
  PutU32(out, 0);  // biClrUsed
  PutU32(out, 0);  // biClrImportant
  for (int y = canvas.height - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width; ++x) {
      // The matrix cell becomes an offset from -0.46875 to 0.46875, added before rounding. A level
      // of 10.3 rounds up to 11 in the five cells holding 11 to 15 and down to 10 in the other
      // eleven, so a 4x4 block averages about 10.31. Exact 0 and 1 still give 0 and 255 in every
      // cell.
      const double threshold = (kBayer[static_cast<std::size_t>(y & 3)]
                                      [static_cast<std::size_t>(x & 3)] +
                                0.5) /
                                   16.0 -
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

// Any bit_count other than 8 takes the 4-bit packing, so callers pass 4 or 8, with a palette of 16
// or 256 entries to match.
Bytes EncodeIconDib(const IconImage& image, const Palette& palette,
                    int bit_count) {
  const int size = image.size;
  // Rows round up to whole 32-bit units. A 48-pixel image at 4 bits has 192 bits, 24 bytes per
  // row; its mask row of 48 bits takes 8 bytes, and both bitmaps together (24 + 8) * 48 = 1536.
  const std::uint32_t colour_row = ((static_cast<std::uint32_t>(size) *
                                         static_cast<std::uint32_t>(bit_count) +
                                     31u) /
                                    32u) *
                                   4u;
  const std::uint32_t mask_row =
      ((static_cast<std::uint32_t>(size) + 31u) / 32u) * 4u;
  const std::uint32_t bitmap_bytes =
      (colour_row + mask_row) * static_cast<std::uint32_t>(size);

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
  // A biClrUsed of 0 promises the full table for the depth. A shorter or longer palette would move
  // the pixels away from where a reader expects them.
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
      // Transparent pixels take entry 0, black, because Windows XORs the colour onto the
      // background the mask has kept; another colour would tint it. The limit of 128 must agree
      // with the mask loop below.
      const int index = p.a >= 128 ? NearestIndex(palette, {p.r, p.g, p.b}) : 0;
      if (bit_count == 8) {
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
      } else {
        // The left pixel of each pair sits in the high four bits: indices 9 and 12 at x = 4 and 5
        // make byte 2 equal to 0x9C.
        const int shift = (x % 2 == 0) ? 4 : 0;
        row[static_cast<std::size_t>(x / 2)] |=
            static_cast<std::uint8_t>(index << shift);
      }
    }
    Append(out, row);
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(mask_row, 0);
    for (int x = 0; x < size; ++x) {
      if (image.At(x, y).a < 128) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        row[static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    Append(out, row);
  }
  return out;
}

Bytes EncodeIco(const std::vector<IconEntry>& entries) {
  Bytes out;
  PutU16(out, 0);  // idReserved
  PutU16(out, 1);  // idType: icon
  PutU16(out, static_cast<std::uint32_t>(entries.size()));
  // Images start after the 6-byte header and 16 bytes per entry, at 102 for six entries. Offsets
  // add up in the order of entries, so the final loop must append in that same order.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const IconEntry& entry : entries) {
    PutU8(out, static_cast<std::uint32_t>(entry.size));         // bWidth
    PutU8(out, static_cast<std::uint32_t>(entry.size));         // bHeight
    PutU8(out, entry.bit_count == 4 ? 16u : 0u);                // bColorCount
    PutU8(out, 0);                                              // bReserved
    PutU16(out, 1);                                             // wPlanes
    PutU16(out, static_cast<std::uint32_t>(entry.bit_count));   // wBitCount
    PutU32(out, static_cast<std::uint32_t>(entry.dib.size()));  // dwBytesInRes
    PutU32(out, offset);                                        // dwImageOffset
    offset += static_cast<std::uint32_t>(entry.dib.size());
  }
  for (const IconEntry& entry : entries) Append(out, entry.dib);
  return out;
}

namespace {

// libpng writes the PNG: its chunks, row filters, zlib stream and
// checksums. Its simplified interface needs no setjmp, frees what it
// allocated before it returns, and names what went wrong in image.message.
// `pixels` holds the rows top first, 8 bits per channel in the order
// `format` gives, with no padding between rows.
Bytes WritePng(int width, int height, png_uint_32 format, const Bytes& pixels) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  png_alloc_size_t size = 0;
  Bytes out;
  // The first call only measures; the second writes into room of that size.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                                nullptr) != 0) {
    out.resize(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(),
                                  0, nullptr) != 0) {
      // The call has set size to the bytes really written, so any spare room is cut off.
      out.resize(size);
      return out;
    }
  }
  // Reached when either call fails.
  throw std::runtime_error("libpng cannot write a " + std::to_string(width) +
                           " by " + std::to_string(height) +
                           " PNG: " + image.message);
}

}  // namespace

Bytes EncodePng(const IconImage& image) {
  Bytes rgba;
  rgba.reserve(image.pixels.size() * 4);
  for (const Rgba8& p : image.pixels) {
    PutU8(rgba, static_cast<std::uint32_t>(p.r));
    PutU8(rgba, static_cast<std::uint32_t>(p.g));
    PutU8(rgba, static_cast<std::uint32_t>(p.b));
    PutU8(rgba, static_cast<std::uint32_t>(p.a));
  }
  return WritePng(image.size, image.size, PNG_FORMAT_RGBA, rgba);
}

Bytes EncodeRenderPng(const Canvas& canvas) {
  Bytes rgb;
  rgb.reserve(static_cast<std::size_t>(canvas.width) *
              static_cast<std::size_t>(canvas.height) * 3);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const Colour& c = canvas.At(x, y);
      PutU8(rgb, static_cast<std::uint32_t>(ToByte(c.r)));
      PutU8(rgb, static_cast<std::uint32_t>(ToByte(c.g)));
      PutU8(rgb, static_cast<std::uint32_t>(ToByte(c.b)));
    }
  }
  return WritePng(canvas.width, canvas.height, PNG_FORMAT_RGB, rgb);
}

}  // namespace ashveil::artwork
