/*
 * Turns picture files into pixel rows that tests can compare. ReadPicture loads the whole file,
 * decodes it by hand with U16 and U32 if it starts with "BM", and otherwise hands it to ReadPng.
 * There libpng pulls the bytes through ReadPngBytes, and its callbacks share one PngReading with
 * ReadPng for the read position and the failure message. Both ways end in the same layout: RGB,
 * top row first, no padding.
 */
#include "tests/support/image_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <fstream>
#include <iterator>
#include <utility>

namespace ashveil::testing_support {

std::uint32_t U8(const Bytes& bytes, std::size_t at) {
  return at < bytes.size() ? bytes[at] : 0u;
}

std::uint32_t U16(const Bytes& bytes, std::size_t at) {
  return U8(bytes, at) | (U8(bytes, at + 1) << 8);
}

std::uint32_t U32(const Bytes& bytes, std::size_t at) {
  return U16(bytes, at) | (U16(bytes, at + 2) << 16);
}

namespace {

// What libpng's callbacks share: the file being read and what went wrong.
struct PngReading {
  const Bytes* png = nullptr;
  // Never passes png->size(), since ReadPngBytes moves it only after its bounds check; the
  // subtraction there relies on that.
  std::size_t at = 0;
  std::string failure;
};

void OnPngError(png_structp reader, png_const_charp message) {
  static_cast<PngReading*>(png_get_error_ptr(reader))->failure = message;
  // libpng requires that an error handler does not return, so control goes back to the setjmp in
  // ReadPngWithLibpng, which then returns false.
  png_longjmp(reader, 1);
}

void OnPngWarning(png_structp reader, png_const_charp message) {
  auto* reading = static_cast<PngReading*>(png_get_error_ptr(reader));
  // Keeps the first warning and lets decoding go on; ReadPng fails on it at the end. A later error
  // overwrites it.
  if (reading->failure.empty()) reading->failure = message;
}

void ReadPngBytes(png_structp reader, png_bytep data, png_size_t length) {
  auto* reading = static_cast<PngReading*>(png_get_io_ptr(reader));
  if (length > reading->png->size() - reading->at)
    png_error(reader, "the file ends early");
  std::copy_n(reading->png->begin() + static_cast<std::ptrdiff_t>(reading->at),
              length, data);
  reading->at += length;
}

// libpng's reading itself. A libpng error jumps back to the setjmp here,
// so every object with a destructor lives in the caller or in `reading`,
// and none is made between the setjmp and the end of the reading.
bool ReadPngWithLibpng(png_structp reader, png_infop info, PngReading& reading,
                       std::vector<png_bytep>& rows, PngImage& out) {
  if (setjmp(png_jmpbuf(reader)) != 0) return false;
  png_set_read_fn(reader, &reading, ReadPngBytes);
  png_read_info(reader, info);
  out.width = png_get_image_width(reader, info);
  out.height = png_get_image_height(reader, info);
  out.bit_depth = png_get_bit_depth(reader, info);
  out.colour_type = png_get_color_type(reader, info);
  out.interlace = png_get_interlace_type(reader, info);
  out.channels = png_get_channels(reader, info);
  // Must come before png_read_update_info. With it png_read_image runs every pass of an interlaced
  // file, so the rows end up whole.
  png_set_interlace_handling(reader);
  png_read_update_info(reader, info);
  const png_size_t stride = png_get_rowbytes(reader, info);
  out.pixels.assign(stride * out.height, 0);
  rows.resize(out.height);
  // libpng writes through these pointers, so out.pixels must already have its final size.
  for (std::size_t y = 0; y < out.height; ++y)
    rows[y] = out.pixels.data() + y * stride;
  png_read_image(reader, rows.data());
  png_read_end(reader, nullptr);
  return true;
}

}  // namespace

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file),
               std::istreambuf_iterator<char>());
}

std::optional<std::string> ReadPng(const Bytes& png, PngImage& out) {
  PngReading reading;
  reading.png = &png;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading,
                                              OnPngError, OnPngWarning);
  png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&reader, nullptr, nullptr);
    return "libpng cannot start reading";
  }
  std::vector<png_bytep> rows;
  const bool read = ReadPngWithLibpng(reader, info, reading, rows, out);
  png_destroy_read_struct(&reader, &info, nullptr);
  if (!read || !reading.failure.empty()) return "libpng: " + reading.failure;
  // png_read_end has consumed the stream through IEND, so a position short of the end means
  // trailing bytes.
  if (reading.at != png.size()) return "bytes after IEND";
  return std::nullopt;
}

std::optional<RgbImage> ReadPicture(const std::filesystem::path& path,
                                    std::string* failure) {
  const Bytes bytes = ReadBytes(path);
  RgbImage image;
  if (bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M') {
    image.width = static_cast<int>(U32(bytes, 18));
    image.height = static_cast<int>(U32(bytes, 22));
    const std::uint32_t offset = U32(bytes, 10);
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const std::size_t stride =
        (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
    // A top-down bitmap stores a negative height; the sign test refuses it before the height is
    // cast to an unsigned type.
    if (U16(bytes, 28) != 24 || U32(bytes, 30) != 0 || image.height <= 0 ||
        offset + stride * static_cast<std::size_t>(image.height) >
            bytes.size()) {
      *failure = path.string() + " is not a bottom-up 24-bit bitmap";
      return std::nullopt;
    }
    for (int y = 0; y < image.height; ++y) {
      // The top row is stored last: with a height of 4, y = 0 reads stored row 3.
      const std::size_t row =
          offset + static_cast<std::size_t>(image.height - 1 - y) * stride;
      for (int x = 0; x < image.width; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x) * 3;
        // The file holds each pixel as blue, green, red.
        image.rgb.insert(image.rgb.end(),
                         {bytes[at + 2], bytes[at + 1], bytes[at]});
      }
    }
    return image;
  }
  PngImage png;
  if (const std::optional<std::string> wrong = ReadPng(bytes, png)) {
    *failure = path.string() + ": " + *wrong;
    return std::nullopt;
  }
  if (png.bit_depth != 8 || png.colour_type != PNG_COLOR_TYPE_RGB ||
      png.interlace != 0) {
    *failure = path.string() + " is not an 8-bit RGB PNG";
    return std::nullopt;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  // At 8-bit RGB a libpng row is exactly width * 3 bytes, so the buffer already has the layout
  // Pixel() indexes.
  image.rgb = std::move(png.pixels);
  return image;
}

}  // namespace ashveil::testing_support
