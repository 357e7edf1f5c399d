#ifndef ASHVEIL_APP_WIN32_XINPUT_READER_H_
#define ASHVEIL_APP_WIN32_XINPUT_READER_H_

#include <windows.h>
#include <xinput.h>

#include <array>

#include "app/game_controller.h"

namespace ashveil {

// Reads the XInput controllers: Xbox controllers, and every controller
// that Steam Input or a compatibility layer hands a Windows program as
// one. XInput is loaded at the first reading, from the system folder only
// (xinput1_4.dll, else xinput9_1_0.dll): the exe imports no XInput, so it
// starts where there is none, and a DLL of that name in the game's folder
// is never loaded.
class XInputReader {
 public:
  struct Reading {
    // Every connected controller as one.
    ControllerButtons buttons;
    // A controller came or went since the reading before.
    bool controllers_changed = false;
    bool any_connected = false;
  };

  // False when the system has no XInput: there is nothing to read, ever.
  bool Available();
  Reading Read();

 private:
  using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

  bool loaded_ = false;
  GetStateFunction get_state_ = nullptr;
  std::array<bool, XUSER_MAX_COUNT> connected_ = {};
  // Readings until the free slots are asked again.
  int until_probe_ = 0;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_XINPUT_READER_H_
