#ifndef ASHVEIL_LAUNCH_LAUNCH_TOOL_H_
#define ASHVEIL_LAUNCH_LAUNCH_TOOL_H_

#include <string>
#include <string_view>

#include "launch/process_launch.h"
#include "launch/tool_table.h"

namespace ashveil {

// How a tool is started; the real one is StartProcess, tests put
// recorders in its place.
using ProcessStarter = void (*)(const ProcessStart& start);

// The most characters (UTF-16 code units, as Windows counts them) that a
// command line may have: CreateProcessW takes 32,767 with the terminating
// NUL, and Wine cuts a longer one short without a word.
inline constexpr std::size_t kMaxCommandLineLength = 32766;

// Starts `tool`, found beside the launcher in `application_folder`, with
// the parameter line, in that folder. Nothing is caught: when the start
// fails, the RuntimeError leaves for the player to be told. A command line
// longer than Windows can take is refused on every system alike, so that a
// line that works on one works on the other and nothing is cut on the way.
void StartTool(const Tool& tool, const std::string& application_folder,
               std::string_view separator, std::string_view parameter_line,
               ProcessStarter start);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_LAUNCH_TOOL_H_
