// Checks the committed artwork in assets/: that it is what make_artwork
// draws today, pixel for pixel, and that the banner, the icon file, the PNGs
// and the resource script have the layout the builds rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/image_file.h"
#include "tools/artwork/artwork_files.h"

#ifndef ASHVEIL_ASSETS_DIR
#error \
    "Define ASHVEIL_ASSETS_DIR as the path of the source tree's assets folder."
#endif
#ifndef ASHVEIL_MAKE_ARTWORK
#error \
    "Define ASHVEIL_MAKE_ARTWORK as the path of the built make_artwork program."
#endif

namespace {

using ashveil::artwork::ArtworkFile;
using ashveil::artwork::Content;
using ashveil::artwork::kArtworkFiles;
using ashveil::testing_support::Bytes;
using ashveil::testing_support::PngImage;
using ashveil::testing_support::ReadBytes;
using ashveil::testing_support::ReadPng;
using ashveil::testing_support::U16;
using ashveil::testing_support::U32;
using ashveil::testing_support::U8;

const std::filesystem::path kAssets = ASHVEIL_ASSETS_DIR;

// Describes where two byte strings first differ, or returns "" when they
// are equal; comparing whole files with EXPECT_EQ would print every byte.
std::string FirstDifference(const Bytes& made, const Bytes& committed) {
  if (made == committed) return "";
  std::size_t at = 0;
  while (at < made.size() && at < committed.size() && made[at] == committed[at])
    ++at;
  return "sizes " + std::to_string(made.size()) + " (made) and " +
         std::to_string(committed.size()) +
         " (committed), first difference at byte " + std::to_string(at);
}

// The files of a folder and below, as paths relative to it with "/"
// between folders.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.insert(entry.path().lexically_relative(folder).generic_string());
    }
  }
  return files;
}

std::set<std::string> ListedFiles() {
  std::set<std::string> files;
  for (const ArtworkFile& file : kArtworkFiles)
    files.insert(std::string(file.path));
  return files;
}

// The six icon images, in the order the icon file lists them and the
// resource group names them.
struct IconImage {
  int size;
  int bit_count;
  int colour_count;  // bColorCount: 0 stands for 256 colours
};

constexpr IconImage kIconImages[] = {
    {48, 4, 16}, {32, 4, 16}, {16, 4, 16}, {48, 8, 0}, {32, 8, 0}, {16, 8, 0},
};
constexpr std::size_t kIconCount = sizeof(kIconImages) / sizeof(kIconImages[0]);

std::uint32_t RowBytes(int width, int bit_count) {
  return static_cast<std::uint32_t>((width * bit_count + 31) / 32 * 4);
}

std::uint32_t PaletteBytes(const IconImage& image) {
  return 4u << image.bit_count;
}

// The size of a whole icon DIB: header, colour table, colour bitmap and
// the 1-bit AND mask.
std::uint32_t DibBytes(const IconImage& image) {
  return 40u + PaletteBytes(image) +
         (RowBytes(image.size, image.bit_count) + RowBytes(image.size, 1)) *
             static_cast<std::uint32_t>(image.size);
}

// Describes where two PNGs' pictures first differ, or returns "" when
// their headers and pixels are the same. The bytes may differ: another
// libpng or zlib packs the same pixels into other bytes.
std::string FirstPixelDifference(const Bytes& made, const Bytes& committed) {
  PngImage a;
  PngImage b;
  if (const std::optional<std::string> wrong = ReadPng(made, a))
    return "made: " + *wrong;
  if (const std::optional<std::string> wrong = ReadPng(committed, b)) {
    return "committed: " + *wrong;
  }
  if (a.width != b.width || a.height != b.height ||
      a.bit_depth != b.bit_depth || a.colour_type != b.colour_type ||
      a.interlace != b.interlace) {
    return "headers differ: " + std::to_string(a.width) + " by " +
           std::to_string(a.height) + ", colour type " +
           std::to_string(a.colour_type) + " (made) and " +
           std::to_string(b.width) + " by " + std::to_string(b.height) +
           ", colour type " + std::to_string(b.colour_type) + " (committed)";
  }
  if (a.pixels == b.pixels) return "";
  const std::size_t channels = a.channels;
  std::size_t at = 0;
  while (a.pixels[at] == b.pixels[at]) ++at;
  const std::size_t pixel = at / channels;
  std::string text = "first difference at pixel (" +
                     std::to_string(pixel % a.width) + ", " +
                     std::to_string(pixel / a.width) + "):";
  for (const PngImage* image : {&a, &b}) {
    for (std::size_t c = 0; c < channels; ++c) {
      text += " " + std::to_string(image->pixels[pixel * channels + c]);
    }
    text += image == &a ? " (made) and" : " (committed)";
  }
  return text;
}

