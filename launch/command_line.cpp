/*
 * Builds, splits, measures and flattens command-line text, keeping no state between calls. The
 * splitter makes one pass from left to right: a single position moves through the program name
 * under its simpler quote rule, then through one argument per turn of the outer loop. No input is
 * refused: an unclosed quote runs to the end of the line, and broken UTF-8 is still counted.
 */
#include "launch/command_line.h"

namespace ashveil {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string BuildCommandLine(const Tool& tool,
                             std::string_view parameter_line) {
  std::string command_line;
  command_line.reserve(tool.command_prefix.size() + parameter_line.size());
  command_line.append(tool.command_prefix);
  command_line.append(parameter_line);
  return command_line;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> argv;
  std::size_t pos = 0;
  const std::size_t end = line.size();

  // The program name: quotes group and vanish, nothing else is special.
  // Windows programs are always given one, so even an empty line yields it.
  {
    std::string program;
    bool in_quotes = false;
    for (; pos < end; ++pos) {
      const char c = line[pos];
      if (c == '"') {
        in_quotes = !in_quotes;
      } else if (IsBlank(c) && !in_quotes) {
        break;
      } else {
        program.push_back(c);
      }
    }
    argv.push_back(std::move(program));
  }

  while (true) {
    while (pos < end && IsBlank(line[pos])) ++pos;
    // Trailing blanks end here without adding an argument, whereas p "" still yields a second,
    // empty one.
    if (pos == end) break;

    std::string argument;
    bool in_quotes = false;
    while (pos < end) {
      const char c = line[pos];
      if (IsBlank(c) && !in_quotes) break;
      if (c == '\\') {
        std::size_t run = 0;
        while (pos + run < end && line[pos + run] == '\\') ++run;
        if (pos + run < end && line[pos + run] == '"') {
          // With three backslashes before a quote, one backslash and a literal quote are added and
          // pos passes all four characters; with two, one is added and pos stops on the quote.
          argument.append(run / 2, '\\');
          pos += run;
          if (run % 2 == 1) {
            argument.push_back('"');
            ++pos;
          }
          // An even run leaves the quote to act as a quote below.
        } else {
          argument.append(run, '\\');
          pos += run;
        }
        continue;
      }
      if (c == '"') {
        // The quoted run stays open after a doubled quote, so "a"" b" is the single argument a" b.
        if (in_quotes && pos + 1 < end && line[pos + 1] == '"') {
          argument.push_back('"');
          pos += 2;
        } else {
          in_quotes = !in_quotes;
          ++pos;
        }
        continue;
      }
      argument.push_back(c);
      ++pos;
    }
    argv.push_back(std::move(argument));
  }
  return argv;
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[at]);
    std::size_t size = 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
      size = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      size = 3;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      size = 4;
    }
    // A sequence cut short or with a stray byte counts byte by byte, as
    // each such byte becomes one replacement character.
    bool whole = at + size <= utf8.size();
    // Testing whole first keeps a sequence that runs past the end from being indexed.
    for (std::size_t i = 1; whole && i < size; ++i) {
      whole = (static_cast<unsigned char>(utf8[at + i]) & 0xc0) == 0x80;
    }
    // For the bytes E2 82 41, the third is no continuation byte, so E2 counts alone, then 82, then
    // 41: three units.
    if (!whole) size = 1;
    units += size == 4 ? 2 : 1;
    at += size;
  }
  return units;
}

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      line.push_back(' ');
      // Steps over the LF, so CR LF LF gives two blanks, not three.
      ++at;
    } else if (c == '\r' || c == '\n' || c == '\0') {
      line.push_back(' ');
    } else {
      line.push_back(c);
    }
  }
  return line;
}

}  // namespace ashveil
