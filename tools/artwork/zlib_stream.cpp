#include "tools/artwork/zlib_stream.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ashveil::artwork {

namespace {

// The zlib stream's checksum, over the data before compression.
std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

// --- Deflate (RFC 1951) with LZ77 and Huffman codes of each block's own ----

// Writes bits from the least significant end of each byte up, as deflate
// wants; Huffman codes go most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : out_(out) {}
  void Put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) PutBit((value >> i) & 1u);
  }
  void PutCode(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1u);
  }
  void Flush() {
    if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(byte_));
    byte_ = 0;
    count_ = 0;
  }

 private:
  void PutBit(std::uint32_t bit) {
    byte_ |= bit << count_;
    if (++count_ == 8) Flush();
  }
  Bytes& out_;
  std::uint32_t byte_ = 0;
  int count_ = 0;
};

// A literal byte (distance 0) or a match of `length` bytes `distance` back.
struct Token {
  std::uint16_t length;
  std::uint16_t distance;
};

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;

// LZ77 over hash chains of three-byte prefixes, with lazy matching: a
// match is taken only if the next position does not start a longer one.
// The chain length is fixed, so the result depends on the data alone.
std::vector<Token> FindMatches(const Bytes& data) {
  constexpr int kHashBits = 15;
  constexpr std::size_t kMaxChain = 1024;
  const std::size_t size = data.size();
  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::int32_t> previous(size, -1);
  auto hash = [&](std::size_t at) {
    const std::uint32_t value = (static_cast<std::uint32_t>(data[at]) << 16) |
                                (static_cast<std::uint32_t>(data[at + 1]) << 8) | data[at + 2];
    return (value * 2654435761u) >> (32 - kHashBits);
  };
  std::size_t inserted = 0;  // Positions below this are in the chains.
  auto insert_up_to = [&](std::size_t end) {
    for (; inserted < end && inserted + kMinMatch <= size; ++inserted) {
      const std::uint32_t h = hash(inserted);
      previous[inserted] = head[h];
      head[h] = static_cast<std::int32_t>(inserted);
    }
  };
  // The longest match for `at` among the positions already in the chains.
  auto longest = [&](std::size_t at, int& best_distance) {
    int best = 0;
    if (at + kMinMatch > size) return best;
    const int limit = static_cast<int>(std::min<std::size_t>(kMaxMatch, size - at));
    std::int32_t candidate = head[hash(at)];
    for (std::size_t steps = 0; candidate >= 0 && steps < kMaxChain; ++steps) {
      const std::size_t from = static_cast<std::size_t>(candidate);
      if (at - from > kWindow) break;
      if (data[from + static_cast<std::size_t>(best)] == data[at + static_cast<std::size_t>(best)]) {
        int length = 0;
        while (length < limit && data[from + static_cast<std::size_t>(length)] ==
                                     data[at + static_cast<std::size_t>(length)]) {
          ++length;
        }
        if (length > best) {
          best = length;
          best_distance = static_cast<int>(at - from);
          if (best == limit) break;
        }
      }
      candidate = previous[from];
    }
    return best >= kMinMatch ? best : 0;
  };

  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < size) {
    insert_up_to(at);
    int distance = 0;
    const int length = longest(at, distance);
    if (length == 0) {
      tokens.push_back({data[at], 0});
      ++at;
      continue;
    }
    insert_up_to(at + 1);
    int next_distance = 0;
    if (length < kMaxMatch && longest(at + 1, next_distance) > length) {
      tokens.push_back({data[at], 0});
      ++at;
      continue;
    }
    tokens.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
    at += static_cast<std::size_t>(length);
  }
  return tokens;
}

// The deflate symbol of a match length or distance, its extra bits and
// their value.
struct Coded {
  int symbol;
  int extra_bits;
  int extra;
};

Coded LengthCode(int length) {
  static constexpr std::array<int, 29> kBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<int, 29> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int code = 28;
  while (kBase[static_cast<std::size_t>(code)] > length) --code;
  return {257 + code, kExtra[static_cast<std::size_t>(code)],
          length - kBase[static_cast<std::size_t>(code)]};
}

Coded DistanceCode(int distance) {
  static constexpr std::array<int, 30> kBase = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr std::array<int, 30> kExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  int code = 29;
  while (kBase[static_cast<std::size_t>(code)] > distance) --code;
  return {code, kExtra[static_cast<std::size_t>(code)],
          distance - kBase[static_cast<std::size_t>(code)]};
}

