/*
 * Checks the text side of starting a tool: joining a tool's prefix to the player's line, splitting
 * a line into arguments as Windows does, measuring it in UTF-16 units and flattening pasted text
 * to one line. Each function is tested apart from the others, except that the table for
 * BuildCommandLine also measures its results with Utf16Length. Expected values are literals, apart
 * from the splitting rows, which come from a shared table.
 */
#include "launch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/actions.h"
#include "app/form.h"
#include "tests/named_cases.h"
#include "tests/split_cases.h"

namespace ashveil {

namespace {

struct LineCase : NamedCase {
  // Points at one of the program's own tool objects, so the row does not own it.
  const Tool* tool;
  std::string parameter_line;
  std::string command_line;  // Written out, never built.
  // Its length as Windows counts it, in UTF-16 code units, the count that
  // the limit on a command line's length is held against.
  std::size_t length;
};

class BuildCommandLineCases : public testing::TestWithParam<LineCase> {};

// Whatever the player typed reaches the tool behind the prefix, untouched.
TEST_P(BuildCommandLineCases, PrefixThenTheLineExactlyAsTyped) {
  const LineCase& c = GetParam();
  const std::string line = BuildCommandLine(*c.tool, c.parameter_line);
  EXPECT_EQ(line, c.command_line);
  // Units and bytes differ once the text is not ASCII: the row with two accented letters has 27
  // units but 29 bytes.
  EXPECT_EQ(Utf16Length(line), c.length);
}

// The engine's prefix is 18 units and the editor's 20, the closing blank included, so the default
// line of 51 gives 69 and 71. That blank is added even before an empty line or one with leading
// blanks, which is why three typed blanks show up as four.
INSTANTIATE_TEST_SUITE_P(
    PlayerLines, BuildCommandLineCases,
    testing::Values(
        LineCase{"DefaultLineStartsTheEngineWithSixtyNineCharacters",
                 &kGameEngine, std::string(kDefaultParameterLine),
                 "distr\\eduke32.exe -game_dir Data -grp Ashveil.grp -cfg "
                 "Data\\ashv.cfg ",
                 69},
        LineCase{"DefaultLineStartsTheEditorWithSeventyOneCharacters",
                 &kMapEditor, std::string(kDefaultParameterLine),
                 "distr\\mapster32.exe -game_dir Data -grp Ashveil.grp -cfg "
                 "Data\\ashv.cfg ",
                 71},
        LineCase{"EmptyLineGivesTheEnginePrefixOnly", &kGameEngine, "",
                 "distr\\eduke32.exe ", 18},
        LineCase{"EmptyLineGivesTheEditorPrefixOnly", &kMapEditor, "",
                 "distr\\mapster32.exe ", 20},
        LineCase{"LeadingBlanksAreKept", &kGameEngine, "   -nosound",
                 "distr\\eduke32.exe    -nosound", 29},
        LineCase{"QuotesAndBackslashesPassUnchanged", &kMapEditor,
                 "-cfg \"My Data\\a b.cfg\" \\\\server\\share\\",
                 "distr\\mapster32.exe -cfg \"My Data\\a b.cfg\" "
                 "\\\\server\\share\\",
                 58},
        LineCase{"ShellCharactersMeanNothing", &kGameEngine,
                 "a & b | c > d; $(rm -rf x) `e`",
                 "distr\\eduke32.exe a & b | c > d; $(rm -rf x) `e`", 48},
        LineCase{"TrailingBlanksAndTabsAreKept", &kGameEngine, "-x \t  ",
                 "distr\\eduke32.exe -x \t  ", 24},
        LineCase{"NonAsciiTextPassesAsUtf8", &kGameEngine,
                 "-name \xc3\xa9t\xc3\xa9",
                 "distr\\eduke32.exe -name \xc3\xa9t\xc3\xa9", 27}),
    ByName());

class SplitCommandLineCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, SplitsAsTheWindowsRuntimeDoes) {
  const SplitCase& c = GetParam();
  // The first word of a line is split by the program name's own rules, so a dummy "p" takes that
  // place and the row's text is read wholly as arguments.
  std::vector<std::string> expected = {"p"};
  expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
  EXPECT_EQ(SplitCommandLine("p " + c.line), expected) << "line: " << c.line;
}

INSTANTIATE_TEST_SUITE_P(Rules, SplitCommandLineCases,
                         testing::ValuesIn(SplitCases()), ByName());

TEST(SplitCommandLine, ProgramNameKeepsBackslashesAndLosesQuotes) {
  EXPECT_EQ(SplitCommandLine("distr\\eduke32.exe -x"),
            (std::vector<std::string>{"distr\\eduke32.exe", "-x"}));
  EXPECT_EQ(SplitCommandLine("\"my dir\\tool.exe\" -x"),
            (std::vector<std::string>{"my dir\\tool.exe", "-x"}));
  // In the program name a backslash does not escape a quote. The backslash stays, the quote goes
  // and opens a quoted stretch that is never closed, so the blank after b does not split the line.
  EXPECT_EQ(SplitCommandLine("a\\\"b c"), (std::vector<std::string>{"a\\b c"}));
}

// This is the line an empty parameter line gives for the engine. Its closing blank must not
// produce an empty argument.
TEST(SplitCommandLine, PrefixAloneGivesTheProgramAndNoArguments) {
  EXPECT_EQ(SplitCommandLine("distr\\eduke32.exe "),
            (std::vector<std::string>{"distr\\eduke32.exe"}));
}

TEST(Utf16Length, CountsAsWindowsCountsACommandLine) {
  // The stray byte's literal is written in two pieces because b is a hex digit and would otherwise
  // be read as part of the escape.
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xc2\xae", 1},          // The registered sign: one unit.
      {"\xe2\x82\xac", 1},      // The euro sign: one unit.
      {"\xf0\x9f\x94\xa5", 2},  // Beyond U+FFFF: a surrogate pair.
      {"a\xff"
       "b",
       3},              // A stray byte becomes one U+FFFD.
      {"\xe2\x82", 2},  // A cut sequence counts byte by byte.
  };
  for (const auto& [text, units] : cases) {
    EXPECT_EQ(Utf16Length(text), units) << testing::PrintToString(text);
  }
}

TEST(OneLine, LineBreaksAndNulsBecomeOneBlankEach) {
  // A carriage return followed by a line feed counts as one break, but the reverse order counts as
  // two, so with the blank already there that row gets three. The row with a NUL passes its length
  // of 8, since a string built from the bare literal would end at the NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"-cfg Data\\ashv.cfg\n", "-cfg Data\\ashv.cfg "},
      {"a\r\nb", "a b"},
      {"a\rb\nc", "a b c"},
      {"a\n\r b", "a   b"},
      {"a\n\nb", "a  b"},
      {std::string("-a b\0c d", 8), "-a b c d"},
      {"tabs\tstay", "tabs\tstay"},
      {"", ""},
  };
  for (const auto& [pasted, kept] : cases) {
    EXPECT_EQ(OneLine(pasted), kept) << testing::PrintToString(pasted);
  }
}

}  // namespace
}  // namespace ashveil
