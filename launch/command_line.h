#ifndef ASHVEIL_LAUNCH_COMMAND_LINE_H_
#define ASHVEIL_LAUNCH_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "launch/tool.h"

namespace ashveil {

// The command line that starts `tool`: its prefix directly followed by the
// parameter line. The parameter line is the player's and is handed on
// exactly as typed: nothing is trimmed, quoted, escaped or checked.
std::string BuildCommandLine(const Tool& tool, std::string_view parameter_line);

// Splits a command line into the argv that a program built with the Windows
// C runtime would see, so that a tool started on a system whose process
// start takes a list of arguments receives the same arguments as its
// Windows build would parse from the same line.
//
// The first word is the program name: it runs to the first blank or tab, or,
// when it begins with a double quote, to the next double quote; backslashes
// are literal in it. The rest follows the argument rules:
// - blanks and tabs separate arguments, and runs of them count as one;
// - a double quote starts or ends a quoted run, inside which blanks and tabs
//   are part of the argument; "" inside a quoted run is a literal quote;
// - backslashes are literal, except in front of a double quote: 2n of them
//   give n backslashes and the quote acts as above, 2n+1 give n and a
//   literal quote.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// How many UTF-16 code units `utf8` takes, as Windows counts a command
// line's length: one per character, two for a character beyond U+FFFF. A
// byte that is not part of valid UTF-8 counts as one (it becomes U+FFFD).
std::size_t Utf16Length(std::string_view utf8);

// The text as the parameter line may hold it: each line break (CR, LF or
// CR LF) and each NUL becomes one blank. A pasted line then keeps all its
// text, and the tool never receives a line break or an argument cut short
// at a NUL. Tabs stay: they separate arguments like blanks.
std::string OneLine(std::string_view text);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_COMMAND_LINE_H_
