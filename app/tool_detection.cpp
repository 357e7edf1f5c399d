/*
 * Probes a tool's place and reduces the answer to usable or not.
 */
#include "app/tool_detection.h"

namespace ashveil {

ProbeResult ProbeTool(const Tool& tool, const DetectionSeams& seams) {
  try {
    const std::string path =
        ToolPath(seams.application_folder(), seams.separator, tool.file_name);
    return seams.probe_file(path);
  } catch (...) {
    // ToolUsable counts kFailed as usable, so a throw leaves the button on.
    return Probe::kFailed;
  }
}

bool ToolUsable(const Tool& tool, const DetectionSeams& seams) {
  return ToolUsable(ProbeTool(tool, seams));
}

bool ToolUsable(const ProbeResult& found) {
  // Without a default, an unlisted answer would end as unusable.
  switch (found.answer) {
    case Probe::kFound:
    case Probe::kFailed:
      return true;
    case Probe::kNotFound:
    case Probe::kFolder:
    case Probe::kBrokenLink:
      break;
  }
  return false;
}

}  // namespace ashveil
