#ifndef ASHVEIL_FUZZ_PRINT_ESCAPED_H_
#define ASHVEIL_FUZZ_PRINT_ESCAPED_H_

// How the fuzz targets show a failing input: quoted, with quotes,
// backslashes and every byte outside printable ASCII escaped, so a line
// that broke a check can be read and pasted into a test as it is.

#include <cstdio>
#include <string_view>

namespace ashveil::fuzz {

inline void PrintEscaped(const char* label, std::string_view text) {
  std::fprintf(stderr, "%s\"", label);
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      std::fprintf(stderr, "\\%c", c);
    } else if (c >= 0x20 && c < 0x7f) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fprintf(stderr, "\"\n");
}

}  // namespace ashveil::fuzz

#endif  // ASHVEIL_FUZZ_PRINT_ESCAPED_H_
