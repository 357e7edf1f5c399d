#include "tools/artwork/encoders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ashveil::artwork {

namespace {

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

// PNG's checksums: CRC-32 over each chunk, Adler-32 over the zlib stream.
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

}  // namespace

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

Bytes EncodeIconGroup(const std::vector<IconEntry>& entries) {
  Bytes out;
  PutDirectoryHead(out, entries.size());
  for (const IconEntry& entry : entries) {
    PutEntryHead(out, entry);
    PutU16(out, static_cast<std::uint32_t>(entry.resource_id));
  }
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

}  // namespace ashveil::artwork
