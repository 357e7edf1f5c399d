#ifndef ASHVEIL_APP_QT_SDL_CONTROLLER_READER_H_
#define ASHVEIL_APP_QT_SDL_CONTROLLER_READER_H_

#include <atomic>
#include <functional>
#include <thread>

#include "app/game_controller.h"

namespace ashveil {

// Reads the game controllers through SDL2's game controller API, whose
// mapping database gives every controller it knows the same layout, on a
// thread of its own that sleeps until a controller's device file or the
// set of input devices changes. SDL2 is loaded by name once a game
// controller is there; a system without SDL2, or where it does not start,
// leaves the thread to end then, and nothing is ever reported.
class SdlControllerReader {
 public:
  // Called on the reader's thread whenever the buttons change, with every
  // controller's buttons as one. `start_from_held` is set on the first
  // report and whenever a controller came or went: the buttons held then
  // are to be taken as they stand (see
  // ControllerNavigator::StartFromHeldButtons).
  using Report = std::function<void(const ControllerButtons& buttons,
                                    bool start_from_held)>;

  // Starts the thread; a thread that cannot be started means no
  // controller, and no message.
  explicit SdlControllerReader(Report report);
  // Stops the thread and waits for it.
  ~SdlControllerReader();
  SdlControllerReader(const SdlControllerReader&) = delete;
  SdlControllerReader& operator=(const SdlControllerReader&) = delete;

  // Has the reader look at SDL's controllers now, loading SDL2 first if it
  // has not yet. A controller made inside the process (SDL's virtual
  // controller) comes and changes with no device file to wake the thread.
  void Wake();

 private:
  void Run();

  Report report_;
  int wake_ = -1;  // An eventfd; a write wakes the thread.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_SDL_CONTROLLER_READER_H_