bool IsPng(Content content) {
  return content == Content::kEmblem || content == Content::kBannerRender;
}

TEST(ArtworkTest, CommittedFilesAreWhatTheGeneratorDrawsNow) {
  const std::filesystem::path made =
      std::filesystem::path(testing::TempDir()) / "ashveil_artwork";
  std::filesystem::remove_all(made);
  std::string command =
      "\"" + std::string(ASHVEIL_MAKE_ARTWORK) + "\" \"" + made.string() + "\"";
#ifdef _WIN32
  // cmd.exe strips one pair of quotes from a command line that starts with one.
  command = "\"" + command + "\"";
#endif
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // The generator writes the files of its list and nothing else, and
  // assets/ holds exactly those: a file dropped from the list does not
  // linger there.
  EXPECT_EQ(FilesIn(made), ListedFiles());
  EXPECT_EQ(FilesIn(kAssets), ListedFiles());

  // The PNGs are compared by their pictures, everything else (the BMP, the
  // ICO and the texts, all written byte by byte) by its bytes.
  int pngs = 0;
  for (const ArtworkFile& file : kArtworkFiles) {
    const std::string name(file.path);
    const Bytes made_file = ReadBytes(made / name);
    const Bytes committed_file = ReadBytes(kAssets / name);
    pngs += IsPng(file.content) ? 1 : 0;
    EXPECT_EQ(IsPng(file.content)
                  ? FirstPixelDifference(made_file, committed_file)
                  : FirstDifference(made_file, committed_file),
              "")
        << name
        << " is not what make_artwork draws now; run it into assets/ again";
  }
  EXPECT_EQ(pngs, 13);
  std::filesystem::remove_all(made);
}

TEST(ArtworkTest, BannerIsAnUncompressedBottomUpBitmap) {
  const Bytes banner = ReadBytes(kAssets / "banner.bmp");
  ASSERT_EQ(banner.size(), 114056u);
  struct Field {
    const char* name;
    std::size_t offset;
    int width;
    std::uint32_t expected;
  };
  const Field fields[] = {
      {"bfType", 0, 2, 0x4D42u},  // "BM"
      {"bfSize", 2, 4, 114056u},
      {"bfReserved", 6, 4, 0u},
      {"bfOffBits", 10, 4, 54u},
      {"biSize", 14, 4, 40u},
      {"biWidth", 18, 4, 380u},
      {"biHeight (positive: bottom-up)", 22, 4, 100u},
      {"biPlanes", 26, 2, 1u},
      {"biBitCount", 28, 2, 24u},
      {"biCompression (BI_RGB)", 30, 4, 0u},
      {"biSizeImage", 34, 4, 114002u},
      {"biXPelsPerMeter", 38, 4, 3780u},
      {"biYPelsPerMeter", 42, 4, 3780u},
      {"biClrUsed", 46, 4, 0u},
      {"biClrImportant", 50, 4, 0u},
  };
  for (const Field& field : fields) {
    const std::uint32_t value = field.width == 2 ? U16(banner, field.offset)
                                                 : U32(banner, field.offset);
    EXPECT_EQ(value, field.expected) << field.name;
  }
  EXPECT_EQ(banner[banner.size() - 2], 0u);
  EXPECT_EQ(banner[banner.size() - 1], 0u);
}

// The window writes "Launcher by [Velk®]" in white over the banner's top
// right corner, which only stays readable while that corner is dark.
TEST(ArtworkTest, BannerKeepsTheCreditCornerDark) {
  const Bytes banner = ReadBytes(kAssets / "banner.bmp");
  ASSERT_EQ(banner.size(), 114056u);
  constexpr int kHeight = 100;
  constexpr std::size_t kRowBytes = 380 * 3;
  double sum = 0.0;
  double brightest = 0.0;
  int count = 0;
  for (int y = 0; y <= 25; ++y) {
    // Rows are stored bottom-up, so the top row comes last.
    const std::size_t row =
        54 + static_cast<std::size_t>(kHeight - 1 - y) * kRowBytes;
    for (int x = 264; x < 380; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x) * 3;
      const double luma = 0.0722 * banner[at] + 0.7152 * banner[at + 1] +
                          0.2126 * banner[at + 2];
      sum += luma;
      brightest = std::max(brightest, luma);
      ++count;
    }
  }
  EXPECT_LT(sum / count, 32.0);
  EXPECT_LT(brightest, 64.0);
}

