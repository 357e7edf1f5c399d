#ifndef ASHVEIL_BASE_TEXT_CONVERSION_H_
#define ASHVEIL_BASE_TEXT_CONVERSION_H_

#include <string>
#include <string_view>

namespace ashveil {

// The launcher keeps its text in UTF-8; Windows takes UTF-16 at its "W"
// functions. These two convert at that edge and nowhere else. Bytes that
// are not UTF-8, and lone surrogates, become U+FFFD, so no text is ever
// dropped silently on the way.
std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view wide);

// The text in the system's active 8-bit code page (CP_ACP), as the "A"
// functions of the shell take it. A character the code page cannot hold
// becomes the code page's default character.
std::string ToActiveCodePage(std::wstring_view wide);

// The system's own words for a Win32 error code, without the line break
// that FormatMessage puts at the end. A message with inserts ("Bad EXE
// format for %1.") has each of them filled with `insert`, the file the
// error is about; no placeholder is ever left for the player to read.
std::string SystemErrorText(unsigned long error_code,
                            std::string_view insert = {});

// The same words as they stand inside a sentence of the launcher's own,
// in parentheses: "(Access denied)", without the full stop that ends them.
std::string SystemErrorInParentheses(unsigned long error_code,
                                     std::string_view insert = {});

}  // namespace ashveil

#endif  // ASHVEIL_BASE_TEXT_CONVERSION_H_
