#ifndef ASHVEIL_TOOLS_ARTWORK_BYTES_H_
#define ASHVEIL_TOOLS_ARTWORK_BYTES_H_

// The bytes of the files the generator writes, and their output.

#include <cstdint>
#include <vector>

namespace ashveil::artwork {

using Bytes = std::vector<std::uint8_t>;

// Little-endian byte output, as BMP and ICO store their numbers.

inline void PutU8(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
}

inline void PutU16(Bytes& out, std::uint32_t value) {
  PutU8(out, value);
  PutU8(out, value >> 8);
}

inline void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFFu);
  PutU16(out, value >> 16);
}

inline void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_BYTES_H_
