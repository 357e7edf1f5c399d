/*
 * Turns finished drawings into the exact bytes of BMP, icon and PNG files, built in memory and
 * returned. Icon images take two steps: each is first encoded as a bitmap with its palette and
 * mask, and the results, held in entries, are then wrapped either as a standalone icon file or as
 * a group directory that refers to them by resource id. The PNG writers share one signature and
 * header routine and one chunk writer, and differ in their pixel format and in how they filter
 * rows. Sizes and offsets are worked out before the data they describe is appended, so each must
 * agree with the loops that follow it.
 */
#include "tools/artwork/encoders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "tools/artwork/bytes.h"
#include "tools/artwork/zlib_stream.h"

namespace ashveil::artwork {

namespace {

// The fields that ICONDIRENTRY and GRPICONDIRENTRY share.
void PutEntryHead(Bytes& out, const IconEntry& entry) {
  // PutU8 keeps the low eight bits, so a size of 256 is written as 0, which is how the icon format
  // spells 256.
  PutU8(out, static_cast<std::uint32_t>(entry.size));            // bWidth
  PutU8(out, static_cast<std::uint32_t>(entry.size));            // bHeight
  // Zero stands for 256 colours or more, a count that does not fit in the byte.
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

// PNG's checksum over each chunk (the zlib stream has its own: zlib_stream.cpp).
std::uint32_t Crc32(const Bytes& data, std::size_t begin, std::size_t end) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = begin; i < end; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length, because the checksum covers the type and the data but not the length.
  // An empty chunk such as IEND still gets a checksum over its four type letters.
  const std::size_t crc_begin = out.size();
  for (int i = 0; i < 4; ++i) PutU8(out, static_cast<std::uint8_t>(type[i]));
  Append(out, data);
  PutU32BigEndian(out, Crc32(out, crc_begin, out.size()));
}

// PNG's filter of one row (RFC 2083, 6), the one whose bytes lie closest
// to zero, the usual guess at what compresses best. `previous` is the row
// above, zeros for the first. Sub, Up and Paeth; the others rarely win on
// a drawing like the banner.
void FilterRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
               int bytes_per_pixel, Bytes& out) {
  // a is the byte to the left, b the one above, c the one above left. With 10, 20 and 12, p is 18
  // and the distances are 8, 2 and 6, so b is chosen. Ties must fall in the order a, b, c, since a
  // decoder repeats the same choice.
  auto paeth = [](int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
  };
  const auto bpp = static_cast<std::size_t>(bytes_per_pixel);
  Bytes best;
  // Negative means no candidate yet. A later filter must be strictly cheaper to win, so ties keep
  // the lower type.
  long best_cost = -1;
  for (const int type : {1, 2, 4}) {
    Bytes filtered;
    filtered.push_back(static_cast<std::uint8_t>(type));
    long cost = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = previous[i];
      const int c = i >= bpp ? previous[i - bpp] : 0;
      const int predicted = type == 1 ? a : type == 2 ? b : paeth(a, b, c);
      // The difference wraps modulo 256 and the decoder's addition wraps back: 5 predicted as 10
      // is stored as 251, which the next lines count as a cost of 5.
      const auto value = static_cast<std::uint8_t>(row[i] - predicted);
      filtered.push_back(value);
      cost += value < 128 ? value : 256 - value;
    }
    if (best_cost < 0 || cost < best_cost) {
      best_cost = cost;
      best.swap(filtered);
    }
  }
  Append(out, best);
}

}  // namespace

