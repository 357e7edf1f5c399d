/*
 * Clicks commands on a launcher whose seams write starts, opened pages and the end into one shared
 * list, then compares the whole list, so order and absence count as much as content. The parameter
 * line is passed as a function, and counting its calls shows whether a command read it. A failed
 * start leaves Click as an exception; RunClickHandler, tested on its own, turns an exception into
 * the text to show.
 */
#include "app/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime_error.h"
#include "tests/recording_seams.h"
#include "web/links.h"

namespace ashveil {
namespace {

using recording::recorded;
using recording::Opened;

class LauncherTest : public testing::Test {
 protected:
  // The list lives outside the fixture, so entries from one test could otherwise reach the next in
  // the same process.
  void SetUp() override { recording::Reset(); }

  Launcher launcher_{recording::Seams()};
  int reads_ = 0;
  std::string line_ = std::string(kDefaultParameterLine);
  // Reads `line_` when called, not when built, so a test can still change the line before the
  // click.
  std::function<std::string()> parameter_line_ = [this] {
    ++reads_;
    return line_;
  };
};

TEST_F(LauncherTest, PlayStartsTheEngineWithStyleOneThenEnds) {
  launcher_.Click(Command::kPlay, parameter_line_);
  // The space before the bracket is the default line's own last character, passed on untrimmed.
  EXPECT_EQ(recorded, (std::vector<std::string>{
                        "start[distr\\eduke32.exe -game_dir Data -grp "
                        "Ashveil.grp -cfg Data\\ashv.cfg ] style 1",
                        "end"}));
}

TEST_F(LauncherTest, EditUsesTheLineAsItIsAtTheClick) {
  line_ = "-map e1l1.map";
  launcher_.Click(Command::kEdit, parameter_line_);
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(recorded,
            (std::vector<std::string>{
                "start[distr\\mapster32.exe -map e1l1.map] style 1", "end"}));
}

TEST_F(LauncherTest, AFailedStartLeavesTheLauncherRunningToReportIt) {
  recording::start_fails = true;
  EXPECT_THROW(launcher_.Click(Command::kPlay, parameter_line_),
               RuntimeError);
  EXPECT_TRUE(recorded.empty());  // No end before the player is told.
}

TEST_F(LauncherTest, ExitEndsWithoutReadingOrStartingAnything) {
  launcher_.Click(Command::kExit, parameter_line_);
  EXPECT_EQ(recorded, (std::vector<std::string>{"end"}));
  EXPECT_EQ(reads_, 0);
}

TEST_F(LauncherTest, LinkButtonsOpenTheirAddressesAndTheLauncherStays) {
  launcher_.Click(Command::kDonate, parameter_line_);
  launcher_.Click(Command::kWebsite, parameter_line_);
  launcher_.Click(Command::kDonate, parameter_line_);
  // The second donation click must open the page again, and no "end" may follow.
  const std::string donate = Opened(DonationAddress());
  const std::string website = Opened(WebsiteAddress());
  EXPECT_EQ(recorded, (std::vector<std::string>{donate, website, donate}));
  EXPECT_EQ(reads_, 0);
}

TEST_F(LauncherTest, ControlsWithoutACommandDoNothing) {
  launcher_.Click(Command::kNone, parameter_line_);
  EXPECT_TRUE(recorded.empty());
}

TEST(RunClickHandler, CompletedHandlerGivesNoMessage) {
  bool ran = false;
  EXPECT_EQ(RunClickHandler([&] { ran = true; }), std::nullopt);
  EXPECT_TRUE(ran);
}

// A RuntimeError's text stands alone, another standard exception gets a prefix, and a thrown int,
// which carries no text, gives the bare phrase.
TEST(RunClickHandler, RuntimeErrorBecomesItsTextAndNothingEscapes) {
  EXPECT_EQ(RunClickHandler([] {
              throw RuntimeError("Could not start \"distr/eduke32.exe\"",
                                 "No such file or directory");
            }),
            "Could not start \"distr/eduke32.exe\": No such file or directory");
  EXPECT_EQ(RunClickHandler([] { throw std::logic_error("oops"); }),
            "Unexpected error: oops");
  EXPECT_EQ(RunClickHandler([] { throw 42; }), "Unexpected error");
}

}  // namespace
}  // namespace ashveil
