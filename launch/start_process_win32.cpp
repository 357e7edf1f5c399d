#include "launch/start_process_win32.h"

#include <optional>
#include <string>
#include <utility>

#include "base/file_system.h"
#include "base/runtime_error.h"
#include "base/system_library_win32.h"
#include "base/text_conversion.h"
#include "launch/pe_header.h"
#include "launch/start_process.h"
#include "launch/tool_command.h"

namespace ashveil {

// The command's window style is the show command of CreateProcess's
// STARTUPINFO and of ShellExecuteEx; the launcher's style 1 is Windows'
// SW_SHOWNORMAL.
static_assert(kNormalFocusWindowStyle == SW_SHOWNORMAL,
              "window style 1 is SW_SHOWNORMAL");

namespace {

// The longest paths, in UTF-16 code units, that Windows starts a program
// from and in for a process whose manifest does not declare it aware of
// long paths, as the launcher's does not: MAX_PATH with its terminating
// NUL for the program, and for the folder also the backslash that Windows
// puts at the end of a current folder (SetCurrentDirectory). Wine refuses
// a longer program path as "file not found", and Wine 8, given longer
// folders, was seen to corrupt the memory of the process that asked
// (tests/windows/README.md); so the launcher says so before it tries.
constexpr std::size_t kMaxProgramPath = MAX_PATH - 1;
constexpr std::size_t kMaxWorkingFolder = MAX_PATH - 2;

// What a player can do about a file that another program holds open, and
// about a path too long.
constexpr char kCloseTheOtherProgram[] =
    "Close the other program, or wait until it is done with the file (a virus scanner or "
    "an unpacker can hold it for a while), then try again.";
constexpr char kMoveTheGame[] =
    "Move the game to a folder with a shorter path, such as C:\\Games\\Ashveil.";

// The file's name at the end of `path`, as Explorer shows it.
std::string FileName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The failure of a start that Windows refused with `error`: the words
// for the failures a game folder typically shows.
FailedStart Explain(DWORD error, const std::string& path) {
  const std::string system = SystemErrorInParentheses(error, path);
  const std::string restore(kRestoreTheGamesFiles);
  if (ProbeFile(path).answer == Probe::kFolder) {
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
      return {
          "Windows does not let it run " + system,
          "Check that your security software lets the game's files run, or restore "
          "them, for example by installing the game again."};
    // A virus scanner that checks the new engine, or an unpacker still
    // writing it, keeps others from opening it for a while.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {"another program holds the file open " + system,
              kCloseTheOtherProgram};
    case ERROR_FILENAME_EXCED_RANGE:
      return {
          "the path is too long for Windows to start a program from " + system,
          kMoveTheGame};
    // The player said no when Windows asked whether the tool may run as
    // administrator (see StartElevated).
    case ERROR_CANCELLED:
      return {
          "it runs only as administrator, and Windows was not given permission " +
              system,
          "To start it, allow it when Windows asks, or remove \"Run as administrator\" "
          "from the compatibility settings in the properties of \"" +
              FileName(path) + "\"."};
    default:
      return {SystemErrorText(error, path), restore};
  }
}

// The length of `folder` as Windows counts a current folder's, without the
// backslash at its end.
std::size_t FolderLength(const std::wstring& folder) {
  return folder.size() - (!folder.empty() && folder.back() == L'\\' ? 1 : 0);
}

// A start that Windows cannot make for the length of a path: the program's
// (a game folder deep in others), or the folder's it would run in.
std::optional<FailedStart> PathTooLong(const ToolCommand& command,
                                       const std::wstring& program,
                                       const std::wstring& folder) {
  if (program.size() > kMaxProgramPath) {
    return FailedStart{
        "the path is too long for Windows to start a program from (" +
            std::to_string(program.size()) + " characters, at most " +
            std::to_string(kMaxProgramPath) + ")",
        kMoveTheGame};
  }
  if (FolderLength(folder) > kMaxWorkingFolder) {
    return FailedStart{
        "the path of the folder it runs in, \"" + command.working_directory +
            "\", is too long for Windows to start a program in (" +
            std::to_string(FolderLength(folder)) + " characters, at most " +
            std::to_string(kMaxWorkingFolder) + ")",
        kMoveTheGame};
  }
  return std::nullopt;
}

// What follows the program's name and the blank after it in `line`: the
// tool's arguments, which the shell puts behind the file it starts. The
// name ends where the tool's C runtime ends it (SplitCommandLine): at the
// first blank or tab, or, when it begins with a double quote, at the next.
std::wstring ParametersOf(const std::wstring& line) {
  std::size_t end = 0;
  if (!line.empty() && line.front() == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring::npos ? line.size() : end + 1;
  } else {
    end = line.find_first_of(L" \t");
    if (end == std::wstring::npos) end = line.size();
  }
  if (end < line.size()) ++end;
  return line.substr(end);
}

// Refuses a 32-bit program where the system has no 32-bit part to run it:
// a 64-bit Wine without wine32, whose prefix leaves C:\windows\syswow64
// empty (Wine would start it and run nothing, and the player would never
// learn why), or a Windows whose WoW64 feature was removed. A file that
// cannot be read, or is no 32-bit program, is left to CreateProcessW. A
// system without a 32-bit system folder (GetSystemWow64DirectoryW fails
// with ERROR_CALL_NOT_IMPLEMENTED) is 32-bit itself and runs it.
void RefuseAThirtyTwoBitProgramWithoutWow64(const ToolCommand& command) {
  if (ReadPeMachine(FileStart(command.program, kPeHeaderReadSize)) !=
      PeMachine::kI386)
    return;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring kernel32 =
      std::wstring(folder, length) + L"\\kernel32.dll";
  if (GetFileAttributesW(kernel32.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  throw ToolStartError(
      command,
      "it is a 32-bit program, and this system lacks the 32-bit part that runs "
      "those: there is no kernel32.dll in its 32-bit system folder",
      "Under Wine, install its 32-bit part, wine32 (Debian, Ubuntu: " +
          std::string(kInstallWine32Command) +
          "). On Windows, install its 32-bit support, the WoW64 feature.");
}

// Starts `command`'s tool as administrator through the shell, which asks
// the player's consent first: the same file, arguments, folder and show
// command as the start that Windows refused. Returns as the call does.
DWORD StartElevated(const ToolCommand& command, const std::wstring& program,
                    const std::wstring& folder, const StartCalls& calls) {
  const std::wstring parameters = ParametersOf(ToWide(command.command_line));
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // A failure is the launcher's to explain, so the shell shows no message
  // of its own; and since the launcher ends as soon as the tool is
  // started, the shell finishes its work before the call returns.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = command.window_style;
  const DWORD error = calls.shell_execute(&info);
  if (info.hProcess != nullptr) CloseHandle(info.hProcess);
  return error;
}

}  // namespace

DWORD CreateToolProcess(const wchar_t* program, wchar_t* command_line,
                        const wchar_t* folder, STARTUPINFOW* startup,
                        PROCESS_INFORMATION* process) {
  // Not inheriting handles keeps the launcher's own handles out of the
  // tool; the environment is the launcher's.
  return CreateProcessW(program, command_line, nullptr, nullptr,
                        /*bInheritHandles=*/FALSE, 0, nullptr, folder, startup,
                        process)
             ? ERROR_SUCCESS
             : GetLastError();
}

DWORD ShellExecuteFromSystemFolder(SHELLEXECUTEINFOW* info) {
  // Bound at the call, like the link buttons' ShellExecuteA, so that the
  // exe imports nothing from shell32.dll; the library stays loaded until
  // the launcher ends, which it does once the tool is started. A program
  // file involves no shell extension, so no COM apartment is needed.
  using ShellExecuteExWFunction = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
  const HMODULE shell = LoadFromSystemFolder(L"shell32.dll");
  if (shell == nullptr) return GetLastError();
  const auto shell_execute =
      FindFunction<ShellExecuteExWFunction>(shell, "ShellExecuteExW");
  if (shell_execute == nullptr) return GetLastError();
  if (shell_execute(info)) return ERROR_SUCCESS;
  // The shell gives its reason with each failure; should one come without,
  // the start has failed all the same.
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_CAN_NOT_COMPLETE;
}

void StartProcess(const ToolCommand& command) {
  StartProcess(command, StartCalls());
}

void StartProcess(const ToolCommand& command, const StartCalls& calls) {
  RefuseAThirtyTwoBitProgramWithoutWow64(command);
  // The program is named by its full path, so the system runs the very
  // file the detection found and looks nowhere else; the command line goes
  // to the tool exactly as built. CreateProcessW may write into the line
  // it is given, so it gets a copy of its own.
  const std::wstring program = ToWide(command.program);
  const std::wstring folder = ToWide(command.working_directory);
  if (std::optional<FailedStart> too_long =
          PathTooLong(command, program, folder)) {
    throw ToolStartError(command, std::move(too_long->why),
                         std::move(too_long->remedy));
  }
  std::wstring line = ToWide(command.command_line);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  // SW_SHOWNORMAL: the tool's window at its normal size and place, active.
  startup.wShowWindow = static_cast<WORD>(command.window_style);

  PROCESS_INFORMATION process = {};
  DWORD error = calls.create_process(program.c_str(), line.data(),
                                     folder.empty() ? nullptr : folder.c_str(),
                                     &startup, &process);
  // An engine marked "Run as administrator" in its compatibility settings,
  // a common fix among players, or one whose manifest asks for it: only
  // the shell can start it, after asking the player.
  if (error == kElevationRequired)
    error = StartElevated(command, program, folder, calls);
  if (error != ERROR_SUCCESS) {
    FailedStart failure = Explain(error, command.program);
    throw ToolStartError(command, std::move(failure.why),
                         std::move(failure.remedy));
  }
  // The launcher does not wait for the tool, so it keeps neither handle.
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
}

}  // namespace ashveil
