#ifndef ASHVEIL_LAUNCH_LAUNCH_TOOL_H_
#define ASHVEIL_LAUNCH_LAUNCH_TOOL_H_

#include <string>
#include <string_view>

#include "launch/tool_table.h"

namespace ashveil {

// How a tool is started and how the launcher ends; the real ones are
// StartProcess and EndProgram, tests put recorders in their place.
using ProcessStarter = void (*)(const std::string& command_line,
                                int window_style);
using ProgramEnder = void (*)();

// Starts `tool` with the parameter line and ends the launcher. Nothing is
// caught: when the start fails, the error leaves before the launcher ends,
// so the player is told what went wrong.
void LaunchTool(const Tool& tool, std::string_view parameter_line,
                ProcessStarter start, ProgramEnder end);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_LAUNCH_TOOL_H_
