#ifndef ASHVEIL_LAUNCH_TOOL_COMMAND_H_
#define ASHVEIL_LAUNCH_TOOL_COMMAND_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "launch/tool.h"

namespace ashveil {

// The most characters (UTF-16 code units, as Windows counts them) that a
// command line may have: CreateProcessW takes 32,767 with the terminating
// NUL, and Wine cuts a longer one short without a word.
inline constexpr std::size_t kMaxCommandLineLength = 32766;

// Window style 1: the tool's window at its normal size and position, with
// the focus. On Windows it is SW_SHOWNORMAL (see start_process_win32.cpp).
inline constexpr int kNormalFocusWindowStyle = 1;

// Everything that one start of a tool needs.
struct ToolCommand {
  // The tool's file, as the start-up detection tested it: a full path.
  std::string program;
  // The command line exactly as built: the tool's relative path, a blank
  // and the parameter line. Windows hands it to the tool as it stands; on
  // Linux it is split into argv the way the tool's Windows C runtime would
  // split it, and its first word, with "/" for "\", is argv[0].
  std::string command_line;
  // The folder the tool runs in: the launcher's own, where the relative
  // paths of the parameter line ("Data", "Data\ashv.cfg") lie.
  std::string working_directory;
  int window_style = kNormalFocusWindowStyle;
  // How messages name the tool ("the game engine"); empty where a test
  // starts a file of its own.
  std::string role;
};

// What a player can do about a tool whose file is missing, damaged or made
// for another system.
inline constexpr std::string_view kRestoreTheGamesFiles =
    "Restore the game's files, for example by installing the game again.";

// The command that installs Wine's 32-bit part on Debian and Ubuntu, which
// a 32-bit engine needs there: i386 packages come only once the system
// takes that architecture.
inline constexpr std::string_view kInstallWine32Command =
    "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine32:i386";

// How messages name the tool of `command`: its role and the full path of
// its file, `the game engine "/games/ashveil/distr/eduke32.exe"`.
std::string ToolNamed(const ToolCommand& command);

// The error for a start of `command` that failed: it names the tool and
// the full path tried, says `why` (the system's own words among them) and
// gives `remedy`, one thing the player can do.
RuntimeError ToolStartError(const ToolCommand& command, std::string why,
                            std::string remedy);

// The command that starts `tool`, found beside the launcher in
// `application_folder`, with the parameter line, in that folder. A command
// line longer than Windows can take is refused with a RuntimeError on
// every system alike, so that a line that works on one works on the other
// and nothing is cut on the way.
ToolCommand BuildToolCommand(const Tool& tool,
                             const std::string& application_folder,
                             std::string_view separator,
                             std::string_view parameter_line);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_TOOL_COMMAND_H_
