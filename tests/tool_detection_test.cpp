#include "app/tool_detection.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runtime_error.h"

namespace ashveil {
namespace {

// A scripted file system: what each path answers, and what was asked.
struct Script {
  std::string folder = "/games/ashveil";
  bool folder_throws = false;
  std::map<std::string, Probe> answers;
  std::map<std::string, bool> throws;
  std::vector<std::string> asked;
};
Script* script = nullptr;

std::string ScriptedFolder() {
  if (script->folder_throws) throw RuntimeError("folder", "cannot tell");
  return script->folder;
}

Probe ScriptedProbe(const std::string& path) {
  script->asked.push_back(path);
  if (script->throws[path]) throw std::runtime_error("probe failed");
  const auto it = script->answers.find(path);
  return it == script->answers.end() ? Probe::kNotFound : it->second;
}

DetectedTools Detect(Script& s) {
  script = &s;
  DetectionSeams seams;
  seams.application_folder = ScriptedFolder;
  seams.probe_file = ScriptedProbe;
  seams.separator = "/";
  return DetectTools(seams);
}

const std::string kEditor = "/games/ashveil/distr/mapster32.exe";
const std::string kEngine = "/games/ashveil/distr/eduke32.exe";

struct DetectionCase {
  const char* name;
  Probe editor;
  Probe engine;
  bool editor_enabled;
  bool engine_enabled;
};

class DetectionOutcomes : public testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionOutcomes, OnlyAPlainNoLeavesAButtonDisabled) {
  const DetectionCase& c = GetParam();
  Script s;
  s.answers[kEditor] = c.editor;
  s.answers[kEngine] = c.engine;
  const DetectedTools tools = Detect(s);
  EXPECT_EQ(tools.map_editor, c.editor_enabled);
  EXPECT_EQ(tools.game_engine, c.engine_enabled);
  // The editor is looked for first, then the engine, each exactly once.
  EXPECT_EQ(s.asked, (std::vector<std::string>{kEditor, kEngine}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DetectionOutcomes,
    testing::Values(
        DetectionCase{"BothFound", Probe::kFound, Probe::kFound, true, true},
        DetectionCase{"OnlyEditor", Probe::kFound, Probe::kNotFound, true,
                      false},
        DetectionCase{"OnlyEngine", Probe::kNotFound, Probe::kFound, false,
                      true},
        DetectionCase{"Neither", Probe::kNotFound, Probe::kNotFound, false,
                      false},
        DetectionCase{"FailedTestEnablesItsButtonOnly", Probe::kFailed,
                      Probe::kNotFound, true, false},
        DetectionCase{"BothTestsFail", Probe::kFailed, Probe::kFailed, true,
                      true}),
    [](const testing::TestParamInfo<DetectionCase>& info) {
      return std::string(info.param.name);
    });

TEST(DetectTools, AThrowingTestEnablesItsButtonAndTheOtherStillRuns) {
  Script s;
  s.throws[kEditor] = true;
  const DetectedTools tools = Detect(s);
  EXPECT_TRUE(tools.map_editor);
  EXPECT_FALSE(tools.game_engine);
  EXPECT_EQ(s.asked.size(), 2u);
}

TEST(DetectTools, AnUnreadableFolderEnablesBothButtons) {
  Script s;
  s.folder_throws = true;
  const DetectedTools tools = Detect(s);
  EXPECT_TRUE(tools.map_editor);
  EXPECT_TRUE(tools.game_engine);
  EXPECT_TRUE(s.asked.empty());
}

TEST(DetectTools, AtTheRootThePathHoldsTwoSeparators) {
  Script s;
  s.folder = "/";
  Detect(s);
  EXPECT_EQ(s.asked, (std::vector<std::string>{"//distr/mapster32.exe",
                                               "//distr/eduke32.exe"}));
}

TEST(ToolPath, JoinsWithTheGivenSeparatorAndNormalisesNothing) {
  EXPECT_EQ(ToolPath("C:\\Games\\Ashveil", "\\", "eduke32.exe"),
            "C:\\Games\\Ashveil\\distr\\eduke32.exe");
  EXPECT_EQ(ToolPath("C:\\", "\\", "mapster32.exe"),
            "C:\\\\distr\\mapster32.exe");
  EXPECT_EQ(ToolPath("/a/./b", "/", "eduke32.exe"),
            "/a/./b/distr/eduke32.exe");
}

}  // namespace
}  // namespace ashveil