TEST(ArtworkTest, IconFileHoldsTheSixImagesInOrder) {
  const Bytes ico = ReadBytes(kAssets / "ashveil.ico");
  EXPECT_EQ(U16(ico, 0), 0u);  // reserved
  EXPECT_EQ(U16(ico, 2), 1u);  // type: icon
  ASSERT_EQ(U16(ico, 4), kIconCount);

  // The images follow the directory back to back and end the file.
  std::uint32_t expected_offset = 6 + 16 * kIconCount;
  for (std::size_t i = 0; i < kIconCount; ++i) {
    const IconImage& image = kIconImages[i];
    SCOPED_TRACE("image " + std::to_string(i) + ": " +
                 std::to_string(image.size) + " px, " +
                 std::to_string(image.bit_count) + " bpp");
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(U8(ico, entry + 0),
              static_cast<std::uint32_t>(image.size));  // bWidth
    EXPECT_EQ(U8(ico, entry + 1),
              static_cast<std::uint32_t>(image.size));  // bHeight
    EXPECT_EQ(U8(ico, entry + 2),
              static_cast<std::uint32_t>(image.colour_count));
    EXPECT_EQ(U8(ico, entry + 3), 0u);   // bReserved
    EXPECT_EQ(U16(ico, entry + 4), 1u);  // wPlanes
    EXPECT_EQ(U16(ico, entry + 6), static_cast<std::uint32_t>(image.bit_count));
    // The length counts the AND mask, so a missing mask shows here.
    EXPECT_EQ(U32(ico, entry + 8), DibBytes(image));
    EXPECT_EQ(U32(ico, entry + 12), expected_offset);

    const std::size_t dib = expected_offset;
    EXPECT_EQ(U32(ico, dib + 0), 40u);
    EXPECT_EQ(U32(ico, dib + 4), static_cast<std::uint32_t>(image.size));
    EXPECT_EQ(U32(ico, dib + 8), static_cast<std::uint32_t>(2 * image.size));
    EXPECT_EQ(U16(ico, dib + 12), 1u);
    EXPECT_EQ(U16(ico, dib + 14), static_cast<std::uint32_t>(image.bit_count));
    EXPECT_EQ(U32(ico, dib + 16), 0u);  // BI_RGB

    // In the AND mask a set bit is a transparent pixel: the emblem is round,
    // so its corners must be transparent and its centre opaque.
    const std::size_t mask = dib + 40 + PaletteBytes(image) +
                             RowBytes(image.size, image.bit_count) * image.size;
    const std::size_t mask_row = RowBytes(image.size, 1);
    auto transparent = [&](int x, int y) {
      const std::size_t row =
          mask + static_cast<std::size_t>(image.size - 1 - y) * mask_row;
      return (U8(ico, row + static_cast<std::size_t>(x / 8)) &
              (0x80u >> (x % 8))) != 0;
    };
    const int last = image.size - 1;
    EXPECT_TRUE(transparent(0, 0) && transparent(last, 0) &&
                transparent(0, last) && transparent(last, last));
    EXPECT_FALSE(transparent(image.size / 2, image.size / 2));

    expected_offset += DibBytes(image);
  }
  EXPECT_EQ(ico.size(), expected_offset);
}

// The window loads icon group 1 and bitmap 1 (app/win32/launcher_window.h,
// app/win32/banner_picture.cpp), and the renders by the ids of
// banner_renders.h; windres makes the icon file into the group and its six
// images.
TEST(ArtworkTest, ResourceScriptNamesTheExesPictures) {
  std::ifstream script(kAssets / "artwork.rc");
  std::string lines;
  for (std::string line; std::getline(script, line);) {
    if (line.rfind("//", 0) != 0) lines += line + "\n";
  }
  EXPECT_EQ(lines,
            "1 ICON \"assets/ashveil.ico\"\n"
            "1 BITMAP \"assets/banner.bmp\"\n"
            "2 RCDATA \"assets/banner-150.png\"\n"
            "3 RCDATA \"assets/banner-200.png\"\n"
            "4 RCDATA \"assets/banner-300.png\"\n");
}

