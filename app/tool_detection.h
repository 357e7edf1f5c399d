#ifndef ASHVEIL_APP_TOOL_DETECTION_H_
#define ASHVEIL_APP_TOOL_DETECTION_H_

#include <string>

#include "app/file_system.h"

namespace ashveil {

// Which tool buttons the player may use.
struct DetectedTools {
  bool map_editor = false;
  bool game_engine = false;
};

// The two places the detection touches the system; the real ones are
// ApplicationFolder and ProbeFile, tests put their own in their place.
struct DetectionSeams {
  std::string (*application_folder)() = ApplicationFolder;
  Probe (*probe_file)(const std::string& path) = ProbeFile;
  std::string_view separator = PathSeparator();
};

// The path tested for `file_name`: the application folder, the separator,
// the tools folder, the separator, the file name. Nothing is added or
// removed, so at the root the path holds two separators in a row.
std::string ToolPath(const std::string& application_folder,
                     std::string_view separator, std::string_view file_name);

// Looks for the map editor, then the game engine, under the application
// folder. Never throws: a test that cannot be carried out enables its
// button, so that a click will tell the player what is wrong, which beats a
// button that never works. Only a plain "not there" leaves a button off.
// The two tests are independent of each other.
DetectedTools DetectTools(const DetectionSeams& seams = DetectionSeams());

}  // namespace ashveil

#endif  // ASHVEIL_APP_TOOL_DETECTION_H_
