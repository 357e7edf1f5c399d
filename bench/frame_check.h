#ifndef ASHVEIL_BENCH_FRAME_CHECK_H_
#define ASHVEIL_BENCH_FRAME_CHECK_H_

// The settled frame of every run, reduced to a hash of its pixels, and the
// rows that say whether a program showed the same picture in every round.
// A start-up time is only comparable between runs that ended on the same
// picture: a button drawn hovered, a text cursor caught on, a control drawn
// in the wrong font or not at all, changes the hash, and the row says so
// where no time would.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/table.h"

namespace ashveil::bench {

// A window's pixels as the X server gave them back.
struct FrameImage {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int bytes_per_line = 0;
  std::uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
  std::string_view pixels;  // bytes_per_line * height bytes.
};

// FNV-1a (64 bits) over the size and the pixels, row by row. In 32 bits a
// pixel of a 24-bit window has a byte that no colour uses and whose value
// the server does not promise; only the colour masks' bits are hashed.
std::uint64_t HashFrame(const FrameImage& image);

std::string HashText(std::uint64_t hash);

// Writes `image` as a binary PPM; false if it cannot (a format other than
// 32 bits a pixel, or the file).
bool WriteFrame(const FrameImage& image, const std::string& path);

// One hash per run, nothing where the run failed.
using Hashes = std::vector<std::optional<std::uint64_t>>;

// The rows of the settled frames: for each program whether its final
// picture was the same in every round (one line that says DIFFERS if not,
// with how many rounds showed each picture), and for each compared variant
// whether its picture is the one of the program it is compared with.
struct FrameProgram {
  std::string what;
  std::vector<const Hashes*> runs;  // Warm and cold rounds alike.
};
struct FrameComparison {
  std::string what;  // e.g. "--compare launcher against the launcher".
  const FrameProgram* variant;
  const FrameProgram* original;
};
void AddFrameRows(Table& table, const std::vector<FrameProgram>& programs,
                  const std::vector<FrameComparison>& comparisons);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_FRAME_CHECK_H_
