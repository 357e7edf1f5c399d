// A DLL that stands for one that someone put into the game folder under
// the name of a library of Windows: the tests copy it beside the launcher
// as shell32.dll, shcore.dll and so on. Loaded, it leaves a mark, an empty
// file beside itself named like it with ".loaded" added
// ("shell32.dll.loaded"), and does nothing else; it exports nothing, so a
// launcher that took it would also fail to find what it wanted in it.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  constexpr wchar_t kMark[] = L".loaded";
  wchar_t path[MAX_PATH + sizeof kMark / sizeof kMark[0]];
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcpyW(path + length, kMark);
  const HANDLE mark =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
  return TRUE;
}