// Each PNG is read with libpng (tests/support/image_file.h): a decoder's
// checks, not the generator's own, so a slip in any layer is caught here
// rather than by an image loader at run time.
TEST(ArtworkTest, PngIconsAreWellFormed) {
  int pngs = 0;
  for (const ArtworkFile& file : kArtworkFiles) {
    if (file.content != Content::kEmblem) continue;
    ++pngs;
    const int size = file.size;
    SCOPED_TRACE(std::string(file.path));
    PngImage png;
    ASSERT_EQ(ReadPng(ReadBytes(kAssets / std::string(file.path)), png),
              std::nullopt);
    EXPECT_EQ(png.bit_depth, 8u);
    EXPECT_EQ(png.interlace, 0u);
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(size));
    EXPECT_EQ(png.height, static_cast<std::uint32_t>(size));
    EXPECT_EQ(png.colour_type, 6u);  // RGBA
    ASSERT_EQ(png.pixels.size(), 4u * static_cast<std::size_t>(size) * size);
    const std::size_t row = 4 * static_cast<std::size_t>(size);
    // The alpha of the four corners and of the centre: the emblem is round.
    const int last = size - 1;
    const std::pair<int, int> corners[] = {
        {0, 0}, {last, 0}, {0, last}, {last, last}};
    for (const auto& [x, y] : corners) {
      EXPECT_EQ(png.pixels[static_cast<std::size_t>(y) * row +
                           4 * static_cast<std::size_t>(x) + 3],
                0u)
          << "corner " << x << ", " << y;
    }
    EXPECT_EQ(png.pixels[(size / 2) * row + 4 * (size / 2) + 3], 255u);
  }
  EXPECT_GT(pngs, 0);
}

// Each render of the banner at another scale is the banner's picture: made
// as small as the bitmap again, by averaging over the area each bitmap
// pixel covers, it differs from the bitmap by about one level on average
// (the bitmap is dithered and sampled at pixel centres). The same render
// one bitmap pixel to the side already differs by more than six.
TEST(ArtworkTest, BannerRendersShowTheBannerAtTheirScale) {
  const Bytes banner = ReadBytes(kAssets / "banner.bmp");
  ASSERT_EQ(banner.size(), 114056u);
  constexpr int kWidth = 380;
  constexpr int kHeight = 100;
  auto bitmap = [&](int x, int y, int channel) {
    const std::size_t at =
        54 + static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 3 +
        static_cast<std::size_t>(x) * 3;
    return static_cast<double>(
        banner[at + 2 - static_cast<std::size_t>(channel)]);
  };
  int renders = 0;
  for (const ArtworkFile& file : kArtworkFiles) {
    if (file.content != Content::kBannerRender) continue;
    ++renders;
    SCOPED_TRACE(std::string(file.path));
    const int percent = file.size;
    PngImage png;
    ASSERT_EQ(ReadPng(ReadBytes(kAssets / std::string(file.path)), png),
              std::nullopt);
    ASSERT_EQ(png.width, static_cast<std::uint32_t>(kWidth * percent / 100));
    ASSERT_EQ(png.height, static_cast<std::uint32_t>(kHeight * percent / 100));
    ASSERT_EQ(png.bit_depth, 8u);
    ASSERT_EQ(png.colour_type, 2u);  // RGB
    const Bytes& pixels = png.pixels;
    const double scale = percent / 100.0;
    // The render's mean over the area of bitmap pixel (x, y).
    auto averaged = [&](int x, int y, int channel) {
      const double x0 = x * scale, x1 = (x + 1) * scale, y0 = y * scale,
                   y1 = (y + 1) * scale;
      double sum = 0.0, weight = 0.0;
      for (int ry = static_cast<int>(y0);
           ry < y1 && ry < static_cast<int>(png.height); ++ry) {
        for (int rx = static_cast<int>(x0);
             rx < x1 && rx < static_cast<int>(png.width); ++rx) {
          const double w =
              (std::min<double>(rx + 1, x1) - std::max<double>(rx, x0)) *
              (std::min<double>(ry + 1, y1) - std::max<double>(ry, y0));
          sum += w * pixels[(static_cast<std::size_t>(ry) * png.width +
                             static_cast<std::size_t>(rx)) *
                                3 +
                            static_cast<std::size_t>(channel)];
          weight += w;
        }
      }
      return sum / weight;
    };
    for (const int shift : {0, 1}) {
      double difference = 0.0;
      int far_off = 0;
      int count = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x + shift < kWidth; ++x) {
          double pixel_difference = 0.0;
          for (int channel = 0; channel < 3; ++channel) {
            pixel_difference += std::abs(averaged(x + shift, y, channel) -
                                         bitmap(x, y, channel));
          }
          difference += pixel_difference / 3.0;
          far_off += pixel_difference / 3.0 > 24.0 ? 1 : 0;
          ++count;
        }
      }
      if (shift == 0) {
        EXPECT_LT(difference / count, 2.5);
        EXPECT_LT(far_off, count / 100) << "pixels far off the bitmap";
      } else {
        EXPECT_GT(difference / count, 5.0)
            << "the comparison cannot tell a shifted picture";
      }
    }
  }
  EXPECT_GT(renders, 0);
}

}  // namespace
