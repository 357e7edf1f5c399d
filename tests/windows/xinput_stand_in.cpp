// A stand-in for XInput's DLL, put where a test wants it found (the
// system folder of the test's Wine prefix, with a DLL override that makes
// Wine take it for its own; or beside the launcher, where it must never be
// taken). It hands out the controller the test writes into shared memory,
// and notes every load of itself with the file it was loaded from.
#include "tests/windows/xinput_stand_in.h"

namespace {

using ashveil::xinput_stand_in::kMaxLoads;
using ashveil::xinput_stand_in::kSharedMemoryName;
using ashveil::xinput_stand_in::Shared;

Shared* shared = nullptr;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  HANDLE mapping =
      OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kSharedMemoryName);
  if (mapping == nullptr) return TRUE;
  shared = static_cast<Shared*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared)));
  CloseHandle(mapping);
  if (shared == nullptr) return TRUE;
  const LONG load = InterlockedIncrement(&shared->loads) - 1;
  if (load < kMaxLoads) {
    GetModuleFileNameW(self, shared->loaded_from[load], MAX_PATH);
  }
  return TRUE;
}

// Exported by name through xinput_stand_in.def, as XInput's own DLL does.
extern "C" DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state) {
  if (shared == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  InterlockedIncrement(&shared->calls);
  if (slot != 0 || shared->connected == 0 || state == nullptr) {
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  state->dwPacketNumber =
      static_cast<DWORD>(InterlockedIncrement(&shared->connected_reads));
  state->Gamepad = {};
  state->Gamepad.wButtons = static_cast<WORD>(shared->buttons);
  state->Gamepad.sThumbLX = static_cast<SHORT>(shared->thumb_lx);
  state->Gamepad.sThumbLY = static_cast<SHORT>(shared->thumb_ly);
  return ERROR_SUCCESS;
}

extern "C" void WINAPI XInputEnable(BOOL) {}
