#include "launch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "launch/tool_table.h"

namespace ashveil {
namespace {

const std::string kDefaultLine(kDefaultParameterLine);

TEST(BuildCommandLine, DefaultLineStartsTheEngineWithSixtyNineCharacters) {
  const std::string line = BuildCommandLine(kGameEngine, kDefaultLine);
  EXPECT_EQ(line,
            "distr\\eduke32.exe -game_dir Data -grp Ashveil.grp -cfg "
            "Data\\ashv.cfg ");
  EXPECT_EQ(line.size(), 69u);
  EXPECT_EQ(line.back(), ' ');
}

TEST(BuildCommandLine, DefaultLineStartsTheEditorWithSeventyOneCharacters) {
  const std::string line = BuildCommandLine(kMapEditor, kDefaultLine);
  EXPECT_EQ(line,
            "distr\\mapster32.exe -game_dir Data -grp Ashveil.grp -cfg "
            "Data\\ashv.cfg ");
  EXPECT_EQ(line.size(), 71u);
}

struct LineCase {
  const char* name;
  std::string parameter_line;
  std::string engine_line;
};

class BuildCommandLineCases : public testing::TestWithParam<LineCase> {};

// Whatever the player typed reaches the tool behind the prefix, untouched.
TEST_P(BuildCommandLineCases, PrefixThenTheLineExactlyAsTyped) {
  const LineCase& c = GetParam();
  EXPECT_EQ(BuildCommandLine(kGameEngine, c.parameter_line), c.engine_line);
  EXPECT_EQ(BuildCommandLine(kMapEditor, c.parameter_line),
            "distr\\mapster32.exe " + c.parameter_line);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerLines, BuildCommandLineCases,
    testing::Values(
        LineCase{"EmptyLineGivesPrefixOnly", "", "distr\\eduke32.exe "},
        LineCase{"LeadingBlanksAreKept", "   -nosound",
                 "distr\\eduke32.exe    -nosound"},
        LineCase{"QuotesAndBackslashesPassUnchanged",
                 "-cfg \"My Data\\a b.cfg\" \\\\server\\share\\",
                 "distr\\eduke32.exe -cfg \"My Data\\a b.cfg\" "
                 "\\\\server\\share\\"},
        LineCase{"ShellCharactersMeanNothing", "a & b | c > d; $(rm -rf x) `e`",
                 "distr\\eduke32.exe a & b | c > d; $(rm -rf x) `e`"},
        LineCase{"TrailingBlanksAndTabsAreKept", "-x \t  ",
                 "distr\\eduke32.exe -x \t  "},
        LineCase{"NonAsciiTextPassesAsUtf8", "-name \xc3\xa9t\xc3\xa9",
                 "distr\\eduke32.exe -name \xc3\xa9t\xc3\xa9"}),
    [](const testing::TestParamInfo<LineCase>& info) {
      return std::string(info.param.name);
    });

TEST(BuildCommandLine, EmptyLineLengthsAreEighteenAndTwenty) {
  EXPECT_EQ(BuildCommandLine(kGameEngine, "").size(), 18u);
  EXPECT_EQ(BuildCommandLine(kMapEditor, "").size(), 20u);
}

struct SplitCase {
  const char* name;
  std::string line;  // Behind the program name "p".
  std::vector<std::string> arguments;
};

class SplitCommandLineCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, SplitsAsTheWindowsRuntimeDoes) {
  const SplitCase& c = GetParam();
  std::vector<std::string> expected = {"p"};
  expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
  EXPECT_EQ(SplitCommandLine("p " + c.line), expected) << "line: " << c.line;
}

// The cases follow the rules Microsoft documents for the C runtime's
// argument parsing ("Parsing C++ command-line arguments"), including the
// later rule that "" inside a quoted run is a literal quote.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLineCases,
    testing::Values(
        SplitCase{"DefaultLine", std::string(kDefaultParameterLine),
                  {"-game_dir", "Data", "-grp", "Ashveil.grp", "-cfg",
                   "Data\\ashv.cfg"}},
        SplitCase{"EmptyLineGivesNoArguments", "", {}},
        SplitCase{"BlanksOnlyGiveNoArguments", " \t  ", {}},
        SplitCase{"RunsOfBlanksAndTabsSeparateOnce", "a  \t b\t\tc",
                  {"a", "b", "c"}},
        SplitCase{"QuotesGroupBlanks", "\"a b\" c", {"a b", "c"}},
        SplitCase{"QuotesInsideAWordJoin", "a\"b c\"d", {"ab cd"}},
        SplitCase{"EmptyQuotesGiveAnEmptyArgument", "a \"\" b",
                  {"a", "", "b"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "\"a b  ", {"a b  "}},
        SplitCase{"BackslashesAloneAreLiteral", "a\\b\\\\c \\\\server\\x\\",
                  {"a\\b\\\\c", "\\\\server\\x\\"}},
        SplitCase{"OneBackslashQuoteIsALiteralQuote", "a\\\"b", {"a\"b"}},
        SplitCase{"TwoBackslashesQuoteGiveOneAndAQuote", "\"a\\\\\" b",
                  {"a\\", "b"}},
        SplitCase{"ThreeBackslashesQuoteGiveOneAndALiteralQuote",
                  "a\\\\\\\"b", {"a\\\"b"}},
        SplitCase{"FourBackslashesQuoteGiveTwoAndAQuote", "\"a\\\\\\\\\"b c",
                  {"a\\\\b", "c"}},
        SplitCase{"DoubledQuoteInsideQuotesIsLiteral", "\"a\"\"b\" c",
                  {"a\"b", "c"}},
        SplitCase{"DoubledQuoteKeepsTheRunOpen", "\"a\"\" b\"", {"a\" b"}},
        SplitCase{"TripleQuoteOutsideQuotes", "\"\"\"a\"", {"\"a"}},
        SplitCase{"TrailingBackslashBeforeEnd", "\"a b\\\\\"", {"a b\\"}},
        SplitCase{"ShellCharactersAreOrdinary", "& | > ; $HOME",
                  {"&", "|", ">", ";", "$HOME"}}),
    [](const testing::TestParamInfo<SplitCase>& info) {
      return std::string(info.param.name);
    });

TEST(SplitCommandLine, ProgramNameKeepsBackslashesAndLosesQuotes) {
  EXPECT_EQ(SplitCommandLine("distr\\eduke32.exe -x"),
            (std::vector<std::string>{"distr\\eduke32.exe", "-x"}));
  EXPECT_EQ(SplitCommandLine("\"my dir\\tool.exe\" -x"),
            (std::vector<std::string>{"my dir\\tool.exe", "-x"}));
  EXPECT_EQ(SplitCommandLine("a\\\"b c"),
            (std::vector<std::string>{"a\\b c"}));
}

TEST(SplitCommandLine, PrefixAloneGivesTheProgramAndNoArguments) {
  EXPECT_EQ(SplitCommandLine(BuildCommandLine(kGameEngine, "")),
            (std::vector<std::string>{"distr\\eduke32.exe"}));
}

}  // namespace
}  // namespace ashveil