Bytes EncodeBmp(const Canvas& canvas) {
  // A 4x4 ordered dither hides banding in the dark gradients without
  // adding any randomness.
  static constexpr std::array<std::array<int, 4>, 4> kBayer = {{
      {{0, 8, 2, 10}}, {{12, 4, 14, 6}}, {{3, 11, 1, 9}}, {{15, 7, 13, 5}},
  }};
  const std::uint32_t row_bytes = static_cast<std::uint32_t>(canvas.width) * 3u;
  // Rows are padded to a multiple of four bytes: a width of 475 gives 1425 bytes, stored as 1428.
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
      // Thresholds run from -0.46875 to 0.46875. A level of 10.25 becomes 11 in the four cells
      // from 12 to 15 and 10 in the other twelve, averaging 10.25, while a whole level stays as it
      // is throughout.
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

Bytes EncodeIconDib(const IconImage& image, const Palette& palette, int bit_count) {
  const int size = image.size;
  // Both kinds of row round up to 32 bits: at size 20 with 4 bits, 80 bits take 12 bytes, and the
  // 20 mask bits take 4.
  const std::uint32_t colour_row =
      ((static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(bit_count) + 31u) / 32u) * 4u;
  const std::uint32_t mask_row = ((static_cast<std::uint32_t>(size) + 31u) / 32u) * 4u;
  const std::uint32_t bitmap_bytes = (colour_row + mask_row) * static_cast<std::uint32_t>(size);

  Bytes out;
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(size));
  // The height counts the colour rows and the mask rows stacked together, hence twice the size.
  PutU32(out, static_cast<std::uint32_t>(size * 2));
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint32_t>(bit_count));
  PutU32(out, 0);  // BI_RGB
  PutU32(out, bitmap_bytes);
  PutU32(out, 0);
  PutU32(out, 0);
  // With zero colours used, a reader expects the full 16 or 256 palette entries, so the palette
  // passed in must have exactly that many or the pixels are read from the wrong place.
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
      // The cut at 128 must match the mask loop below. Masked-out pixels need index 0 to be black,
      // because icon drawing may XOR the colour onto the background.
      const int index = p.a >= 128 ? NearestIndex(palette, {p.r, p.g, p.b}) : 0;
      if (bit_count == 8) {
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
      } else {
        // The left pixel of each pair takes the high half of the byte: x = 5 lands in the low half
        // of byte 2.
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
        // The leftmost pixel is the top bit, and a set bit means transparent: x = 10 sets 0x20 in
        // byte 1.
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    Append(out, row);
  }
  return out;
}

Bytes EncodeIco(const std::vector<IconEntry>& entries) {
  Bytes out;
  PutDirectoryHead(out, entries.size());
  // Images start after the 6-byte head and 16 bytes per entry, at 54 for three entries. They must
  // be appended in the order of the directory, without gaps, for the offsets to hold.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const IconEntry& entry : entries) {
    PutEntryHead(out, entry);
    PutU32(out, offset);  // dwImageOffset
    offset += static_cast<std::uint32_t>(entry.dib.size());
  }
  for (const IconEntry& entry : entries) Append(out, entry.dib);
  return out;
}

Bytes EncodeIconGroup(const std::vector<IconEntry>& entries) {
  Bytes out;
  PutDirectoryHead(out, entries.size());
  for (const IconEntry& entry : entries) {
    PutEntryHead(out, entry);
    PutU16(out, static_cast<std::uint32_t>(entry.resource_id));
  }
  return out;
}

namespace {

// A PNG's signature and header chunk, for 8 bits per channel of
// `colour_type` (2: RGB, 6: RGBA), not interlaced.
Bytes PngStart(int width, int height, std::uint32_t colour_type) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutU32BigEndian(header, static_cast<std::uint32_t>(width));
  PutU32BigEndian(header, static_cast<std::uint32_t>(height));
  PutU8(header, 8);  // bits per channel
  PutU8(header, colour_type);
  PutU8(header, 0);  // compression: deflate
  PutU8(header, 0);  // filter method
  PutU8(header, 0);  // no interlace
  PutChunk(out, "IHDR", header);
  return out;
}

}  // namespace

Bytes EncodePng(const IconImage& image) {
  Bytes out = PngStart(image.size, image.size, 6);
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

Bytes EncodeRenderPng(const Canvas& canvas) {
  Bytes out = PngStart(canvas.width, canvas.height, 2);
  const std::size_t row_bytes = static_cast<std::size_t>(canvas.width) * 3;
  Bytes previous(row_bytes, 0);
  Bytes row(row_bytes, 0);
  Bytes filtered;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const Colour& c = canvas.At(x, y);
      const auto at = static_cast<std::size_t>(x) * 3;
      // Plain rounding without the BMP's dither, whose pixel-to-pixel noise would make rows harder
      // to predict.
      row[at] = static_cast<std::uint8_t>(ToByte(c.r));
      row[at + 1] = static_cast<std::uint8_t>(ToByte(c.g));
      row[at + 2] = static_cast<std::uint8_t>(ToByte(c.b));
    }
    FilterRow(row.data(), previous.data(), row_bytes, 3, filtered);
    // Filters predict from unfiltered bytes, so the raw row is kept, and only once it has been
    // filtered. The older buffer that comes back is fully overwritten in the next pass.
    previous.swap(row);
  }
  PutChunk(out, "IDAT", ZlibCompressed(filtered));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace ashveil::artwork
