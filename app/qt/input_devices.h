#ifndef ASHVEIL_APP_QT_INPUT_DEVICES_H_
#define ASHVEIL_APP_QT_INPUT_DEVICES_H_

#include <linux/input-event-codes.h>

#include <bitset>
#include <string>
#include <vector>

namespace ashveil {

// The kernel's input devices, as the controller thread watches them: their
// device files in /dev/input, and what makes one a game controller.

// The key codes an input device has, indexed by the kernel's codes
// (linux/input-event-codes.h), as EVIOCGBIT gives them.
using InputKeys = std::bitset<KEY_CNT>;

// Whether an input device with these keys is a game controller or a
// joystick.
bool HasGameControllerButtons(const InputKeys& keys);

// Whether one of the input devices the launcher may read is a game
// controller.
bool AnyGameControllerDevice();

// Every input device file (/dev/input/event*).
std::vector<std::string> EventDeviceFiles();

// What the controller thread sleeps on: its wake-up (an eventfd), the
// folder of input device files (a controller plugged in or out), and the
// device files of the open controllers. Those files are opened here only
// to be woken by them, and emptied: SDL reads its own descriptor of each,
// which the kernel fills alike.
class DeviceSleeper {
 public:
  explicit DeviceSleeper(int wake);
  ~DeviceSleeper();
  DeviceSleeper(const DeviceSleeper&) = delete;
  DeviceSleeper& operator=(const DeviceSleeper&) = delete;

  // Watches `files` as the controllers' device files, instead of those
  // before.
  void WatchDevices(const std::vector<std::string>& files);

  struct Woken {
    bool folder_changed = false;
    // By the wake-up: to stop, or to look at the controllers.
    bool asked = false;
  };

  // Sleeps until something happens.
  Woken Sleep();

 private:
  int wake_;
  int folder_;
  std::vector<int> devices_;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_INPUT_DEVICES_H_
