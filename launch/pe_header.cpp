#include "launch/pe_header.h"

#include <cstdint>

namespace ashveil {

namespace {

// The little-endian number of `size` bytes at `at` of `bytes`, which holds
// them.
std::uint32_t LittleEndian(std::string_view bytes, std::size_t at,
                           std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i > 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
  }
  return value;
}

// The DOS header's field that holds the PE header's offset, and the COFF
// header's machine numbers (Microsoft's PE format, "Machine Types").
constexpr std::size_t kNewHeaderOffsetField = 0x3C;
constexpr std::uint32_t kMachineI386 = 0x14C;
constexpr std::uint32_t kMachineAmd64 = 0x8664;

}  // namespace

PeMachine ReadPeMachine(std::string_view start) {
  if (start.size() < kNewHeaderOffsetField + 4 || start.substr(0, 2) != "MZ") {
    return PeMachine::kUnknown;
  }
  // e_lfanew is a signed 32-bit number; an offset into the DOS header
  // itself, or past what was read, names no PE header.
  const std::uint32_t offset = LittleEndian(start, kNewHeaderOffsetField, 4);
  if (offset < kNewHeaderOffsetField + 4 || offset > start.size() ||
      start.size() - offset < 6) {
    return PeMachine::kUnknown;
  }
  if (start.substr(offset, 4) != std::string_view("PE\0\0", 4))
    return PeMachine::kUnknown;
  switch (LittleEndian(start, offset + 4, 2)) {
    case kMachineI386:
      return PeMachine::kI386;
    case kMachineAmd64:
      return PeMachine::kX86_64;
    default:
      return PeMachine::kOther;
  }
}

}  // namespace ashveil