// Huffman code lengths for `frequencies`, none longer than `limit`. At
// least two symbols get a code, so that every code is complete, as strict
// decoders want. Ties are broken by symbol number, so the lengths depend
// on the counts alone. Should a length pass the limit, the counts are
// halved (keeping every used symbol) and the tree is built again.
std::vector<int> CodeLengths(std::vector<std::uint32_t> frequencies, int limit) {
  std::size_t used = 0;
  for (std::uint32_t f : frequencies) used += f > 0 ? 1 : 0;
  for (std::size_t symbol = 0; used < 2 && symbol < frequencies.size(); ++symbol) {
    if (frequencies[symbol] == 0) {
      frequencies[symbol] = 1;
      ++used;
    }
  }
  const std::size_t count = frequencies.size();
  while (true) {
    // Nodes: the leaves first, then the inner nodes as they are made.
    struct Node {
      std::uint64_t weight;
      int parent;
    };
    std::vector<Node> nodes;
    std::vector<int> leaf_node(count, -1);
    std::vector<int> queue;  // Node indices still to be joined.
    for (std::size_t symbol = 0; symbol < count; ++symbol) {
      if (frequencies[symbol] == 0) continue;
      leaf_node[symbol] = static_cast<int>(nodes.size());
      queue.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({frequencies[symbol], -1});
    }
    while (queue.size() > 1) {
      // The two lightest nodes; among equal weights the one made first.
      auto lighter = [&](int a, int b) {
        const auto& na = nodes[static_cast<std::size_t>(a)];
        const auto& nb = nodes[static_cast<std::size_t>(b)];
        return na.weight != nb.weight ? na.weight < nb.weight : a < b;
      };
      std::sort(queue.begin(), queue.end(), lighter);
      const int first = queue[0];
      const int second = queue[1];
      const int joined = static_cast<int>(nodes.size());
      nodes.push_back({nodes[static_cast<std::size_t>(first)].weight +
                           nodes[static_cast<std::size_t>(second)].weight,
                       -1});
      nodes[static_cast<std::size_t>(first)].parent = joined;
      nodes[static_cast<std::size_t>(second)].parent = joined;
      queue.erase(queue.begin(), queue.begin() + 2);
      queue.push_back(joined);
    }
    std::vector<int> lengths(count, 0);
    int longest = 0;
    for (std::size_t symbol = 0; symbol < count; ++symbol) {
      int node = leaf_node[symbol];
      if (node < 0) continue;
      int depth = 0;
      while (nodes[static_cast<std::size_t>(node)].parent >= 0) {
        node = nodes[static_cast<std::size_t>(node)].parent;
        ++depth;
      }
      lengths[symbol] = depth;
      longest = std::max(longest, depth);
    }
    if (longest <= limit) return lengths;
    for (std::uint32_t& f : frequencies) {
      if (f > 0) f = (f + 1) / 2;
    }
  }
}

// The canonical codes of RFC 1951, 3.2.2, for the given lengths.
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  int longest = 0;
  for (int length : lengths) longest = std::max(longest, length);
  std::vector<std::uint32_t> count(static_cast<std::size_t>(longest) + 1, 0);
  for (int length : lengths) {
    if (length > 0) ++count[static_cast<std::size_t>(length)];
  }
  std::vector<std::uint32_t> next(static_cast<std::size_t>(longest) + 2, 0);
  std::uint32_t code = 0;
  for (int bits = 1; bits <= longest; ++bits) {
    code = (code + count[static_cast<std::size_t>(bits - 1)]) << 1;
    next[static_cast<std::size_t>(bits)] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    const int length = lengths[symbol];
    if (length > 0) codes[symbol] = next[static_cast<std::size_t>(length)]++;
  }
  return codes;
}

