#include "launch/tool_command.h"

#include <windows.h>

#include <string>
#include <utility>

#include "base/runtime_error.h"
#include "base/text_conversion.h"

namespace ashveil {

// The command's window style is the show command of CreateProcess's
// STARTUPINFO; the launcher's style 1 is Windows' SW_SHOWNORMAL.
static_assert(kNormalFocusWindowStyle == SW_SHOWNORMAL,
              "window style 1 is SW_SHOWNORMAL");

namespace {

// Why the start failed, in words a player understands for the failures a
// game folder typically shows, with the system's own in parentheses, and
// one thing to do about it.
struct Explanation {
  std::string why;
  std::string remedy;
};

// The system's words as they stand inside parentheses: without the full
// stop that ends them.
std::string InParentheses(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return "(" + text + ")";
}

Explanation Explain(DWORD error, const std::string& path) {
  const std::string system = InParentheses(SystemErrorText(error, path));
  const std::string restore(kRestoreTheGamesFiles);
  const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {"it is a folder, not a program " + system, restore};
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {"the file is not there " + system, restore};
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MARKED_INVALID:
      return {"the file is not a program Windows can run " + system,
              "It may be damaged or made for another system. " + restore};
    case ERROR_ACCESS_DENIED:
      return {"Windows does not let it run " + system,
              "Check that your security software lets the game's files run, or restore "
              "them, for example by installing the game again."};
    default:
      return {SystemErrorText(error, path), restore};
  }
}

}  // namespace

void StartProcess(const ToolCommand& command) {
  // The program is named by its full path, so the system runs the very
  // file the detection found and looks nowhere else; the command line goes
  // to the tool exactly as built. CreateProcessW may write into the line
  // it is given, so it gets a copy of its own.
  const std::wstring program = ToWide(command.program);
  std::wstring line = ToWide(command.command_line);
  const std::wstring folder = ToWide(command.working_directory);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  // SW_SHOWNORMAL: the tool's window at its normal size and place, active.
  startup.wShowWindow = static_cast<WORD>(command.window_style);

  // Not inheriting handles keeps the launcher's own handles out of the
  // tool; the environment is the launcher's.
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr,
                      /*bInheritHandles=*/FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup,
                      &process)) {
    Explanation explanation = Explain(GetLastError(), command.program);
    throw ToolStartError(command, std::move(explanation.why), std::move(explanation.remedy));
  }
  // The launcher does not wait for the tool, so it keeps neither handle.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace ashveil
