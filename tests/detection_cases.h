#ifndef ASHVEIL_TESTS_DETECTION_CASES_H_
#define ASHVEIL_TESTS_DETECTION_CASES_H_

// The start-up tool detection over real game folders, as one table for
// every test that builds such folders: the Qt window's (offscreen), the
// real executable's under X, and the Windows exe's under Wine, so that the
// three cannot drift apart. Each builds distr/ as a row says and checks
// which tool buttons the launcher then enables, and what a button left off
// says in its tooltip.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/named_cases.h"

namespace ashveil {

// What a test puts at a tool's path in distr/.
enum class ToolEntry {
  kAbsent,
  kProgram,     // The stand-in tool.
  kFolder,      // A folder bearing the tool's name.
  kLinkLoop,    // A symbolic link to itself: looking at it fails (ELOOP).
  kBrokenLink,  // A symbolic link to old/<its name>, which is not there.
  kOtherCase,   // The stand-in tool named in capitals ("EDUKE32.EXE").
  // Only the end-to-end tests put these there:
  kDecoy,           // A script that only leaves a mark that it ran.
  kWindowsProgram,  // A file that begins with "MZ", as a Windows program.
};

enum class Button { kDisabled, kEnabled };

struct DetectionCase : NamedCase {
  ToolEntry engine;  // distr/eduke32.exe
  ToolEntry editor;  // distr/mapster32.exe
  Button play;       // "Play Ashveil", the engine's button
  Button mapster;    // "Mapster32", the editor's button
  // The tooltip of each button, empty for one that is on. "{folder}"
  // stands for the full path of distr/.
  const char* play_tip = "";
  const char* mapster_tip = "";
};

// The tooltips of a button left off, as a row writes them.
inline constexpr char kEngineNotFound[] =
    "eduke32.exe was not found in {folder}";
inline constexpr char kEditorNotFound[] =
    "mapster32.exe was not found in {folder}";

// What both systems' file systems can hold.
// clang-format off
inline const std::vector<DetectionCase>& SharedDetectionCases() {
  using E = ToolEntry;
  using B = Button;
  static const std::vector<DetectionCase> cases = {
      // name                      engine       editor       Play          Mapster32     tooltips
      {"BothTools",                E::kProgram, E::kProgram, B::kEnabled,  B::kEnabled},
      {"OnlyTheEngine",            E::kProgram, E::kAbsent,  B::kEnabled,  B::kDisabled, "", kEditorNotFound},
      {"OnlyTheEditor",            E::kAbsent,  E::kProgram, B::kDisabled, B::kEnabled,  kEngineNotFound},
      {"Neither",                  E::kAbsent,  E::kAbsent,  B::kDisabled, B::kDisabled, kEngineNotFound, kEditorNotFound},
      {"FolderNamedLikeTheEngine", E::kFolder,  E::kProgram, B::kDisabled, B::kEnabled,  "eduke32.exe in {folder} is a folder, not a program"},
      {"FolderNamedLikeTheEditor", E::kProgram, E::kFolder,  B::kEnabled,  B::kDisabled, "", "mapster32.exe in {folder} is a folder, not a program"},
  };
  return cases;
}

// What only a Linux file system shows: a test that cannot be carried out
// enables its button, so that a click says what is wrong; a link that
// leads nowhere names where it leads; names differ in letter case.
inline const std::vector<DetectionCase>& LinuxDetectionCases() {
  using E = ToolEntry;
  using B = Button;
  static const std::vector<DetectionCase> cases = {
      {"LinkLoopAtTheEngine",           E::kLinkLoop,   E::kProgram,    B::kEnabled,  B::kEnabled},
      {"LinkLoopAtTheEditor",           E::kProgram,    E::kLinkLoop,   B::kEnabled,  B::kEnabled},
      {"BrokenLinkAtTheEngine",         E::kBrokenLink, E::kProgram,    B::kDisabled, B::kEnabled,
       "eduke32.exe in {folder} is a link to {folder}/old/eduke32.exe, which is not there"},
      {"BrokenLinkAtTheEditor",         E::kProgram,    E::kBrokenLink, B::kEnabled,  B::kDisabled, "",
       "mapster32.exe in {folder} is a link to {folder}/old/mapster32.exe, which is not there"},
      {"ToolsWithOtherCaseAreNotFound", E::kOtherCase,  E::kOtherCase,  B::kDisabled, B::kDisabled, kEngineNotFound, kEditorNotFound},
  };
  return cases;
}
// clang-format on

// `tip` with "{folder}" put in.
inline std::string TipIn(const char* tip, const std::string& folder) {
  std::string text = tip;
  const std::string mark = "{folder}";
  for (std::size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + folder.size())) {
    text.replace(at, mark.size(), folder);
  }
  return text;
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
