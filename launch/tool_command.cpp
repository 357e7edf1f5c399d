/*
 * Turns a tool and a parameter line into a ToolCommand and words the errors of a failed start.
 * BuildToolCommand fills the command before it measures the line, because a refusal goes through
 * ToolStartError, which needs the role and program already set. ToolNamed supplies the wording for
 * both.
 */
#include "launch/tool_command.h"

#include "base/runtime_error.h"
#include "launch/command_line.h"

namespace ashveil {

namespace {

// "32,766": the numbers of the length message, grouped as a player reads
// them.
std::string Grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so an inserted comma never shifts the positions still to come: 1234567
  // gets one at 4, then at 1. Stopping at three digits keeps a comma from leading.
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

}  // namespace

std::string ToolNamed(const ToolCommand& command) {
  const std::string path = "\"" + command.program + "\"";
  return command.role.empty() ? path : command.role + " " + path;
}

RuntimeError ToolStartError(const ToolCommand& command, std::string why,
                            std::string remedy) {
  return RuntimeError("Could not start " + ToolNamed(command), std::move(why),
                      std::move(remedy));
}

ToolCommand BuildToolCommand(const Tool& tool,
                             const std::string& application_folder,
                             std::string_view separator,
                             std::string_view parameter_line) {
  ToolCommand command;
  command.program = ToolPath(application_folder, separator, tool.file_name);
  command.command_line = BuildCommandLine(tool, parameter_line);
  command.working_directory = application_folder;
  command.window_style = kNormalFocusWindowStyle;
  command.role = std::string(tool.role);
  const std::size_t length = Utf16Length(command.command_line);
  if (length > kMaxCommandLineLength) {
    // Cannot wrap below zero, since length is the larger here; a length of 32,767 gives 1 and the
    // singular word.
    const std::size_t excess = length - kMaxCommandLineLength;
    throw ToolStartError(command,
                         "the command line is " + Grouped(length) +
                             " characters long, and Windows takes at most " +
                             Grouped(kMaxCommandLineLength),
                         "Shorten the parameter line by " + Grouped(excess) +
                             (excess == 1 ? " character." : " characters."));
  }
  return command;
}

}  // namespace ashveil
