#include "app/win32/xinput_reader.h"

#include <algorithm>

#include "base/system_library_win32.h"

namespace ashveil {

namespace {

// Asking XInput about a slot with no controller is slow (it looks for new
// devices each time), so the free slots are asked at every 60th reading
// only, about once a second.
constexpr int kReadingsBetweenProbes = 60;

PadState PadStateOf(const XINPUT_GAMEPAD& gamepad) {
  const auto held = [&](WORD button) {
    return (gamepad.wButtons & button) != 0;
  };
  PadState pad;
  pad.dpad_up = held(XINPUT_GAMEPAD_DPAD_UP);
  pad.dpad_down = held(XINPUT_GAMEPAD_DPAD_DOWN);
  pad.dpad_left = held(XINPUT_GAMEPAD_DPAD_LEFT);
  pad.dpad_right = held(XINPUT_GAMEPAD_DPAD_RIGHT);
  pad.south = held(XINPUT_GAMEPAD_A);
  pad.stick_x = gamepad.sThumbLX;
  // XInput counts up as positive; the window counts down.
  pad.stick_y = std::min(32767, -static_cast<int>(gamepad.sThumbLY));
  return pad;
}

}  // namespace

bool XInputReader::Available() {
  if (!loaded_) {
    loaded_ = true;
    // xinput1_4.dll comes with Windows 8 and later; xinput9_1_0.dll is the
    // older one that every Windows since Vista has.
    HMODULE xinput = LoadFromSystemFolder(L"xinput1_4.dll");
    if (xinput == nullptr) xinput = LoadFromSystemFolder(L"xinput9_1_0.dll");
    // Kept loaded for the rest of the run.
    get_state_ = FindFunction<GetStateFunction>(xinput, "XInputGetState");
  }
  return get_state_ != nullptr;
}

XInputReader::Reading XInputReader::Read() {
  Reading reading;
  if (!Available()) return reading;
  bool any_connected = false;
  for (const bool connected : connected_) any_connected |= connected;
  const bool probe = !any_connected || until_probe_ <= 0;
  until_probe_ = probe ? kReadingsBetweenProbes : until_probe_ - 1;
  for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
    if (!connected_[slot] && !probe) continue;
    XINPUT_STATE state = {};
    const bool connected = get_state_(slot, &state) == ERROR_SUCCESS;
    reading.controllers_changed |= connected != connected_[slot];
    connected_[slot] = connected;
    if (!connected) continue;
    reading.any_connected = true;
    reading.buttons =
        Combined(reading.buttons, ButtonsOf(PadStateOf(state.Gamepad)));
  }
  return reading;
}

}  // namespace ashveil
