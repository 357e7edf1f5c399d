#include "launch/process_launch.h"

#include <windows.h>

#include <string>

#include "app/runtime_error.h"
#include "app/win32/text_conversion.h"
#include "launch/command_line.h"

namespace ashveil {

void StartProcess(const std::string& command_line, int window_style) {
  // CreateProcessW may write into the command line it is given, so it gets
  // a copy of its own. No application name: the system takes the program
  // from the line's first word, exactly as the line was built; nothing is
  // split or quoted again on the way.
  std::wstring line = ToWide(command_line);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(window_style);

  // Not inheriting handles keeps the launcher's own handles out of the
  // tool; no environment and no folder of our own, so the tool runs in the
  // launcher's working directory with its environment. A relative path is
  // looked up the way CreateProcess always does it (the launcher's folder
  // first, then the working directory, ...); the launcher takes no part in
  // that lookup.
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr,
                      /*bInheritHandles=*/FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    const DWORD error = GetLastError();
    throw RuntimeError(
        "Could not start \"" + SplitCommandLine(command_line).front() + "\"",
        SystemErrorText(error));
  }
  // The launcher does not wait for the tool, so it keeps neither handle.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace ashveil
