/*
 * Builds the command line, passes it to the starter, and calls the ender only after the starter
 * has returned.
 */
#include "launch/launch_tool.h"

#include "launch/command_line.h"
#include "launch/process_launch.h"

namespace ashveil {

void LaunchTool(const Tool& tool, std::string_view parameter_line,
                ProcessStarter start, ProgramEnder end) {
  const std::string command_line = BuildCommandLine(tool, parameter_line);
  start(command_line, kNormalFocusWindowStyle);
  end();
}

}  // namespace ashveil
