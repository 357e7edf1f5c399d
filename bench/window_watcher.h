#ifndef ASHVEIL_BENCH_WINDOW_WATCHER_H_
#define ASHVEIL_BENCH_WINDOW_WATCHER_H_

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "bench/clock.h"

namespace ashveil::bench {

struct MappedWindow {
  Window window;
  Nanoseconds mapped_at;  // When the harness read the MapNotify.
};

// Watches the root window of the display for new top-level windows and
// tells when one with a given title is mapped.
//
// Under a reparenting window manager (openbox here) a program's window is
// created as a child of the root, then moved into the manager's frame and
// only then mapped, so its MapNotify never reaches the root. The watcher
// therefore selects StructureNotify and PropertyChange on every window
// created on the root as soon as it hears of it, and counts the moment the
// program's own window is mapped, whatever frame it ends up in. Without a
// window manager the same selection sees the same event.
//
// A mapped window is not yet a painted one: Qt creates its windows without
// a background, so until its first frame arrives the screen shows whatever
// was there. The watcher therefore also puts a DAMAGE object on each window
// and notes when the first drawing reaches it.
class WindowWatcher {
 public:
  // Opens a connection of its own. Throws std::runtime_error without a
  // display.
  WindowWatcher();
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  Display* display() const { return display_; }

  // Forgets every window seen so far, so a run only finds its own.
  void Reset();

  // Handles events until a window titled `title` (WM_NAME or _NET_WM_NAME)
  // that was created since the last Reset is mapped. Gives up at
  // `deadline`, or as soon as `abort_fd` (the program's end, say) becomes
  // readable.
  std::optional<MappedWindow> WaitForMap(const std::string& title,
                                         Nanoseconds deadline, int abort_fd);

  // Handles events until the first drawing has reached `window`, which
  // must have come from WaitForMap. Returns when it arrived.
  std::optional<Nanoseconds> WaitForPaint(Window window, Nanoseconds deadline,
                                          int abort_fd);

  // The window's top-left corner in root coordinates.
  std::optional<std::pair<int, int>> RootPosition(Window window);

  // Asks the window to close the way its title bar's close button would,
  // with WM_DELETE_WINDOW.
  void RequestClose(Window window);

 private:
  struct Tracked {
    bool mapped = false;
    Nanoseconds mapped_at = 0;
    Damage damage = 0;
    Nanoseconds painted_at = 0;  // 0 until the first drawing.
  };

  // Handles events until `done` says so (true), `deadline` passes or
  // `abort_fd` becomes readable (false).
  bool Pump(Nanoseconds deadline, int abort_fd,
            const std::function<bool()>& done);
  void Handle(const XEvent& event, Nanoseconds now);
  void Track(Window window, Nanoseconds now);
  bool HasTitle(Window window);
  std::optional<std::string> Property(Window window, Atom property);

  Display* display_ = nullptr;
  Window root_ = 0;
  Atom wm_name_ = 0;
  Atom net_wm_name_ = 0;
  Atom wm_protocols_ = 0;
  Atom wm_delete_window_ = 0;
  int damage_event_base_ = 0;
  std::map<Window, Tracked> tracked_;
  std::string wanted_title_;
  std::optional<MappedWindow> found_;
};

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_WINDOW_WATCHER_H_
