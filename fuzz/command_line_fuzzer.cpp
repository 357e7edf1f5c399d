// Fuzzes BuildCommandLine: for both tools and any parameter line, the
// command line is the tool's prefix followed by the line byte for byte, and
// whatever the line holds, splitting the command line names the tool as the
// program and gives the same arguments as the line alone would. A line can
// therefore neither change which program starts nor lose or gain an argument
// on the way. A mismatch prints what differs and aborts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions.h"
#include "fuzz/print_escaped.h"
#include "launch/command_line.h"

namespace {

using ashveil::fuzz::PrintEscaped;

[[noreturn]] void Fail(const char* what, const ashveil::Tool& tool,
                       std::string_view parameter_line,
                       std::string_view command_line) {
  std::fprintf(stderr, "command_line_fuzzer: %s\n", what);
  PrintEscaped("tool: ", tool.file_name);
  PrintEscaped("parameter line: ", parameter_line);
  PrintEscaped("command line: ", command_line);
  std::abort();
}

void Check(const ashveil::Tool& tool, std::string_view parameter_line) {
  const std::string command_line =
      ashveil::BuildCommandLine(tool, parameter_line);
  const std::string_view prefix = tool.command_prefix;
  if (command_line.size() != prefix.size() + parameter_line.size()) {
    Fail("the command line is not as long as prefix and line together", tool,
         parameter_line, command_line);
  }
  if (command_line.compare(0, prefix.size(), prefix) != 0) {
    Fail("the command line does not start with the tool's prefix", tool,
         parameter_line, command_line);
  }
  if (command_line.compare(prefix.size(), command_line.npos, parameter_line) !=
      0) {
    Fail("the parameter line does not follow the prefix unchanged", tool,
         parameter_line, command_line);
  }

  // The path the tool is started by, put together from the tool's folder
  // and file name rather than taken from the prefix.
  std::string path(ashveil::kToolsFolder);
  path += '\\';
  path += tool.file_name;
  const std::vector<std::string> argv = ashveil::SplitCommandLine(command_line);
  if (argv.empty() || argv[0] != path) {
    Fail("the command line does not name the tool as its program", tool,
         parameter_line, command_line);
  }

  // The arguments do not depend on what stands in front of the line.
  std::string other_program_line = "p ";
  other_program_line += parameter_line;
  const std::vector<std::string> alone =
      ashveil::SplitCommandLine(other_program_line);
  if (!std::equal(argv.begin() + 1, argv.end(), alone.begin() + 1,
                  alone.end())) {
    Fail("the prefix changes how the line splits into arguments", tool,
         parameter_line, command_line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view parameter_line(reinterpret_cast<const char*>(data),
                                        size);
  Check(ashveil::kGameEngine, parameter_line);
  Check(ashveil::kMapEditor, parameter_line);
  return 0;
}
