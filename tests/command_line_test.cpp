#include "launch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "launch/tool_table.h"
#include "tests/split_cases.h"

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

class SplitCommandLineCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, SplitsAsTheWindowsRuntimeDoes) {
  const SplitCase& c = GetParam();
  std::vector<std::string> expected = {"p"};
  expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
  EXPECT_EQ(SplitCommandLine("p " + c.line), expected) << "line: " << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLineCases, testing::ValuesIn(SplitCases()),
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
