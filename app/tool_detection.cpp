#include "app/tool_detection.h"

#include "launch/tool_table.h"

namespace ashveil {

namespace {

// One existence test. Any failure on the way (the folder cannot be read,
// the path cannot be built, the test itself fails or throws) counts the
// same as a file found.
bool ToolUsable(const DetectionSeams& seams, std::string_view file_name) {
  try {
    const std::string path =
        ToolPath(seams.application_folder(), seams.separator, file_name);
    return seams.probe_file(path) != Probe::kNotFound;
  } catch (...) {
    return true;
  }
}

}  // namespace

std::string ToolPath(const std::string& application_folder,
                     std::string_view separator, std::string_view file_name) {
  std::string path = application_folder;
  path.append(separator);
  path.append(kToolsFolder);
  path.append(separator);
  path.append(file_name);
  return path;
}

DetectedTools DetectTools(const DetectionSeams& seams) {
  DetectedTools tools;
  tools.map_editor = ToolUsable(seams, kMapEditor.file_name);
  tools.game_engine = ToolUsable(seams, kGameEngine.file_name);
  return tools;
}

}  // namespace ashveil
