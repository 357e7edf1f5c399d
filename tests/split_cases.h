#ifndef ASHVEIL_TESTS_SPLIT_CASES_H_
#define ASHVEIL_TESTS_SPLIT_CASES_H_

// How a parameter line splits into a tool's arguments, as a table shared by
// the Linux splitter's own test and the Windows test that checks the same
// lines against the Windows runtime's parsing, so the two lists cannot
// drift apart.

#include <string>
#include <vector>

#include "app/form.h"
#include "tests/named_cases.h"

namespace ashveil {

struct SplitCase : NamedCase {
  std::string line;  // Behind the program name.
  std::vector<std::string> arguments;
};

// The cases follow the rules Microsoft documents for the C runtime's
// argument parsing ("Parsing C++ command-line arguments"), including the
// later rule that "" inside a quoted run is a literal quote.
inline const std::vector<SplitCase>& SplitCases() {
  static const std::vector<SplitCase> cases = {
      {"DefaultLine",
       std::string(kDefaultParameterLine),
       {"-game_dir", "Data", "-grp", "Ashveil.grp", "-cfg", "Data\\ashv.cfg"}},
      {"EmptyLineGivesNoArguments", "", {}},
      {"BlanksOnlyGiveNoArguments", " \t  ", {}},
      {"RunsOfBlanksAndTabsSeparateOnce", "a  \t b\t\tc", {"a", "b", "c"}},
      {"QuotesGroupBlanks", "\"a b\" c", {"a b", "c"}},
      {"QuotesInsideAWordJoin", "a\"b c\"d", {"ab cd"}},
      {"EmptyQuotesGiveAnEmptyArgument", "a \"\" b", {"a", "", "b"}},
      {"UnclosedQuoteRunsToTheEnd", "\"a b  ", {"a b  "}},
      {"BackslashesAloneAreLiteral",
       "a\\b\\\\c \\\\server\\x\\",
       {"a\\b\\\\c", "\\\\server\\x\\"}},
      {"OneBackslashQuoteIsALiteralQuote", "a\\\"b", {"a\"b"}},
      {"TwoBackslashesQuoteGiveOneAndAQuote", "\"a\\\\\" b", {"a\\", "b"}},
      {"ThreeBackslashesQuoteGiveOneAndALiteralQuote",
       "a\\\\\\\"b",
       {"a\\\"b"}},
      {"FourBackslashesQuoteGiveTwoAndAQuote",
       "\"a\\\\\\\\\"b c",
       {"a\\\\b", "c"}},
      {"DoubledQuoteInsideQuotesIsLiteral", "\"a\"\"b\" c", {"a\"b", "c"}},
      {"DoubledQuoteKeepsTheRunOpen", "\"a\"\" b\"", {"a\" b"}},
      {"TripleQuoteOutsideQuotes", "\"\"\"a\"", {"\"a"}},
      {"TrailingBackslashBeforeEnd", "\"a b\\\\\"", {"a b\\"}},
      {"ShellCharactersAreOrdinary",
       "& | > ; $HOME",
       {"&", "|", ">", ";", "$HOME"}},
      {"NonAsciiPassesAsUtf8",
       "-name \xc3\xa9t\xc3\xa9",
       {"-name", "\xc3\xa9t\xc3\xa9"}},
  };
  return cases;
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_SPLIT_CASES_H_
