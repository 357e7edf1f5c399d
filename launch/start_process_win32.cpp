#include "launch/tool_command.h"

#include <windows.h>

#include <string>
#include <utility>

#include "base/runtime_error.h"
#include "base/text_conversion.h"
#include "launch/pe_header.h"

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

// Refuses a 32-bit program where the system has no 32-bit part to run it:
// a 64-bit Wine without wine32, whose prefix leaves C:\windows\syswow64
// empty (Wine would start it and run nothing, and the player would never
// learn why), or a Windows whose WoW64 feature was removed. A file that
// cannot be read, or is no 32-bit program, is left to CreateProcessW. A
// system without a 32-bit system folder (GetSystemWow64DirectoryW fails
// with ERROR_CALL_NOT_IMPLEMENTED) is 32-bit itself and runs it.
void RefuseAThirtyTwoBitProgramWithoutWow64(const ToolCommand& command) {
  const HANDLE file =
      CreateFileW(ToWide(command.program).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string start(kPeHeaderReadSize, '\0');
  DWORD read = 0;
  const BOOL got = ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &read, nullptr);
  CloseHandle(file);
  if (!got || ReadPeMachine(start.substr(0, read)) != PeMachine::kI386) return;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring kernel32 = std::wstring(folder, length) + L"\\kernel32.dll";
  if (GetFileAttributesW(kernel32.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  throw ToolStartError(command,
                       "it is a 32-bit program, and this system lacks the 32-bit part that runs "
                       "those: there is no kernel32.dll in its 32-bit system folder",
                       "Under Wine, install its 32-bit part, wine32 (Debian, Ubuntu: " +
                           std::string(kInstallWine32Command) +
                           "). On Windows, install its 32-bit support, the WoW64 feature.");
}

}  // namespace

void StartProcess(const ToolCommand& command) {
  RefuseAThirtyTwoBitProgramWithoutWow64(command);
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
