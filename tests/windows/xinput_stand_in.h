#ifndef ASHVEIL_TESTS_WINDOWS_XINPUT_STAND_IN_H_
#define ASHVEIL_TESTS_WINDOWS_XINPUT_STAND_IN_H_

// What the stand-in XInput (xinput_stand_in.cpp) and the test that feeds it
// share: one block of named shared memory, made by the test. The test
// writes the controller; the stand-in, loaded into the launcher, hands it
// out and notes where it was loaded from and how often it was asked.
#include <windows.h>
#include <xinput.h>

namespace ashveil::xinput_stand_in {

inline constexpr wchar_t kSharedMemoryName[] = L"Local\\AshveilXInputStandIn";
inline constexpr int kMaxLoads = 8;

struct Shared {
  // Written by the test: whether a controller is in slot 0, and its state.
  volatile LONG connected;
  volatile LONG buttons;  // XINPUT_GAMEPAD_* bits.
  volatile LONG thumb_lx;
  volatile LONG thumb_ly;
  // Written by the stand-in.
  volatile LONG calls;            // XInputGetState, any slot.
  volatile LONG connected_reads;  // XInputGetState of slot 0 while connected.
  volatile LONG loads;
  wchar_t loaded_from[kMaxLoads][MAX_PATH];
};

}  // namespace ashveil::xinput_stand_in

#endif  // ASHVEIL_TESTS_WINDOWS_XINPUT_STAND_IN_H_
