// A stand-in for the game engine and the map editor on Windows. The tests
// install it as distr\eduke32.exe and distr\mapster32.exe to see exactly
// what a started tool receives.
//
// It writes what it was handed to the file named by ASHVEIL_STAND_IN_RECORD:
// the command line as the system gives it (GetCommandLineW), the argv that
// the C runtime parsed from it, the argv that CommandLineToArgvW parses from
// it, its working directory, its application folder, how it was asked to
// show its window, and whether the inheritable handle whose value is in
// ASHVEIL_STAND_IN_PROBE_HANDLE (an event named ASHVEIL_STAND_IN_PROBE_NAME)
// reached it. One line per field, UTF-8; the
// record appears in one rename, so a reader never sees half of it.
// A file stand_in_record.txt beside the stand-in, if there is one, names
// the record file instead (UTF-8, one line): a decoy in another folder
// then records apart from the real tool.
// ASHVEIL_STAND_IN_HOLD_EVENT names an event it then waits for (two minutes
// at most), so a test can see that it outlives the launcher.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/text_conversion.h"
#include "tests/stand_in/record.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[512];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 512);
  return length > 0 && length < 512 ? std::wstring(buffer, length)
                                    : std::wstring();
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  using ashveil::ToUtf8;
  ashveil::stand_in::RecordWriter record;
  record.Add("command_line", ToUtf8(GetCommandLineW()));

  wchar_t folder[MAX_PATH * 4];
  const DWORD folder_length = GetCurrentDirectoryW(MAX_PATH * 4, folder);
  record.Add("cwd", ToUtf8(std::wstring(folder, folder_length)));
  try {
    record.Add("application_folder", ashveil::ApplicationFolder());
  } catch (...) {
    record.Add("application_folder", "?");
  }
  record.Add("pid", std::to_string(GetCurrentProcessId()));

  std::vector<std::string> runtime_argv;
  for (int i = 0; i < argc; ++i) runtime_argv.push_back(ToUtf8(argv[i]));
  record.AddList("argv", runtime_argv);
  int shell_argc = 0;
  wchar_t** shell_argv = CommandLineToArgvW(GetCommandLineW(), &shell_argc);
  std::vector<std::string> shell_arguments;
  for (int i = 0; shell_argv != nullptr && i < shell_argc; ++i) {
    shell_arguments.push_back(ToUtf8(shell_argv[i]));
  }
  LocalFree(shell_argv);
  record.AddList("shell_argv", shell_arguments);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  record.Add("uses_show_window",
             (startup.dwFlags & STARTF_USESHOWWINDOW) ? "yes" : "no");
  record.Add("show_window", std::to_string(startup.wShowWindow));

  // The handle value means something here only if the very object behind
  // it came along: it is compared with the object opened by its name.
  const std::wstring probe = Environment(L"ASHVEIL_STAND_IN_PROBE_HANDLE");
  const std::wstring probe_name = Environment(L"ASHVEIL_STAND_IN_PROBE_NAME");
  if (!probe.empty() && !probe_name.empty()) {
    const HANDLE handle = reinterpret_cast<HANDLE>(
        static_cast<INT_PTR>(std::wcstoll(probe.c_str(), nullptr, 10)));
    const HANDLE named = OpenEventW(SYNCHRONIZE, FALSE, probe_name.c_str());
    // CompareObjectHandles lives in kernelbase.dll, which MinGW's import
    // libraries do not cover; it is looked up where it lives.
    using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
    const auto compare =
        reinterpret_cast<Compare>(reinterpret_cast<void*>(GetProcAddress(
            GetModuleHandleW(L"kernelbase.dll"), "CompareObjectHandles")));
    const bool same =
        named != nullptr && compare != nullptr && compare(handle, named);
    if (named != nullptr) CloseHandle(named);
    record.Add("inherited_handle", same ? "yes" : "no");
  }

  std::wstring path = Environment(L"ASHVEIL_STAND_IN_RECORD");
  try {
    const std::wstring own_record =
        ashveil::ToWide(ashveil::ApplicationFolder()) +
        L"\\stand_in_record.txt";
    HANDLE named =
        CreateFileW(own_record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named != INVALID_HANDLE_VALUE) {
      char buffer[1024];
      DWORD read = 0;
      if (ReadFile(named, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        std::string name(buffer, read);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
          name.pop_back();
        }
        path = ashveil::ToWide(name);
      }
      CloseHandle(named);
    }
  } catch (...) {
    // Without its application folder the stand-in records where it is told.
  }
  if (!path.empty()) {
    // A file of this process's own, renamed into place once whole: two
    // stand-ins that run at once never share a half-written file.
    const std::wstring temporary =
        ashveil::ToWide(ashveil::stand_in::TemporaryRecordName(
            ToUtf8(path), GetCurrentProcessId()));
    const std::string text = record.Text();
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      const bool whole =
          WriteFile(file, text.data(), static_cast<DWORD>(text.size()),
                    &written, nullptr) &&
          written == text.size();
      if (CloseHandle(file) && whole) {
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
      }
    }
  }

  const std::wstring hold = Environment(L"ASHVEIL_STAND_IN_HOLD_EVENT");
  if (!hold.empty()) {
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, hold.c_str());
    if (event != nullptr) {
      WaitForSingleObject(event, 120000);
      CloseHandle(event);
    }
  }
  return 0;
}
