#include "launch/tool_command.h"

#include <windows.h>

#include <string>

#include "base/runtime_error.h"
#include "base/text_conversion.h"
#include "launch/command_line.h"

namespace ashveil {

// The command's window style is the show command of CreateProcess's
// STARTUPINFO; the launcher's style 1 is Windows' SW_SHOWNORMAL.
static_assert(kNormalFocusWindowStyle == SW_SHOWNORMAL,
              "window style 1 is SW_SHOWNORMAL");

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
    const DWORD error = GetLastError();
    throw RuntimeError(
        "Could not start \"" + SplitCommandLine(command.command_line).front() +
            "\"",
        SystemErrorText(error));
  }
  // The launcher does not wait for the tool, so it keeps neither handle.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace ashveil
