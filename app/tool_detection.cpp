/*
 * Builds the tool's path and probes it; only Probe::kNotFound gives false, and an exception on the
 * way gives true.
 */
#include "app/tool_detection.h"

namespace ashveil {

bool ToolUsable(const Tool& tool, const DetectionSeams& seams) {
  try {
    const std::string path =
        ToolPath(seams.application_folder(), seams.separator, tool.file_name);
    return seams.probe_file(path) != Probe::kNotFound;
  } catch (...) {
    return true;
  }
}

}  // namespace ashveil
