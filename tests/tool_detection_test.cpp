/*
 * Runs the tool checks against a scripted file system, so no test touches a real disk. A test sets
 * the fields of a Script, hands its seams to ToolUsable or ProbeTool, then compares the answer
 * and, where it matters, the paths recorded in asked. ToolPath and ToolRelativePath take plain
 * strings or a tool and are checked directly.
 */
#include "app/tool_detection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/actions.h"
#include "base/runtime_error.h"
#include "tests/probe_cases.h"

namespace ashveil {
namespace {

// A scripted file system: the folder it gives, what the probe answers,
// and what was asked.
struct Script {
  std::string folder = "/games/ashveil";
  bool folder_throws = false;
  bool probe_throws = false;
  ProbeResult answer = Probe::kNotFound;
  std::vector<std::string> asked;

  // The functions capture this, so the Script must outlive the seams, and a field changed later
  // still takes effect.
  DetectionSeams Seams() {
    DetectionSeams seams;
    seams.application_folder = [this] {
      if (folder_throws) throw RuntimeError("folder", "cannot tell", "");
      return folder;
    };
    seams.probe_file = [this](const std::string& path) {
      // Recorded before the throw, so a probe that fails still leaves its path in asked.
      asked.push_back(path);
      if (probe_throws) throw std::runtime_error("probe failed");
      return answer;
    };
    seams.separator = "/";
    return seams;
  }
};

bool Usable(Script& s, const Tool& tool = kGameEngine) {
  return ToolUsable(tool, s.Seams());
}

TEST(ToolUsable, OnlyAPlainNoLeavesTheButtonDisabled) {
  const struct {
    const char* name;
    Probe answer;
    bool usable;
  } cases[] = {{"found", Probe::kFound, true},
               {"not found", Probe::kNotFound, false},
               {"a folder", Probe::kFolder, false},
               {"a link to nothing", Probe::kBrokenLink, false},
               {"failed", Probe::kFailed, true}};
  for (const auto& [name, answer, usable] : cases) {
    Script s;
    s.answer = answer;
    EXPECT_EQ(Usable(s), usable) << name;
    // Comparing the whole list also proves that the tool was probed exactly once.
    EXPECT_EQ(s.asked,
              (std::vector<std::string>{"/games/ashveil/distr/eduke32.exe"}));
  }
}

TEST(ToolUsable, AThrowingTestEnablesTheButton) {
  Script s;
  s.probe_throws = true;
  EXPECT_TRUE(Usable(s));
}

TEST(ProbeTool, HandsOnWhatTheTestFoundAndAFailureForAThrowingOne) {
  Script s;
  s.answer = ProbeResult(Probe::kBrokenLink, "/media/usb/eduke32.exe");
  EXPECT_EQ(ProbeTool(kGameEngine, s.Seams()),
            ProbeResult(Probe::kBrokenLink, "/media/usb/eduke32.exe"));
  // The scripted answer is still kBrokenLink here, so kFailed can only come from the exception.
  s.probe_throws = true;
  EXPECT_EQ(ProbeTool(kGameEngine, s.Seams()).answer, Probe::kFailed);
  Script unreadable;
  unreadable.folder_throws = true;
  EXPECT_EQ(ProbeTool(kGameEngine, unreadable.Seams()).answer, Probe::kFailed);
}

TEST(ToolUsable, AnUnreadableFolderEnablesTheButtonWithoutLooking) {
  Script s;
  s.folder_throws = true;
  EXPECT_TRUE(Usable(s));
  // Without a folder there is no path to build, so the probe must not be called at all.
  EXPECT_TRUE(s.asked.empty());
}

TEST(ToolUsable, AtTheRootThePathHoldsTwoSeparators) {
  Script s;
  // The folder already ends in the separator and another is added: "/" + "/" + "distr" gives
  // "//distr".
  s.folder = "/";
  Usable(s, kMapEditor);
  EXPECT_EQ(s.asked, (std::vector<std::string>{"//distr/mapster32.exe"}));
}

TEST(ToolPath, JoinsWithTheGivenSeparatorAndNormalisesNothing) {
  EXPECT_EQ(ToolPath("C:\\Games\\Ashveil", "\\", "eduke32.exe"),
            "C:\\Games\\Ashveil\\distr\\eduke32.exe");
  EXPECT_EQ(ToolPath("C:\\", "\\", "mapster32.exe"),
            "C:\\\\distr\\mapster32.exe");
  EXPECT_EQ(ToolPath("/a/./b", "/", "eduke32.exe"), "/a/./b/distr/eduke32.exe");
}

TEST(ToolRelativePath, NamesTheToolAsThePlayerSeesIt) {
  EXPECT_EQ(ToolRelativePath(kGameEngine, "/"), "distr/eduke32.exe");
  EXPECT_EQ(ToolRelativePath(kMapEditor, "\\"), "distr\\mapster32.exe");
}

}  // namespace
}  // namespace ashveil
