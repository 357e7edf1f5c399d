#ifndef ASHVEIL_LAUNCH_TOOL_TABLE_H_
#define ASHVEIL_LAUNCH_TOOL_TABLE_H_

#include <string_view>

#include "app/form.h"

namespace ashveil {

// The folder beside the launcher that holds the engine and its editor.
inline constexpr std::string_view kToolsFolder = "distr";

// One outside tool the launcher can start.
struct Tool {
  ControlId button;             // The button that starts it.
  std::string_view file_name;   // Its executable's name in the tools folder.
  // What the command line starts with: the tool's path relative to the
  // working directory, with a backslash, and one blank. The parameter line
  // follows it directly.
  std::string_view command_prefix;
};

inline constexpr Tool kGameEngine = {ControlId::kCommand1, "eduke32.exe",
                                     "distr\\eduke32.exe "};
inline constexpr Tool kMapEditor = {ControlId::kCommand2, "mapster32.exe",
                                    "distr\\mapster32.exe "};

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_TOOL_TABLE_H_
