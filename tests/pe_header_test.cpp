// The PE header reader over small crafted headers: only the bytes it reads
// are set, the rest are zeros, as the reader needs nothing else.
#include "launch/pe_header.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/named_cases.h"

namespace ashveil {
namespace {

// `size` bytes: "MZ", e_lfanew at 0x3C as the four little-endian bytes
// given, and `signature` followed by `machine`'s two bytes at `at`, where
// they fit.
std::string Header(std::size_t size, const char (&lfanew)[5], std::size_t at,
                   std::string signature, const char (&machine)[3]) {
  std::string bytes(size, '\0');
  bytes.replace(0, 2, "MZ");
  bytes.replace(0x3C, 4, lfanew, 4);
  const std::string pe = signature + std::string(machine, 2);
  for (std::size_t i = 0; i < pe.size() && at + i < size; ++i)
    bytes[at + i] = pe[i];
  return bytes;
}

const std::string kPe("PE\0\0", 4);

struct PeCase : NamedCase {
  std::string bytes;
  PeMachine expected;
};

class PeHeaderCases : public testing::TestWithParam<PeCase> {};

TEST_P(PeHeaderCases, ReadsTheMachineOrKnowsItCannot) {
  EXPECT_EQ(ReadPeMachine(GetParam().bytes), GetParam().expected);
}

// One header a row: the size, e_lfanew's bytes, where the signature and
// the machine lie, what they are, and the answer.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Headers, PeHeaderCases,
    testing::Values(
        PeCase{"ThirtyTwoBit",                Header(0x200, "\x80\0\0\0",         0x80,  kPe, "\x4c\x01"), PeMachine::kI386},
        PeCase{"SixtyFourBit",                Header(0x200, "\x80\0\0\0",         0x80,  kPe, "\x64\x86"), PeMachine::kX86_64},
        PeCase{"Arm64IsAnotherMachine",       Header(0x200, "\x80\0\0\0",         0x80,  kPe, "\x64\xaa"), PeMachine::kOther},
        // 0x108: the offset's bytes are read low byte first.
        PeCase{"OffsetOfTwoBytes",            Header(0x200, "\x08\x01\0\0",       0x108, kPe, "\x4c\x01"), PeMachine::kI386},
        PeCase{"HeaderEndingExactlyAtTheEnd", Header(0x86,  "\x80\0\0\0",         0x80,  kPe, "\x4c\x01"), PeMachine::kI386},
        PeCase{"CutShortInTheMachineField",   Header(0x85,  "\x80\0\0\0",         0x80,  kPe, "\x4c\x01"), PeMachine::kUnknown},
        PeCase{"CutShortBeforeTheOffset",     std::string("MZ\x90\0\3\0\0\0", 8),                          PeMachine::kUnknown},
        PeCase{"OffsetPastTheEnd",            Header(0x200, "\0\x10\0\0",         0x80,  kPe, "\x4c\x01"), PeMachine::kUnknown},
        PeCase{"NegativeOffset",              Header(0x200, "\xf0\xff\xff\xff",   0x80,  kPe, "\x4c\x01"), PeMachine::kUnknown},
        PeCase{"OffsetIntoTheDosHeader",      Header(0x200, "\x10\0\0\0",         0x10,  kPe, "\x4c\x01"), PeMachine::kUnknown},
        // A DOS or 16-bit Windows program: "NE" where "PE" would be.
        PeCase{"NoPeSignature",               Header(0x200, "\x80\0\0\0",         0x80,  std::string("NE\0\0", 4), "\x4c\x01"), PeMachine::kUnknown},
        PeCase{"DosHeaderOnly",               "MZ" + std::string(64, '\0'),                                PeMachine::kUnknown},
        PeCase{"NoMz",                        std::string("\x7f" "ELF\1\1\1", 7) + std::string(0x200, '\0'), PeMachine::kUnknown},
        PeCase{"Nothing",                     "",                                                          PeMachine::kUnknown}),
    ByName());
// clang-format on

}  // namespace
}  // namespace ashveil
