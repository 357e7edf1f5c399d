#ifndef ASHVEIL_TESTS_DETECTION_CASES_H_
#define ASHVEIL_TESTS_DETECTION_CASES_H_

// The start-up tool detection over real game folders, as one table for
// every test that builds such folders: the Qt window's (offscreen), the
// real executable's under X, and the Windows exe's under Wine, so that the
// three cannot drift apart. Each builds distr/ as a row says and checks
// which tool buttons the launcher then enables.

#include <ostream>
#include <vector>

namespace ashveil {

// What a test puts at a tool's path in distr/.
enum class ToolEntry {
  kAbsent,
  kProgram,    // The stand-in tool.
  kFolder,     // A folder bearing the tool's name.
  kLinkLoop,   // A symbolic link to itself: looking at it fails (ELOOP).
  kOtherCase,  // The stand-in tool named in capitals ("EDUKE32.EXE").
  // Only the end-to-end tests put these there:
  kDecoy,           // A script that only leaves a mark that it ran.
  kWindowsProgram,  // A file that begins with "MZ", as a Windows program.
};

enum class Button { kDisabled, kEnabled };

struct DetectionCase {
  const char* name;
  ToolEntry engine;  // distr/eduke32.exe
  ToolEntry editor;  // distr/mapster32.exe
  Button play;       // "Play Ashveil", the engine's button
  Button mapster;    // "Mapster32", the editor's button
};

inline void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }

// What both systems' file systems can hold.
inline const std::vector<DetectionCase>& SharedDetectionCases() {
  using E = ToolEntry;
  static const std::vector<DetectionCase> cases = {
      {"BothTools", E::kProgram, E::kProgram, Button::kEnabled, Button::kEnabled},
      {"OnlyTheEngine", E::kProgram, E::kAbsent, Button::kEnabled, Button::kDisabled},
      {"OnlyTheEditor", E::kAbsent, E::kProgram, Button::kDisabled, Button::kEnabled},
      {"Neither", E::kAbsent, E::kAbsent, Button::kDisabled, Button::kDisabled},
      {"FolderNamedLikeTheEngine", E::kFolder, E::kProgram, Button::kDisabled,
       Button::kEnabled},
      {"FolderNamedLikeTheEditor", E::kProgram, E::kFolder, Button::kEnabled,
       Button::kDisabled},
  };
  return cases;
}

// What only a Linux file system shows: a test that cannot be carried out
// enables its button, so that a click says what is wrong; names differ in
// letter case.
inline const std::vector<DetectionCase>& LinuxDetectionCases() {
  using E = ToolEntry;
  static const std::vector<DetectionCase> cases = {
      {"LinkLoopAtTheEngine", E::kLinkLoop, E::kProgram, Button::kEnabled,
       Button::kEnabled},
      {"LinkLoopAtTheEditor", E::kProgram, E::kLinkLoop, Button::kEnabled,
       Button::kEnabled},
      {"ToolsWithOtherCaseAreNotFound", E::kOtherCase, E::kOtherCase,
       Button::kDisabled, Button::kDisabled},
  };
  return cases;
}

// The shared cases followed by a system's own.
inline std::vector<DetectionCase> DetectionCases(
    const std::vector<DetectionCase>& own = {}) {
  std::vector<DetectionCase> cases = SharedDetectionCases();
  cases.insert(cases.end(), own.begin(), own.end());
  return cases;
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_DETECTION_CASES_H_
