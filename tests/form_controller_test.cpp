// The window's behaviour without a toolkit: the portable Form1 driven
// through a view that records what it was asked to do.
#include "app/form_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "tests/named_cases.h"
#include "tests/recorder.h"

namespace ashveil {
namespace {

// A view that notes every request in the recorder's list, so the order of
// what the window shows and what the launcher starts is visible.
class RecordingView : public FormView {
 public:
  explicit RecordingView(Recorder& recorder) : recorder_(recorder) {}

  void Enable(ControlId id) override {
    recorder_.requests.push_back("enable " + std::string(GetControl(id).name));
  }
  void SetToolTip(ControlId id, const std::string& text) override {
    recorder_.requests.push_back("tooltip " + std::string(GetControl(id).name) +
                                 ": " + text);
  }
  void SetDescription(const std::string& text) override {
    recorder_.requests.push_back("description: " + text);
  }
  std::string ParameterLine() const override {
    ++reads;
    return line;
  }
  void ShowRunTimeError(const std::string& text) override {
    recorder_.requests.push_back("message: " + text);
  }

  std::string line = std::string(kDefaultParameterLine);
  mutable int reads = 0;

 private:
  Recorder& recorder_;
};

class FormControllerTest : public testing::Test {
 protected:
  // The recorder's seams, with a scripted file system: each tested path
  // answers as `answers_` says, or "not found", and is noted in `asked_`.
  FormSeams Seams() {
    FormSeams seams = recorder_.Seams();
    seams.detection.probe_file = [this](const std::string& path) {
      asked_.push_back(path);
      const auto it = answers_.find(path);
      return it == answers_.end() ? Probe::kNotFound : it->second;
    };
    return seams;
  }

