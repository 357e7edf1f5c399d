#include "app/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime_error.h"
#include "web/links.h"

namespace ashveil {
namespace {

// Everything the launcher asked of the system, in order.
std::vector<std::string> events;
bool start_fails = false;

void RecordStart(const std::string& command_line, int window_style) {
  if (start_fails) {
    throw RuntimeError("Could not start \"distr/eduke32.exe\"",
                       "No such file or directory");
  }
  events.push_back("start[" + command_line + "] style " +
                   std::to_string(window_style));
}

void RecordEnd() { events.push_back("end"); }

void* RecordShell(void*, const char*, const char* file, const char*,
                  const char*, int) {
  events.push_back(std::string("shell[") + file + "]");
  return nullptr;
}
ShellExecuteFunction BindRecorder() { return RecordShell; }

class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    start_fails = false;
  }

  Launcher launcher_{LauncherSeams{RecordStart, RecordEnd, BindRecorder}};
  int reads_ = 0;
  std::string line_ = std::string(kDefaultParameterLine);
  std::function<std::string()> parameter_line_ = [this] {
    ++reads_;
    return line_;
  };
};

TEST_F(LauncherTest, PlayStartsTheEngineWithStyleOneThenEnds) {
  launcher_.Click(Command::kPlay, parameter_line_);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "start[distr\\eduke32.exe -game_dir Data -grp "
                        "Ashveil.grp -cfg Data\\ashv.cfg ] style 1",
                        "end"}));
}

TEST_F(LauncherTest, EditUsesTheLineAsItIsAtTheClick) {
  line_ = "-map e1l1.map";
  launcher_.Click(Command::kEdit, parameter_line_);
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(events,
            (std::vector<std::string>{
                "start[distr\\mapster32.exe -map e1l1.map] style 1", "end"}));
}

TEST_F(LauncherTest, AFailedStartLeavesTheLauncherRunningToReportIt) {
  start_fails = true;
  EXPECT_THROW(launcher_.Click(Command::kPlay, parameter_line_),
               RuntimeError);
  EXPECT_TRUE(events.empty());  // No end before the player is told.
}

TEST_F(LauncherTest, ExitEndsWithoutReadingOrStartingAnything) {
  launcher_.Click(Command::kExit, parameter_line_);
  EXPECT_EQ(events, (std::vector<std::string>{"end"}));
  EXPECT_EQ(reads_, 0);
}

TEST_F(LauncherTest, LinkButtonsOpenTheirAddressesAndTheLauncherStays) {
  launcher_.Click(Command::kDonate, parameter_line_);
  launcher_.Click(Command::kWebsite, parameter_line_);
  launcher_.Click(Command::kDonate, parameter_line_);
  const std::string donate = "shell[" + std::string(DonationAddress()) + "]";
  const std::string website = "shell[" + std::string(WebsiteAddress()) + "]";
  EXPECT_EQ(events, (std::vector<std::string>{donate, website, donate}));
  EXPECT_EQ(reads_, 0);
}

TEST_F(LauncherTest, ControlsWithoutACommandDoNothing) {
  launcher_.Click(Command::kNone, parameter_line_);
  EXPECT_TRUE(events.empty());
}

TEST(RunClickHandler, CompletedHandlerGivesNoMessage) {
  bool ran = false;
  EXPECT_EQ(RunClickHandler([&] { ran = true; }), std::nullopt);
  EXPECT_TRUE(ran);
}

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
