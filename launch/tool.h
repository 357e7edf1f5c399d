#ifndef ASHVEIL_LAUNCH_TOOL_H_
#define ASHVEIL_LAUNCH_TOOL_H_

#include <string>
#include <string_view>

namespace ashveil {

// The folder beside the launcher that holds the engine and its editor.
inline constexpr std::string_view kToolsFolder = "distr";

// One outside tool the launcher can start. The two the launcher knows are
// rows of the action table (app/actions.h).
struct Tool {
  std::string_view file_name;  // Its executable's name in the tools folder.
  // What the command line starts with: the tool's path relative to the
  // launcher's folder, with a backslash, and one blank. The parameter line
  // follows it directly.
  std::string_view command_prefix;
  // How messages name it to the player: "the game engine".
  std::string_view role;
};

// Where `file_name` lies beside the launcher: the application folder, the
// separator, the tools folder, the separator, the file name. Nothing is
// added or removed, so at the root the path holds two separators in a row.
// The start-up detection tests this path and a click starts this very
// file, so the tool started is always the tool that was found.
std::string ToolPath(const std::string& application_folder,
                     std::string_view separator, std::string_view file_name);

// The folder the tools are looked for in, as ToolPath builds it: the
// application folder, the separator and the tools folder.
std::string ToolsFolderPath(const std::string& application_folder,
                            std::string_view separator);

// The tool's path relative to the launcher's folder, joined with
// `separator` ("distr/eduke32.exe" on Linux, "distr\\eduke32.exe" on
// Windows): how messages name the tool to the player.
std::string ToolRelativePath(const Tool& tool, std::string_view separator);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_TOOL_H_