// One block with Huffman codes of its own (BTYPE 2) for `tokens`.
void WriteBlock(BitWriter& bits, const Token* tokens, std::size_t count, bool last) {
  constexpr int kEndOfBlock = 256;
  std::vector<std::uint32_t> literal_counts(286, 0);
  std::vector<std::uint32_t> distance_counts(30, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const Token& token = tokens[i];
    if (token.distance == 0) {
      ++literal_counts[token.length];
    } else {
      ++literal_counts[static_cast<std::size_t>(LengthCode(token.length).symbol)];
      ++distance_counts[static_cast<std::size_t>(DistanceCode(token.distance).symbol)];
    }
  }
  literal_counts[kEndOfBlock] = 1;
  const std::vector<int> literal_lengths = CodeLengths(literal_counts, 15);
  const std::vector<int> distance_lengths = CodeLengths(distance_counts, 15);

  // Both tables of lengths, run-length coded into the code-length alphabet:
  // 16 repeats the previous length 3 to 6 times, 17 and 18 write 3 to 10
  // and 11 to 138 zeros.
  std::size_t literal_used = 286;
  while (literal_used > 257 && literal_lengths[literal_used - 1] == 0) --literal_used;
  std::size_t distance_used = 30;
  while (distance_used > 1 && distance_lengths[distance_used - 1] == 0) --distance_used;
  std::vector<int> all(literal_lengths.begin(),
                       literal_lengths.begin() + static_cast<std::ptrdiff_t>(literal_used));
  all.insert(all.end(), distance_lengths.begin(),
             distance_lengths.begin() + static_cast<std::ptrdiff_t>(distance_used));
  struct Run {
    int symbol;
    int extra;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < all.size();) {
    const int length = all[i];
    std::size_t same = 1;
    while (i + same < all.size() && all[i + same] == length) ++same;
    std::size_t left = same;
    if (length == 0) {
      while (left >= 11) {
        const std::size_t take = std::min<std::size_t>(left, 138);
        runs.push_back({18, static_cast<int>(take - 11)});
        left -= take;
      }
      if (left >= 3) {
        runs.push_back({17, static_cast<int>(left - 3)});
        left = 0;
      }
    } else {
      runs.push_back({length, 0});
      --left;
      while (left >= 3) {
        const std::size_t take = std::min<std::size_t>(left, 6);
        runs.push_back({16, static_cast<int>(take - 3)});
        left -= take;
      }
    }
    for (; left > 0; --left) runs.push_back({length, 0});
    i += same;
  }
  std::vector<std::uint32_t> run_counts(19, 0);
  for (const Run& run : runs) ++run_counts[static_cast<std::size_t>(run.symbol)];
  const std::vector<int> run_lengths = CodeLengths(run_counts, 7);
  static constexpr std::array<int, 19> kRunOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::size_t run_used = 19;
  while (run_used > 4 &&
         run_lengths[static_cast<std::size_t>(kRunOrder[run_used - 1])] == 0) {
    --run_used;
  }

  bits.Put(last ? 1u : 0u, 1);
  bits.Put(2u, 2);
  bits.Put(static_cast<std::uint32_t>(literal_used - 257), 5);
  bits.Put(static_cast<std::uint32_t>(distance_used - 1), 5);
  bits.Put(static_cast<std::uint32_t>(run_used - 4), 4);
  for (std::size_t i = 0; i < run_used; ++i) {
    bits.Put(static_cast<std::uint32_t>(run_lengths[static_cast<std::size_t>(kRunOrder[i])]), 3);
  }
  const std::vector<std::uint32_t> run_codes = CanonicalCodes(run_lengths);
  for (const Run& run : runs) {
    const auto symbol = static_cast<std::size_t>(run.symbol);
    bits.PutCode(run_codes[symbol], run_lengths[symbol]);
    if (run.symbol == 16) bits.Put(static_cast<std::uint32_t>(run.extra), 2);
    if (run.symbol == 17) bits.Put(static_cast<std::uint32_t>(run.extra), 3);
    if (run.symbol == 18) bits.Put(static_cast<std::uint32_t>(run.extra), 7);
  }

  const std::vector<std::uint32_t> literal_codes = CanonicalCodes(literal_lengths);
  const std::vector<std::uint32_t> distance_codes = CanonicalCodes(distance_lengths);
  for (std::size_t i = 0; i < count; ++i) {
    const Token& token = tokens[i];
    if (token.distance == 0) {
      bits.PutCode(literal_codes[token.length], literal_lengths[token.length]);
      continue;
    }
    const Coded length = LengthCode(token.length);
    const auto length_symbol = static_cast<std::size_t>(length.symbol);
    bits.PutCode(literal_codes[length_symbol], literal_lengths[length_symbol]);
    bits.Put(static_cast<std::uint32_t>(length.extra), length.extra_bits);
    const Coded distance = DistanceCode(token.distance);
    const auto distance_symbol = static_cast<std::size_t>(distance.symbol);
    bits.PutCode(distance_codes[distance_symbol], distance_lengths[distance_symbol]);
    bits.Put(static_cast<std::uint32_t>(distance.extra), distance.extra_bits);
  }
  bits.PutCode(literal_codes[kEndOfBlock], literal_lengths[kEndOfBlock]);
}

}  // namespace

Bytes ZlibCompressed(const Bytes& raw) {
  Bytes out;
  PutU8(out, 0x78);  // deflate, 32 KiB window
  PutU8(out, 0xDA);  // the best compression; a multiple of 31 with the byte before
  const std::vector<Token> tokens = FindMatches(raw);
  // A block of its own codes for each stretch of the image, whose colours
  // change from the sky down to the rocks.
  constexpr std::size_t kTokensPerBlock = 16384;
  BitWriter bits(out);
  std::size_t at = 0;
  do {
    const std::size_t count = std::min(kTokensPerBlock, tokens.size() - at);
    WriteBlock(bits, tokens.data() + at, count, at + count == tokens.size());
    at += count;
  } while (at < tokens.size());
  bits.Flush();
  PutU32BigEndian(out, Adler32(raw));
  return out;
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

}  // namespace ashveil::artwork
