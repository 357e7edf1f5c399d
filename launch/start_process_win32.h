#ifndef ASHVEIL_LAUNCH_START_PROCESS_WIN32_H_
#define ASHVEIL_LAUNCH_START_PROCESS_WIN32_H_

// The two system calls that start a tool on Windows, as StartProcess
// (launch/start_process.h) makes them: replaceable, so that the tests can
// answer as Windows answers where Wine never does (a tool that must run as
// administrator). Included by the Windows build's files only.

#include <windows.h>
#include <shellapi.h>

#include <functional>

#include "launch/start_process.h"
#include "launch/tool_command.h"

namespace ashveil {

// ERROR_ELEVATION_REQUIRED, which MinGW-w64's winerror.h lacks: the answer
// of CreateProcessW for a program that Windows runs as administrator only.
inline constexpr DWORD kElevationRequired = 740;

// CreateProcessW with the launcher's settings (no handle inherited, the
// launcher's environment): ERROR_SUCCESS or the system's error.
DWORD CreateToolProcess(const wchar_t* program, wchar_t* command_line,
                        const wchar_t* folder, STARTUPINFOW* startup,
                        PROCESS_INFORMATION* process);

// ShellExecuteExW, bound from shell32.dll in the system folder at the
// call: ERROR_SUCCESS or the system's error.
DWORD ShellExecuteFromSystemFolder(SHELLEXECUTEINFOW* info);

// The calls StartProcess makes: the real ones unless a test puts others in.
// Whatever handles they hand back, StartProcess closes.
struct StartCalls {
  std::function<DWORD(const wchar_t* program, wchar_t* command_line,
                      const wchar_t* folder, STARTUPINFOW* startup,
                      PROCESS_INFORMATION* process)>
      create_process = CreateToolProcess;
  // Only for a tool that Windows will start as administrator alone
  // (kElevationRequired from create_process).
  std::function<DWORD(SHELLEXECUTEINFOW* info)> shell_execute =
      ShellExecuteFromSystemFolder;
};

// StartProcess(command) through `calls`.
void StartProcess(const ToolCommand& command, const StartCalls& calls);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_START_PROCESS_WIN32_H_
