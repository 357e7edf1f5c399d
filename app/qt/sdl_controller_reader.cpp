#include "app/qt/sdl_controller_reader.h"

// SDL's header for its types and constants only: the launcher does not
// link SDL2, it finds the functions it calls in the library at run time.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/input_devices.h"
#include "app/qt/library_function.h"

namespace ashveil {

namespace {

// The name the system's SDL2 goes by (Debian: libsdl2-2.0-0).
constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

// The functions of SDL2 the reader calls.
struct Sdl {
  decltype(&SDL_SetHintWithPriority) SetHintWithPriority = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_GameControllerOpen) Open = nullptr;
  decltype(&SDL_GameControllerClose) Close = nullptr;
  decltype(&SDL_GameControllerGetJoystick) Joystick = nullptr;
  decltype(&SDL_JoystickInstanceID) InstanceId = nullptr;
  decltype(&SDL_GameControllerGetButton) Button = nullptr;
  decltype(&SDL_GameControllerGetAxis) Axis = nullptr;
  // SDL 2.24 and later name a controller's device file; with an older
  // SDL every input device file is watched instead.
  decltype(&SDL_GameControllerPath) Path = nullptr;
  // SDL 2.0.16 and later: frees what SDL keeps for the calling thread (its
  // last error text), which it would otherwise leave behind when a thread
  // of someone else's ends.
  decltype(&SDL_TLSCleanup) ThreadCleanup = nullptr;
};

// Loads the system's SDL2; false when there is none, or one without the
// game controller API. Once used, the library stays loaded for the rest of
// the run: SDL and the libraries it brings are not made to be unloaded.
bool Load(Sdl& sdl) {
  void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const bool complete =
      FindFunction(library, "SDL_SetHintWithPriority",
                   sdl.SetHintWithPriority) &&
      FindFunction(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
      FindFunction(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
      FindFunction(library, "SDL_PollEvent", sdl.PollEvent) &&
      FindFunction(library, "SDL_GameControllerOpen", sdl.Open) &&
      FindFunction(library, "SDL_GameControllerClose", sdl.Close) &&
      FindFunction(library, "SDL_GameControllerGetJoystick", sdl.Joystick) &&
      FindFunction(library, "SDL_JoystickInstanceID", sdl.InstanceId) &&
      FindFunction(library, "SDL_GameControllerGetButton", sdl.Button) &&
      FindFunction(library, "SDL_GameControllerGetAxis", sdl.Axis);
  if (!complete) {
    dlclose(library);
    return false;
  }
  FindFunction(library, "SDL_GameControllerPath", sdl.Path);
  FindFunction(library, "SDL_TLSCleanup", sdl.ThreadCleanup);
  return true;
}

// Settings SDL would otherwise take from the environment or its defaults.
// Each is one the reader depends on, so the environment does not get the
// last word (SDL_HINT_OVERRIDE).
void SetHints(const Sdl& sdl) {
  const auto set = [&](const char* name, const char* value) {
    sdl.SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
  };
  // SDL would turn SIGINT and SIGTERM into quit events that nobody reads,
  // and the launcher would no longer end on them.
  set(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Every controller through the kernel's event devices, whose device
  // files the thread sleeps on; SDL's own HID drivers would read other
  // files, on its own schedule.
  set(SDL_HINT_JOYSTICK_HIDAPI, "0");
  // SDL learns of controllers that come and go from the device folder,
  // which the thread watches too. udev's messages would reach SDL with
  // nothing to wake the thread.
  set("SDL_JOYSTICK_DISABLE_UDEV", "1");
  // The south face button by its place, whatever its label says: on
  // Nintendo's layout the button labelled A sits on the east.
  set(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

struct Pad {
  SDL_GameController* controller;
  SDL_JoystickID id;
  PadState state;
};

// The buttons the launcher follows, and where each goes in a pad's state:
// read when a pad is opened, and kept up to date from SDL's events.
constexpr std::pair<SDL_GameControllerButton, bool PadState::*> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, &PadState::dpad_up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, &PadState::dpad_down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, &PadState::dpad_left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, &PadState::dpad_right},
    {SDL_CONTROLLER_BUTTON_A, &PadState::south},
};

PadState Read(const Sdl& sdl, SDL_GameController* controller) {
  PadState pad;
  for (const auto& [button, held] : kButtons) {
    pad.*held = sdl.Button(controller, button) != 0;
  }
  // SDL's axes run as the window's do: down is positive.
  pad.stick_x = sdl.Axis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  pad.stick_y = sdl.Axis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  return pad;
}

// Opens the controller SDL has just found; false when it cannot be opened
// or is open already.
bool OpenPad(const Sdl& sdl, int device_index, std::vector<Pad>& pads) {
  SDL_GameController* controller = sdl.Open(device_index);
  if (controller == nullptr) return false;
  const SDL_JoystickID id = sdl.InstanceId(sdl.Joystick(controller));
  for (const Pad& pad : pads) {
    if (pad.id == id) {
      sdl.Close(controller);  // SDL counts opens; one is kept.
      return false;
    }
  }
  pads.push_back({controller, id, Read(sdl, controller)});
  return true;
}

Pad* Find(std::vector<Pad>& pads, SDL_JoystickID id) {
  for (Pad& pad : pads) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

// Follows one of SDL's events in the pad's state: every press and release
// counts, also when a press and its release come in one go.
void Follow(const SDL_Event& event, std::vector<Pad>& pads) {
  if (event.type == SDL_CONTROLLERBUTTONDOWN ||
      event.type == SDL_CONTROLLERBUTTONUP) {
    Pad* pad = Find(pads, event.cbutton.which);
    if (pad == nullptr) return;
    for (const auto& [button, held] : kButtons) {
      if (event.cbutton.button == button) {
        pad->state.*held = event.cbutton.state == SDL_PRESSED;
      }
    }
  } else if (event.type == SDL_CONTROLLERAXISMOTION) {
    Pad* pad = Find(pads, event.caxis.which);
    if (pad == nullptr) return;
    if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
      pad->state.stick_x = event.caxis.value;
    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
      pad->state.stick_y = event.caxis.value;
    }
  }
}

// SDL's events since the last call: SDL reads its devices, and notices
// those that came or went, as it hands out the first of them. When a
// controller goes, SDL first lets go of every button it held: those
// releases are not the player's, and a button held on a controller that
// is pulled out, or whose battery gives out, clicks nothing. They are left
// out, and the controller goes with its buttons held.
std::vector<SDL_Event> NextEvents(const Sdl& sdl) {
  std::vector<SDL_Event> events;
  SDL_Event event;
  while (sdl.PollEvent(&event) != 0) events.push_back(event);
  std::vector<SDL_JoystickID> gone;
  for (const SDL_Event& e : events) {
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) gone.push_back(e.cdevice.which);
  }
  const auto from_gone = [&](const SDL_Event& e) {
    SDL_JoystickID which = -1;
    if (e.type == SDL_CONTROLLERBUTTONDOWN ||
        e.type == SDL_CONTROLLERBUTTONUP) {
      which = e.cbutton.which;
    } else if (e.type == SDL_CONTROLLERAXISMOTION) {
      which = e.caxis.which;
    } else {
      return false;
    }
    return std::find(gone.begin(), gone.end(), which) != gone.end();
  };
  events.erase(std::remove_if(events.begin(), events.end(), from_gone),
               events.end());
  return events;
}

// Every open controller read as one.
ControllerButtons AllButtons(const std::vector<Pad>& pads) {
  ControllerButtons buttons;
  for (const Pad& pad : pads) {
    buttons = Combined(buttons, ButtonsOf(pad.state));
  }
  return buttons;
}

bool ClosePad(const Sdl& sdl, SDL_JoystickID id, std::vector<Pad>& pads) {
  for (auto pad = pads.begin(); pad != pads.end(); ++pad) {
    if (pad->id != id) continue;
    sdl.Close(pad->controller);
    pads.erase(pad);
    return true;
  }
  return false;
}

// The device files to sleep on: those of the open controllers, or, where
// SDL cannot name them, every input device file the launcher may read.
std::vector<std::string> DeviceFiles(const Sdl& sdl,
                                     const std::vector<Pad>& pads) {
  std::vector<std::string> files;
  if (sdl.Path != nullptr) {
    for (const Pad& pad : pads) {
      const char* path = sdl.Path(pad.controller);
      if (path != nullptr && *path != '\0') files.emplace_back(path);
    }
    return files;
  }
  return EventDeviceFiles();
}

// Reads the controllers until `stop` is set, reporting every change.
void ReadUntilStopped(const Sdl& sdl, DeviceSleeper& sleeper,
                      const std::atomic<bool>& stop,
                      const SdlControllerReader::Report& report) {
  std::vector<Pad> pads;
  ControllerButtons reported;
  report(reported, true);
  bool folder_changed = true;
  while (!stop.load()) {
    bool pads_changed = false;
    for (const SDL_Event& event : NextEvents(sdl)) {
      bool came_or_went = false;
      if (event.type == SDL_CONTROLLERDEVICEADDED) {
        came_or_went = OpenPad(sdl, event.cdevice.which, pads);
      } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        came_or_went = ClosePad(sdl, event.cdevice.which, pads);
      } else {
        Follow(event, pads);
      }
      const ControllerButtons buttons = AllButtons(pads);
      if (came_or_went || buttons != reported) {
        report(buttons, came_or_went);
        reported = buttons;
      }
      pads_changed |= came_or_went;
    }
    if (pads_changed || (folder_changed && sdl.Path == nullptr)) {
      sleeper.WatchDevices(DeviceFiles(sdl, pads));
    }
    folder_changed = sleeper.Sleep().folder_changed;
  }
  sleeper.WatchDevices({});
  for (const Pad& pad : pads) sdl.Close(pad.controller);
  sdl.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace

SdlControllerReader::SdlControllerReader(Report report)
    : report_(std::move(report)),
      wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wake_ < 0) return;
  try {
    thread_ = std::thread(&SdlControllerReader::Run, this);
  } catch (...) {
  }
}

SdlControllerReader::~SdlControllerReader() {
  stop_.store(true);
  Wake();
  if (thread_.joinable()) thread_.join();
  if (wake_ >= 0) close(wake_);
}

void SdlControllerReader::Wake() {
  if (wake_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void SdlControllerReader::Run() {
  // Nothing here may end the launcher: whatever goes wrong leaves it
  // without a controller, as on a system without SDL2.
  try {
    DeviceSleeper sleeper(wake_);
    // SDL2 and the libraries it brings take some 3.5 MiB, so they are
    // loaded only once a controller is there: plugged in at the start, or
    // later, or made inside the process (Wake).
    bool look = AnyGameControllerDevice();
    while (!look) {
      const DeviceSleeper::Woken woken = sleeper.Sleep();
      if (stop_.load()) return;
      look = woken.asked || (woken.folder_changed && AnyGameControllerDevice());
    }
    Sdl sdl;
    if (!Load(sdl)) return;
    SetHints(sdl);
    if (sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      ReadUntilStopped(sdl, sleeper, stop_, report_);
    }
    if (sdl.ThreadCleanup != nullptr) sdl.ThreadCleanup();
  } catch (...) {
  }
}

}  // namespace ashveil
