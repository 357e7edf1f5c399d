// Fuzzes SplitCommandLine with two properties:
//  1. It splits every line exactly as a plain model of the Windows C
//     runtime's parse loop does. The model below is written as a state
//     machine that looks at one character at a time, a different shape from
//     the splitter's run-counting loops, so that a slip in one is unlikely to
//     be repeated in the other.
//  2. Quoting any argv by the runtime's rules and splitting the result gives
//     that argv back: the splitter understands every line that a careful
//     Windows program would write for its child.
// A mismatch prints both sides and aborts, which libFuzzer records as a
// crash and the corpus run reports as a failed test.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/print_escaped.h"
#include "launch/command_line.h"

namespace {

using Argv = std::vector<std::string>;

// The runtime's parse loop, one character at a time.
class RuntimeModel {
 public:
  Argv Parse(std::string_view line) {
    for (const char c : line) Feed(c);
    Finish();
    return std::move(argv_);
  }

 private:
  enum class State {
    kProgram,        // In the program name, outside quotes.
    kProgramQuoted,  // In the program name, inside quotes.
    kGap,            // Between arguments.
    kWord,           // In an argument, outside quotes.
    kQuoted,         // In an argument, inside quotes.
    kQuoteInQuoted,  // Just read a quote that may end the quoted run, or may
                     // be the first of "" standing for a literal quote.
  };

  void Feed(char c) {
    switch (state_) {
      case State::kProgram:
        if (c == '"') {
          state_ = State::kProgramQuoted;
        } else if (c == ' ' || c == '\t') {
          EndArgument();
        } else {
          current_ += c;
        }
        return;
      case State::kProgramQuoted:
        if (c == '"') {
          state_ = State::kProgram;
        } else {
          current_ += c;
        }
        return;
      case State::kQuoteInQuoted:
        if (c == '"') {
          current_ += '"';
          state_ = State::kQuoted;
          return;
        }
        // The quote ended the run; this character is read outside it.
        state_ = State::kWord;
        Feed(c);
        return;
      case State::kGap:
      case State::kWord:
      case State::kQuoted:
        FeedArgumentCharacter(c);
        return;
    }
  }

  void FeedArgumentCharacter(char c) {
    if (c == '\\') {
      ++backslashes_;
      if (state_ == State::kGap) state_ = State::kWord;
      return;
    }
    if (c == '"') {
      current_.append(backslashes_ / 2, '\\');
      const bool escaped = backslashes_ % 2 == 1;
      backslashes_ = 0;
      if (escaped) {
        current_ += '"';
        if (state_ == State::kGap) state_ = State::kWord;
      } else if (state_ == State::kQuoted) {
        state_ = State::kQuoteInQuoted;
      } else {
        state_ = State::kQuoted;
      }
      return;
    }
    // Any other character: backslashes before it were literal.
    current_.append(backslashes_, '\\');
    backslashes_ = 0;
    const bool blank = c == ' ' || c == '\t';
    if (blank && state_ == State::kGap) return;
    if (blank && state_ == State::kWord) {
      EndArgument();
      return;
    }
    current_ += c;
    if (state_ == State::kGap) state_ = State::kWord;
  }

  void EndArgument() {
    argv_.push_back(std::move(current_));
    current_.clear();
    state_ = State::kGap;
  }

  void Finish() {
    current_.append(backslashes_, '\\');
    backslashes_ = 0;
    // The program name is always there, even for an empty line; an
    // argument is there once any character of it was read.
    if (state_ != State::kGap) EndArgument();
  }

  State state_ = State::kProgram;
  std::size_t backslashes_ = 0;
  std::string current_;
  Argv argv_;
};

// Quotes one argument so that the runtime reads it back unchanged: the
// usual algorithm of Windows programs that build a child's command line.
void AppendQuoted(std::string_view argument, std::string& line) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == argument.npos) {
    line += argument;
    return;
  }
  line += '"';
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      // Doubled, so that the closing quote stays a quote.
      line.append(backslashes * 2, '\\');
      break;
    }
    if (argument[i] == '"') {
      line.append(backslashes * 2 + 1, '\\');
      line += '"';
    } else {
      line.append(backslashes, '\\');
      line += argument[i];
    }
  }
  line += '"';
}

// Arguments are the pieces between NUL bytes, which a Windows command line
// cannot hold; no bytes at all is the empty argv.
Argv ArgvFromBytes(std::string_view bytes) {
  Argv argv;
  if (bytes.empty()) return argv;
  std::size_t start = 0;
  while (true) {
    const std::size_t nul = bytes.find('\0', start);
    argv.emplace_back(bytes.substr(start, nul - start));
    if (nul == bytes.npos) break;
    start = nul + 1;
  }
  return argv;
}

using ashveil::fuzz::PrintEscaped;

void PrintArgv(const char* label, const Argv& argv) {
  std::fprintf(stderr, "%s (%zu):\n", label, argv.size());
  for (const std::string& argument : argv) PrintEscaped("  ", argument);
}

[[noreturn]] void Fail(const char* what, std::string_view line,
                       const Argv& expected, const Argv& actual) {
  std::fprintf(stderr, "split_fuzzer: %s\n", what);
  PrintEscaped("line: ", line);
  PrintArgv("expected", expected);
  PrintArgv("SplitCommandLine gave", actual);
  std::abort();
}

// The program name in front of the quoted arguments: one without blanks or
// quotes, so the runtime's program-name rule reads it as it stands.
constexpr std::string_view kProgram = "distr\\eduke32.exe";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as a whole command line, against the model.
  const Argv modelled = RuntimeModel().Parse(bytes);
  const Argv split = ashveil::SplitCommandLine(bytes);
  if (split != modelled) {
    Fail("the splitter disagrees with the runtime's parse loop", bytes,
         modelled, split);
  }

  // The bytes as an argv, quoted and split back.
  Argv argv = ArgvFromBytes(bytes);
  std::string line(kProgram);
  for (const std::string& argument : argv) {
    line += ' ';
    AppendQuoted(argument, line);
  }
  argv.insert(argv.begin(), std::string(kProgram));
  const Argv round_trip = ashveil::SplitCommandLine(line);
  if (round_trip != argv) {
    Fail("a quoted argv does not split back into itself", line, argv,
         round_trip);
  }
  return 0;
}
