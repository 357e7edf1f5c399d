#ifndef ASHVEIL_APP_TOOL_DETECTION_H_
#define ASHVEIL_APP_TOOL_DETECTION_H_

#include <functional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "launch/tool.h"

namespace ashveil {

// The two places the detection touches the system; the real ones are
// ApplicationFolder and ProbeFile, tests put their own in their place.
// A click on a tool button starts the file at the same place, so it asks
// the same application folder.
struct DetectionSeams {
  std::function<std::string()> application_folder = ApplicationFolder;
  std::function<ProbeResult(const std::string& path)> probe_file = ProbeFile;
  std::string_view separator = PathSeparator();
};

// What lies where `tool` belongs beside the launcher. Never throws: a
// test that cannot be carried out (the folder cannot be read, the path
// cannot be built, the test itself fails or throws) answers kFailed.
ProbeResult ProbeTool(const Tool& tool,
                      const DetectionSeams& seams = DetectionSeams());

// Whether a tool button may be used, given what lies at the tool's place.
// A test that could not be carried out enables its button, so that a click
// will tell the player what is wrong, which beats a button that never
// works. Only a plain answer that no program is there leaves a button off:
// nothing bears the name, or a folder does, or a link that leads nowhere.
// None of these can ever start, and the button's tooltip says which it is.
bool ToolUsable(const ProbeResult& found);

// Whether the button of `tool` may be used: looks for it beside the
// launcher, as ProbeTool does, and answers as ToolUsable above.
bool ToolUsable(const Tool& tool,
                const DetectionSeams& seams = DetectionSeams());

}  // namespace ashveil

#endif  // ASHVEIL_APP_TOOL_DETECTION_H_