  Recorder recorder_;
  const std::vector<std::string>& requests_ = recorder_.requests;
  std::map<std::string, ProbeResult> answers_;
  std::vector<std::string> asked_;
  RecordingView view_{recorder_};
  Form1 form_{view_, Seams()};
};

const char kEditorPath[] = "/games/ashveil/distr/mapster32.exe";
const char kEnginePath[] = "/games/ashveil/distr/eduke32.exe";

struct LoadCase : NamedCase {
  ProbeResult editor;
  ProbeResult engine;
  std::vector<std::string> requests;
};

using LoadCases = CasesOf<FormControllerTest, LoadCase>;

TEST_P(LoadCases, EnablesWhatItFindsAndNamesWhatItMissed) {
  const LoadCase& c = GetParam();
  answers_[kEditorPath] = c.editor;
  answers_[kEnginePath] = c.engine;
  form_.Load();
  EXPECT_EQ(requests_, c.requests);
  // The editor is looked for first, then the engine, each exactly once.
  EXPECT_EQ(asked_, (std::vector<std::string>{kEditorPath, kEnginePath}));
}

// A button left off names the file and the folder, in full, in its
// tooltip; the window's description names every such button, for a screen
// reader to say as the window opens.
const char kEditorMissing[] =
    "tooltip Command2: mapster32.exe was not found in /games/ashveil/distr";
const char kEngineMissing[] =
    "tooltip Command1: eduke32.exe was not found in /games/ashveil/distr";
const char kEditorUnavailable[] =
    "Mapster32 cannot be used: mapster32.exe was not found in /games/ashveil/distr.";
const char kEngineUnavailable[] =
    "Play Ashveil cannot be used: eduke32.exe was not found in /games/ashveil/distr.";

INSTANTIATE_TEST_SUITE_P(
    Answers, LoadCases,
    testing::Values(
        LoadCase{"BothFound",
                 Probe::kFound,
                 Probe::kFound,
                 {"enable Command2", "enable Command1"}},
        LoadCase{"OnlyEditor",
                 Probe::kFound,
                 Probe::kNotFound,
                 {"enable Command2", kEngineMissing,
                  std::string("description: ") + kEngineUnavailable}},
        LoadCase{"OnlyEngine",
                 Probe::kNotFound,
                 Probe::kFound,
                 {kEditorMissing, "enable Command1",
                  std::string("description: ") + kEditorUnavailable}},
        LoadCase{"Neither",
                 Probe::kNotFound,
                 Probe::kNotFound,
                 {kEditorMissing, kEngineMissing,
                  std::string("description: ") + kEditorUnavailable + " " +
                      kEngineUnavailable}},
        // Failing to look enables the button; a click then says why.
        LoadCase{"FailedTestEnablesItsButtonOnly",
                 Probe::kFailed,
                 Probe::kNotFound,
                 {"enable Command2", kEngineMissing,
                  std::string("description: ") + kEngineUnavailable}},
        // What lies there instead of a program can never start: the
        // button stays off and says what it is.
        LoadCase{
            "AFolderIsSaidToBeOne",
            Probe::kFolder,
            Probe::kFound,
            {"tooltip Command2: mapster32.exe in /games/ashveil/distr is a folder, not a "
             "program",
             "enable Command1",
             "description: Mapster32 cannot be used: mapster32.exe in "
             "/games/ashveil/distr is a folder, not a program."}},
        LoadCase{
            "ALinkToNothingNamesItsTarget",
            Probe::kFound,
            ProbeResult(Probe::kBrokenLink, "/media/usb/ashveil/eduke32.exe"),
            {"enable Command2",
             "tooltip Command1: eduke32.exe in /games/ashveil/distr is a link to "
             "/media/usb/ashveil/eduke32.exe, which is not there",
             "description: Play Ashveil cannot be used: eduke32.exe in "
             "/games/ashveil/distr is a link to /media/usb/ashveil/eduke32.exe, which is "
             "not there."}},
        LoadCase{
            "EachButtonSaysItsOwnReason",
            Probe::kNotFound,
            Probe::kFolder,
            {kEditorMissing,
             "tooltip Command1: eduke32.exe in /games/ashveil/distr is a folder, not a "
             "program",
             std::string("description: ") + kEditorUnavailable +
                 " Play Ashveil cannot be used: eduke32.exe in /games/ashveil/distr is a "
                 "folder, not a program."}}),
    ByName());

TEST_F(FormControllerTest, AFailedStartIsShownThenTheLauncherEndsWithAFailure) {
  recorder_.start_failure =
      RuntimeError("Could not start \"distr/eduke32.exe\"",
                   "No such file or directory", "Restore it.");
  form_.Click(ControlId::kCommand1);
  EXPECT_EQ(requests_, (std::vector<std::string>{
                           "message: Could not start \"distr/eduke32.exe\": "
                           "No such file or directory.\n\nRestore it.",
                           "end after error"}));
}

// A click on a tool button: the line at that moment, behind the tool's
// prefix, or, for a line Windows could not take (32,766 UTF-16 code units
// with the engine's 18-character prefix, the editor's 20), the message
// with both numbers and the end.
struct ToolClickCase : NamedCase {
  ControlId control;
  std::string line;
  std::vector<std::string> requests;  // Empty: the start with the line.
};

using ToolClicks = CasesOf<FormControllerTest, ToolClickCase>;

TEST_P(ToolClicks, StartTheToolWithTheLineAsItIsOrSayWhyNot) {
  const ToolClickCase& c = GetParam();
  view_.line = c.line;
  form_.Click(c.control);
  std::vector<std::string> expected = c.requests;
  if (expected.empty()) {
    const std::string tool =
        c.control == ControlId::kCommand1 ? "eduke32.exe" : "mapster32.exe";
    expected = {"start /games/ashveil/distr/" + tool + " [distr\\" + tool +
                    " " + c.line + "] in /games/ashveil style 1",
                "end"};
  }
  EXPECT_EQ(requests_, expected);
  EXPECT_EQ(view_.reads, 1);
}

const char kFire[] = "\xf0\x9f\x94\xa5";  // Beyond U+FFFF: two code units.

const char kEngine[] =
    "message: Could not start the game engine \"/games/ashveil/distr/eduke32.exe\": ";
const char kEditor[] =
    "message: Could not start the map editor \"/games/ashveil/distr/mapster32.exe\": ";
const char kOneTooMany[] =
    "the command line is 32,767 characters long, and Windows takes at most "
    "32,766.\n\nShorten the parameter line by 1 character.";

// What a refused click asks for: the message of `tool` (kEngine, kEditor)
// that says `why`, then the end.
std::vector<std::string> Refused(const char* tool, const std::string& why) {
  return {std::string(tool) + why, "end after error"};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ToolClicks,
    testing::Values(
        ToolClickCase{"PlayStartsTheEngineFoundBesideTheLauncherThenEnds",
                      ControlId::kCommand1,
                      std::string(kDefaultParameterLine),
                      {"start /games/ashveil/distr/eduke32.exe "
                       "[distr\\eduke32.exe -game_dir Data -grp Ashveil.grp "
                       "-cfg Data\\ashv.cfg ] in /games/ashveil style 1",
                       "end"}},
        ToolClickCase{"MapsterUsesTheLineAsItIsAtTheClick",
                      ControlId::kCommand2,
                      "-map e1l1.map",
                      {"start /games/ashveil/distr/mapster32.exe "
                       "[distr\\mapster32.exe -map e1l1.map] in "
                       "/games/ashveil style 1",
                       "end"}},
        ToolClickCase{"TheLongestLineStarts",
                      ControlId::kCommand1,
                      std::string(32748, 'x'),
                      {}},
        ToolClickCase{"OneMoreIsRefused", ControlId::kCommand1,
                      std::string(32749, 'x'), Refused(kEngine, kOneTooMany)},
        // The ellipsis is three bytes in UTF-8 and one code unit in UTF-16.
        ToolClickCase{
            "ThreeByteCharactersCountOnce",
            ControlId::kCommand1,
            std::string(32745, 'x') + "\xe2\x80\xa6\xe2\x80\xa6\xe2\x80\xa6",
            {}},
        ToolClickCase{"CharactersBeyondTheBasicPlaneCountTwice",
                      ControlId::kCommand1, std::string(32747, 'x') + kFire,
                      Refused(kEngine, kOneTooMany)},
        ToolClickCase{
            "FarTooLongSaysByHowMuch", ControlId::kCommand1,
            std::string(100000, 'x'),
            Refused(kEngine,
                    "the command line is 100,018 characters long, and Windows "
                    "takes at most 32,766.\n\nShorten the parameter line by "
                    "67,252 characters.")},
        // The editor's prefix is two characters longer: the longest line it
        // takes is two shorter, and a line the engine takes is one too many.
        ToolClickCase{"TheLongestEditorLineStarts",
                      ControlId::kCommand2,
                      std::string(32746, 'x'),
                      {}},
        ToolClickCase{"TheEditorsLongerPrefixCountsToo", ControlId::kCommand2,
                      std::string(32747, 'x'), Refused(kEditor, kOneTooMany)}),
    ByName());

TEST_F(FormControllerTest, ExitEndsWithoutReadingOrStartingAnything) {
  form_.Click(ControlId::kCommand3);
  EXPECT_EQ(requests_, (std::vector<std::string>{"end"}));
  EXPECT_EQ(view_.reads, 0);
}

TEST_F(FormControllerTest, LinkButtonsOpenTheirAddressesAndTheLauncherStays) {
  form_.Click(ControlId::kCommand4);
  form_.Click(ControlId::kCommand5);
  form_.Click(ControlId::kCommand4);
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(
      requests_[0].rfind("shell[https://www.paypal.com/cgi-bin/webscr?", 0),
      0u);
  EXPECT_EQ(requests_[1].rfind("shell[http:\\\\", 0), 0u);
  EXPECT_EQ(requests_[2], requests_[0]);
  EXPECT_EQ(view_.reads, 0);
}

TEST_F(FormControllerTest, OpenSiteIsThePublicWayToTheShell) {
  form_.OpenSite("http:\\\\somewhere.example");
  EXPECT_EQ(requests_,
            (std::vector<std::string>{"shell[http:\\\\somewhere.example]"}));
}

TEST_F(FormControllerTest, AShellThatCannotBeBoundIsShownThenTheEnd) {
  FormSeams seams = Seams();
  seams.bind_shell = []() -> ShellExecuteFunction {
    throw RuntimeError("Could not open the web page", "no shell",
                       "Install one.");
  };
  Form1 form(view_, seams);
  form.Click(ControlId::kCommand5);
  EXPECT_EQ(
      requests_,
      (std::vector<std::string>{
          "message: Could not open the web page: no shell.\n\nInstall one.",
          "end after error"}));
}

TEST_F(FormControllerTest, ControlsWithoutAnActionDoNothing) {
  for (ControlId id :
       {ControlId::kPicture1, ControlId::kText1, ControlId::kLabel1}) {
    form_.Click(id);
  }
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(view_.reads, 0);
}

TEST_F(FormControllerTest, AStepThatFailsUnderGuardIsShownThenTheEnd) {
  form_.Guarded([] {
    throw RuntimeError("Could not create the window", "no display",
                       "Try again.");
  });
  EXPECT_EQ(
      requests_,
      (std::vector<std::string>{
          "message: Could not create the window: no display.\n\nTry again.",
          "end after error"}));
}

TEST_F(FormControllerTest, AStepThatSucceedsUnderGuardLeavesNoTrace) {
  bool ran = false;
  form_.Guarded([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(requests_.empty());
}

TEST(ActionTable, EveryButtonHasOneActionAndNothingElseHasOne) {
  for (const Control& control : kControls) {
    int rows = 0;
    for (const Action& action : kActions) rows += action.control == control.id;
    EXPECT_EQ(rows, control.kind == ControlKind::kButton ? 1 : 0)
        << control.name;
  }
}

TEST(RunTimeErrorText, SaysWhatFailedWhyAndWhatToDo) {
  const auto text_of = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return RunTimeErrorText(std::current_exception());
    }
  };
  EXPECT_EQ(
      text_of(RuntimeError("Could not start \"/g/distr/eduke32.exe\"",
                           "No such file or directory", "Put it back.")),
      "Could not start \"/g/distr/eduke32.exe\": No such file or directory.\n\n"
      "Put it back.");
  // The system's words may bring their own full stop.
  EXPECT_EQ(
      text_of(RuntimeError("Could not start \"C:\\g\\distr\\eduke32.exe\"",
                           "File not found.", "Put it back.")),
      "Could not start \"C:\\g\\distr\\eduke32.exe\": File not found.\n\n"
      "Put it back.");
  EXPECT_EQ(text_of(std::logic_error("oops")),
            "Unexpected error: oops.\n\nStart the launcher again.");
  EXPECT_EQ(text_of(std::bad_alloc()),
            "Could not go on: the launcher ran out of memory.\n\n"
            "Close some other programs, then start the launcher again.");
  EXPECT_EQ(
      text_of(42),
      "Unexpected error: of an unknown kind.\n\nStart the launcher again.");
}

}  // namespace
}  // namespace ashveil
