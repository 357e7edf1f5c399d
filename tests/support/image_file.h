#ifndef ASHVEIL_TESTS_SUPPORT_IMAGE_FILE_H_
#define ASHVEIL_TESTS_SUPPORT_IMAGE_FILE_H_

// The artwork's files read back with a decoder apart from the generator's
// encoder and from the program's loaders: PNG through libpng (which checks
// each chunk's CRC and the zlib stream's Adler-32, and undoes the row
// filters), BMP as the 24-bit bottom-up bitmap it is. The artwork test
// checks the files with it, and the window tests compare what a window
// shows with the pictures.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ashveil::testing_support {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path);

// The little-endian number of 1, 2 or 4 bytes at `at`, as the BMP and ICO
// headers hold them. Bytes past the end read as 0, so a truncated file
// fails the checks of its fields instead of being read out of bounds.
std::uint32_t U8(const Bytes& bytes, std::size_t at);
std::uint32_t U16(const Bytes& bytes, std::size_t at);
std::uint32_t U32(const Bytes& bytes, std::size_t at);

// A PNG's header and its pixels as the file holds them.
struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bit_depth = 0;
  std::uint32_t colour_type = 0;  // 2: RGB, 6: RGBA.
  std::uint32_t interlace = 0;
  std::uint32_t channels = 0;
  Bytes pixels;  // Top row first, rows back to back, no conversion.
};

// Reads `png` with libpng, which rejects a wrong signature, a bad CRC of a
// critical chunk, image data that is not a whole zlib stream with a good
// Adler-32 or not a row for each row, and a row filter PNG does not have.
// Anything libpng only warns about, and bytes after IEND, fail too. Gives
// what is wrong, or nothing.
std::optional<std::string> ReadPng(const Bytes& png, PngImage& out);

// An RGB image, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  Bytes rgb;
  // 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) |
           rgb[at + 2];
  }
};

// A picture of the artwork: a 24-bit BMP or an 8-bit RGB PNG. Nothing, with
// `failure` saying why, for anything else.
std::optional<RgbImage> ReadPicture(const std::filesystem::path& path,
                                    std::string* failure);

}  // namespace ashveil::testing_support

#endif  // ASHVEIL_TESTS_SUPPORT_IMAGE_FILE_H_
