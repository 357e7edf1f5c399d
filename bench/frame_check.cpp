/*
 * Reduces a window's pixels to a 64-bit hash, saves them as a picture file and turns the hashes of
 * many rounds into table rows. AddFrameRows groups each program's hashes with Tally and takes the
 * most frequent one as that program's picture, both in its own row and in the comparisons. Nothing
 * is kept between calls.
 */
#include "bench/frame_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace ashveil::bench {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The XOR comes before the multiplication, which makes this FNV-1a and not FNV-1. The product
// wraps modulo 2^64.
void Mix(std::uint64_t& hash, std::uint8_t byte) {
  hash ^= byte;
  hash *= kFnvPrime;
}

void MixWord(std::uint64_t& hash, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) {
    Mix(hash, static_cast<std::uint8_t>(word >> shift));
  }
}

// Copies byte by byte because a row of chars need not be aligned for a 32-bit read. The word comes
// out in the machine's own byte order.
std::uint32_t LoadWord(const char* at) {
  std::uint32_t word;
  std::copy(at, at + sizeof word, reinterpret_cast<char*>(&word));
  return word;
}

// How often each picture was seen, most often first; runs that failed
// are not counted.
std::vector<std::pair<std::uint64_t, int>> Tally(const FrameProgram& program) {
  std::map<std::uint64_t, int> counts;
  for (const Hashes* runs : program.runs) {
    for (const auto& hash : *runs) {
      if (hash) ++counts[*hash];
    }
  }
  std::vector<std::pair<std::uint64_t, int>> tally(counts.begin(),
                                                   counts.end());
  // The map hands over its entries in ascending hash order and this sort is stable, so of pictures
  // seen equally often the smaller hash comes first.
  std::stable_sort(
      tally.begin(), tally.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  return tally;
}

int Total(const std::vector<std::pair<std::uint64_t, int>>& tally) {
  int total = 0;
  for (const auto& [hash, count] : tally) total += count;
  return total;
}

}  // namespace

std::uint64_t HashFrame(const FrameImage& image) {
  std::uint64_t hash = kFnvOffset;
  MixWord(hash, static_cast<std::uint32_t>(image.width));
  MixWord(hash, static_cast<std::uint32_t>(image.height));
  const size_t line = static_cast<size_t>(image.bytes_per_line);
  for (int y = 0; y < image.height; ++y) {
    const size_t start = static_cast<size_t>(y) * line;
    // A row that would run past the pixels ends the walk, so a short buffer is hashed up to its
    // last whole row.
    if (start + line > image.pixels.size()) break;
    const char* row = image.pixels.data() + start;
    if (image.bits_per_pixel == 32) {
      const std::uint32_t mask =
          image.red_mask | image.green_mask | image.blue_mask;
      for (int x = 0; x < image.width; ++x) {
        MixWord(hash, LoadWord(row + 4 * x) & mask);
      }
    } else {
      // Other formats: the bytes of the row that hold pixels, padding left
      // out.
      const size_t used = (static_cast<size_t>(image.width) *
                               static_cast<size_t>(image.bits_per_pixel) +
                           7) /
                          8;
      for (size_t i = 0; i < used && i < line; ++i) {
        Mix(hash, static_cast<std::uint8_t>(row[i]));
      }
    }
  }
  return hash;
}

std::string HashText(std::uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(hash));
  return text;
}

bool WriteFrame(const FrameImage& image, const std::string& path) {
  // Tested before the file is opened, so an unsupported format leaves no empty file behind.
  if (image.bits_per_pixel != 32) return false;
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  // Scales one colour to 0..255. Mask 0xf800 gives shift 11 and top 31, so a field of 16 becomes
  // 16 * 255 / 31 = 131; an 8-bit mask leaves the value as it is. A mask of 0 must return early,
  // as the loop would find no set bit to stop at.
  auto channel = [](std::uint32_t pixel, std::uint32_t mask) -> char {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t top = mask >> shift;
    return static_cast<char>(((pixel & mask) >> shift) * 255u / top);
  };
  for (int y = 0; y < image.height; ++y) {
    const char* row =
        image.pixels.data() + static_cast<size_t>(y) * image.bytes_per_line;
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = LoadWord(row + 4 * x);
      const char rgb[3] = {channel(pixel, image.red_mask),
                           channel(pixel, image.green_mask),
                           channel(pixel, image.blue_mask)};
      file.write(rgb, 3);
    }
  }
  return static_cast<bool>(file);
}

void AddFrameRows(Table& table, const std::vector<FrameProgram>& programs,
                  const std::vector<FrameComparison>& comparisons) {
  for (const FrameProgram& program : programs) {
    const auto tally = Tally(program);
    Row row;
    row.what = program.what;
    if (tally.empty()) {
      row.median = "-";
      row.verdict = "no settled frame";
      table.Add(std::move(row));
      continue;
    }
    row.median = HashText(tally.front().first);
    // Failed runs are missing from this total, so "all 6 rounds" means the six that gave a frame.
    const int total = Total(tally);
    if (tally.size() == 1) {
      row.verdict = "same picture in all " + std::to_string(total) + " rounds";
    } else {
      row.verdict = "DIFFERS between rounds: " + std::to_string(tally.size()) +
                    " pictures in " + std::to_string(total) + " rounds (";
      for (size_t i = 0; i < tally.size(); ++i) {
        row.verdict += (i == 0 ? "" : ", ") + std::to_string(tally[i].second) +
                       " x " + HashText(tally[i].first);
      }
      row.verdict += ")";
    }
    table.Add(std::move(row));
  }
  for (const FrameComparison& comparison : comparisons) {
    // Only the most frequent pictures are compared: a variant that strayed in one round of six can
    // still count as the same picture here, while its own row says DIFFERS.
    const auto variant = Tally(*comparison.variant);
    const auto original = Tally(*comparison.original);
    Row row;
    row.what = comparison.what;
    if (variant.empty() || original.empty()) {
      row.median = "-";
      row.verdict = "not compared: no settled frame";
    } else if (variant.front().first == original.front().first) {
      row.median = HashText(variant.front().first);
      row.verdict = "same picture";
    } else {
      row.median = HashText(variant.front().first);
      row.verdict = "DIFFERS from " + comparison.original->what + "'s " +
                    HashText(original.front().first);
    }
    table.Add(std::move(row));
  }
}

}  // namespace ashveil::bench
