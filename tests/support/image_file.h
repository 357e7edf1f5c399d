#ifndef ASHVEIL_TESTS_SUPPORT_IMAGE_FILE_H_
#define ASHVEIL_TESTS_SUPPORT_IMAGE_FILE_H_

// The artwork's files read back with a decoder apart from the generator's
// encoder and from the program's loaders: PNG through zlib (which checks
// each stream's Adler-32) and PNG's own row filters, BMP as the 24-bit
// bottom-up bitmap it is. The artwork test checks the files with it, and
// the window tests compare what a window shows with the pictures.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ashveil::testing_support {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path);

// A PNG's chunks and its inflated image data.
struct PngFile {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bit_depth = 0;
  std::uint32_t colour_type = 0;
  std::uint32_t interlace = 0;
  std::vector<std::string> chunk_types;
  Bytes filtered;  // Each row: its filter byte, then its bytes.
};

// Reads `png`, whose pixels have `bytes_per_pixel` bytes: checks the
// signature, each chunk's CRC, that the chunks fill the file and that the
// image data inflate to exactly a filter byte and a row for each row.
// Gives what is wrong, or nothing.
std::optional<std::string> ReadPng(const Bytes& png, int bytes_per_pixel, PngFile& out);

// The pixels of `png`, top row first, with PNG's five row filters undone
// as its standard gives them; nothing for a filter it does not have.
std::optional<Bytes> Unfiltered(const PngFile& png, int bytes_per_pixel);

// An RGB image, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  Bytes rgb;
  // 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
  }
};

// A picture of the artwork: a 24-bit BMP or an 8-bit RGB PNG. Nothing, with
// `failure` saying why, for anything else.
std::optional<RgbImage> ReadPicture(const std::filesystem::path& path, std::string* failure);

}  // namespace ashveil::testing_support

#endif  // ASHVEIL_TESTS_SUPPORT_IMAGE_FILE_H_
