#include "launch/tool_command.h"

#include "base/runtime_error.h"
#include "launch/command_line.h"

namespace ashveil {

namespace {

// "32,766": the numbers of the length message, grouped as a player reads
// them.
std::string Grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

}  // namespace

ToolCommand BuildToolCommand(const Tool& tool,
                             const std::string& application_folder,
                             std::string_view separator,
                             std::string_view parameter_line) {
  ToolCommand command;
  command.command_line = BuildCommandLine(tool, parameter_line);
  const std::size_t length = Utf16Length(command.command_line);
  if (length > kMaxCommandLineLength) {
    throw RuntimeError(
        "Could not start \"" + ToolRelativePath(tool, separator) + "\"",
        "the command line is " + Grouped(length) +
            " characters long, and Windows takes at most " +
            Grouped(kMaxCommandLineLength) +
            "; shorten the parameter line by " +
            Grouped(length - kMaxCommandLineLength) +
            (length - kMaxCommandLineLength == 1 ? " character"
                                                 : " characters"));
  }
  command.program = ToolPath(application_folder, separator, tool.file_name);
  command.working_directory = application_folder;
  command.window_style = kNormalFocusWindowStyle;
  return command;
}

}  // namespace ashveil
