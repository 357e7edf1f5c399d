#ifndef ASHVEIL_LAUNCH_PE_HEADER_H_
#define ASHVEIL_LAUNCH_PE_HEADER_H_

// What a Windows program's header says about the processor it was built
// for. Both builds read it before they start a Windows tool, so that a
// 32-bit engine on a system that cannot run one is refused with words
// instead of starting nothing.

#include <cstddef>
#include <string_view>

namespace ashveil {

// The machines a tool's header may name; kUnknown where the bytes are no
// PE header that can be read (no "MZ", cut short, an offset that leads
// nowhere, no "PE\0\0" signature there), as for a DOS program.
enum class PeMachine { kUnknown, kI386, kX86_64, kOther };

// How many of a file's first bytes ReadPeMachine looks at. Linkers put the
// PE header within the first few hundred bytes; one further in is read as
// kUnknown, and the tool is started as ever.
inline constexpr std::size_t kPeHeaderReadSize = 4096;

// The machine the image whose first bytes are `start` was built for, from
// the COFF header's Machine field: the DOS header's e_lfanew (at 0x3C,
// little-endian) gives the offset of the "PE\0\0" signature, and the two
// bytes after it are the field (0x14C for i386, 0x8664 for x86-64).
PeMachine ReadPeMachine(std::string_view start);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_PE_HEADER_H_
