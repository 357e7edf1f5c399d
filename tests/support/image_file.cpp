/*
 * Turns a picture file into rows of RGB bytes, top row first. ReadPicture loads the whole file and
 * picks a path by its first two bytes: a bitmap is decoded on the spot, and everything else is
 * taken for a PNG. For a PNG, ReadPng checks the chunks and inflates the image data, and
 * Unfiltered then undoes the row filters. Unfiltered indexes the inflated rows without checking
 * their size, so it needs a PngFile that ReadPng accepted with the same bytes_per_pixel.
 */
#include "tests/support/image_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace ashveil::testing_support {

namespace {

// Past the end reads as zero, so the wider readers below, built on this one, never index outside
// the buffer.
std::uint32_t U8(const Bytes& bytes, std::size_t at) { return at < bytes.size() ? bytes[at] : 0u; }

std::uint32_t U16(const Bytes& bytes, std::size_t at) {
  return U8(bytes, at) | (U8(bytes, at + 1) << 8);
}

std::uint32_t U32(const Bytes& bytes, std::size_t at) {
  return U16(bytes, at) | (U16(bytes, at + 2) << 16);
}

std::uint32_t U32BigEndian(const Bytes& bytes, std::size_t at) {
  return (U8(bytes, at) << 24) | (U8(bytes, at + 1) << 16) | (U8(bytes, at + 2) << 8) |
         U8(bytes, at + 3);
}

}  // namespace

// A file that cannot be opened gives no bytes, which ReadPicture then reports as a missing PNG
// signature.
Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Returns nothing on success and the reason on failure, when `out` may be partly filled. Chunk
// types are appended, so `out` must start fresh.
std::optional<std::string> ReadPng(const Bytes& png, int bytes_per_pixel, PngFile& out) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < signature.size() || !std::equal(signature.begin(), signature.end(), png.begin())) {
    return "no PNG signature";
  }
  Bytes zlib;
  std::size_t at = 8;
  // A chunk is its data plus 12 bytes: length, type and CRC, four each.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = U32BigEndian(png, at);
    // The length comes from the file, so it is checked before anything uses it to reach into the
    // buffer.
    if (at + 12 + length > png.size()) return "a chunk runs past the end of the file";
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // The CRC covers the chunk's type and data.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, png.data() + at + 4, static_cast<uInt>(4 + length)));
    if (U32BigEndian(png, at + 8 + length) != crc) return "the CRC of " + type + " is wrong";
    if (type == "IHDR") {
      if (length != 13) return "IHDR is not 13 bytes";
      out.width = U32BigEndian(png, at + 8);
      out.height = U32BigEndian(png, at + 12);
      out.bit_depth = U8(png, at + 16);
      out.colour_type = U8(png, at + 17);
      out.interlace = U8(png, at + 20);
    } else if (type == "IDAT") {
      // The data may be split over several IDAT chunks; joined in file order they form one zlib
      // stream.
      zlib.insert(zlib.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    }
    out.chunk_types.push_back(type);
    at += 12 + length;
  }
  if (at != png.size()) return "bytes after the last chunk";
  if (out.chunk_types.size() < 3 || out.chunk_types.front() != "IHDR" ||
      out.chunk_types.back() != "IEND") {
    return "not IHDR first and IEND last";
  }
  // One byte more room than the image needs shows a stream that holds more.
  const std::size_t row = 1 + static_cast<std::size_t>(bytes_per_pixel) * out.width;
  // Each row starts with a filter byte: 2 by 2 pixels of 3 bytes make two rows of 7, so 14 bytes
  // and one spare.
  out.filtered.assign(row * out.height + 1, 0);
  auto size = static_cast<uLongf>(out.filtered.size());
  if (uncompress(out.filtered.data(), &size, zlib.data(), static_cast<uLong>(zlib.size())) !=
      Z_OK) {
    return "the image data is not a whole zlib stream with a good Adler-32";
  }
  if (size != row * out.height) return "the image data is not one row for each row";
  out.filtered.resize(size);
  return std::nullopt;
}

std::optional<Bytes> Unfiltered(const PngFile& png, int bytes_per_pixel) {
  const auto bpp = static_cast<std::size_t>(bytes_per_pixel);
  const std::size_t stride = bpp * png.width;
  Bytes pixels(stride * png.height, 0);
  for (std::size_t y = 0; y < png.height; ++y) {
    const std::uint8_t filter = png.filtered[y * (stride + 1)];
    const std::uint8_t* in = png.filtered.data() + y * (stride + 1) + 1;
    std::uint8_t* row = pixels.data() + y * stride;
    // Points into the restored pixels, not the filtered input, because filters predict from
    // finished bytes.
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours outside the image count as zero.
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = up != nullptr ? up[i] : 0;
      const int c = i >= bpp && up != nullptr ? up[i - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          // With a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is chosen.
          // Ties go to a, then b.
          const int p = a + b - c;
          const int pa = std::abs(p - a);
          const int pb = std::abs(p - b);
          const int pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          return std::nullopt;
      }
      // The sum wraps at 256: 250 + 10 gives 4.
      row[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return pixels;
}

// `failure` must not be null; it is written only when nothing is returned.
std::optional<RgbImage> ReadPicture(const std::filesystem::path& path, std::string* failure) {
  const Bytes bytes = ReadBytes(path);
  RgbImage image;
  if (bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M') {
    image.width = static_cast<int>(U32(bytes, 18));
    image.height = static_cast<int>(U32(bytes, 22));
    const std::uint32_t offset = U32(bytes, 10);
    // Bitmap rows are padded to a multiple of four bytes: width 2 needs 6 and takes 8.
    const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
    if (U16(bytes, 28) != 24 || U32(bytes, 30) != 0 || image.height <= 0 ||
        offset + stride * static_cast<std::size_t>(image.height) > bytes.size()) {
      *failure = path.string() + " is not a bottom-up 24-bit bitmap";
      return std::nullopt;
    }
    for (int y = 0; y < image.height; ++y) {
      // The file holds the bottom row first, so y = 0 reads its last row.
      const std::size_t row = offset + static_cast<std::size_t>(image.height - 1 - y) * stride;
      for (int x = 0; x < image.width; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x) * 3;
        // Bitmaps store blue, green, red.
        image.rgb.insert(image.rgb.end(), {bytes[at + 2], bytes[at + 1], bytes[at]});
      }
    }
    return image;
  }
  PngFile png;
  if (const std::optional<std::string> wrong = ReadPng(bytes, 3, png)) {
    *failure = path.string() + ": " + *wrong;
    return std::nullopt;
  }
  std::optional<Bytes> pixels;
  if (png.bit_depth != 8 || png.colour_type != 2 || png.interlace != 0 ||
      !(pixels = Unfiltered(png, 3))) {
    *failure = path.string() + " is not an 8-bit RGB PNG";
    return std::nullopt;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb = std::move(*pixels);
  return image;
}

}  // namespace ashveil::testing_support
