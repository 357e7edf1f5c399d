#ifndef ASHVEIL_BENCH_WINDOW_WATCHER_H_
#define ASHVEIL_BENCH_WINDOW_WATCHER_H_

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/frame_check.h"
#include "tests/support/x_client.h"

namespace ashveil::bench {

struct MappedWindow {
  Window window;
  Nanoseconds mapped_at;  // When the harness read the MapNotify.
};

// What a window showed from its first drawing until it stood still.
struct DrawnWindow {
  Nanoseconds first_drawing = 0;  // The first DAMAGE event.
  // The earliest drawing after which every read-back equals the settled
  // frame: from here on the player sees the window as it stays.
  Nanoseconds content_drawn = 0;
  Nanoseconds settled_at = 0;  // When the quiet period ended.
  int frames = 0;              // Read-backs taken, one per DAMAGE event.
  int distinct_frames = 0;     // Frames that differed from the one before.
  Nanoseconds slowest_read_back = 0;
  // The settled frame: its pixels, their format (with an empty view) and
  // their hash.
  std::string settled_pixels;
  FrameImage settled_format;
  std::uint64_t settled_hash = 0;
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
// was there, and Wine's first drawing is the background alone. The watcher
// therefore puts a DAMAGE object on each window, and once the program's
// window is known it reads the whole window back (XGetImage) after every
// drawing that reaches it. The last frame before the window has stayed
// unchanged for a quiet period is the settled frame; the content is drawn
// at the earliest drawing after which every frame equals it.
class WindowWatcher {
 public:
  // Opens a connection of its own. Throws std::runtime_error without a
  // display, or when it lacks XTest or DAMAGE.
  WindowWatcher();
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // The watcher's connection, for what it does not do itself: clicks,
  // window positions, close requests.
  x11::XClient& client() { return client_; }

  // Forgets every window seen so far, so a run only finds its own.
  void Reset();

  // Handles events until a window titled `title` (WM_NAME or _NET_WM_NAME)
  // that was created since the last Reset is mapped. Gives up at
  // `deadline`, or as soon as `abort_fd` (the program's end, say) becomes
  // readable.
  std::optional<MappedWindow> WaitForMap(const std::string& title,
                                         Nanoseconds deadline, int abort_fd);

  // Handles events until `window`, which must have come from WaitForMap,
  // has drawn and then stayed unchanged for `quiet`. Nothing if that did
  // not happen by `deadline`, if `abort_fd` became readable, or if a
  // read-back failed (then `failure` says why).
  std::optional<DrawnWindow> WaitForSettled(Window window, Nanoseconds quiet,
                                            Nanoseconds deadline, int abort_fd,
                                            std::string& failure);

  // Moves the pointer to the screen's bottom-right corner, away from where
  // any program's window appears, so that no button shows its hover state
  // because the last run's click left the pointer there.
  void ParkPointer();

 private:
  struct Frame {
    Nanoseconds at;      // When the DAMAGE event behind it was read.
    std::string pixels;  // The whole window, as XGetImage returned it.
  };
  struct Tracked {
    bool mapped = false;
    Nanoseconds mapped_at = 0;
    Damage damage = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    Visual* visual = nullptr;
    // The format of the last read-back, to hash the settled frame by.
    int bits_per_pixel = 0;
    int bytes_per_line = 0;
    // The window's pixels come through shared memory where the server
    // offers it (MIT-SHM): the server then copies them straight into the
    // harness's memory, several times faster than sending them over the
    // connection, and the harness holds the server up for less.
    XImage* shared_image = nullptr;
    XShmSegmentInfo shared_segment = {};
    Nanoseconds painted_at = 0;  // 0 until the first drawing.
    Nanoseconds last_drawing = 0;
    std::vector<Frame> frames;  // Only of the program's window.
    int distinct_frames = 0;
    Nanoseconds slowest_read_back = 0;
    std::string read_back_failure;
  };

  enum class PumpEnd { kDone, kDeadline, kAborted };

  // Handles events until `done` says so, `deadline` passes or `abort_fd`
  // becomes readable.
  PumpEnd Pump(Nanoseconds deadline, int abort_fd,
               const std::function<bool()>& done);
  void Handle(const XEvent& event, Nanoseconds now);
  // The window has the title sought: it is the run's, and from now on it
  // is read back after every drawing.
  void Found(Window window, Tracked& tracked, Nanoseconds now);
  void ReadBack(Window window, Tracked& tracked, Nanoseconds drawn_at);
  // Reads the window into `pixels`; false if it cannot be read.
  bool ReadPixels(Window window, Tracked& tracked, std::string& pixels);
  bool PrepareSharedImage(Tracked& tracked);
  void ReleaseSharedImage(Tracked& tracked);
  void Forget(Window window);
  void Track(Window window, Nanoseconds now);
  bool HasTitle(Window window);

  x11::XClient client_;
  Display* display_ = nullptr;
  Window root_ = 0;
  Atom wm_name_ = 0;
  Atom net_wm_name_ = 0;
  int damage_event_base_ = 0;
  bool shared_memory_ = false;
  std::map<Window, Tracked> tracked_;
  std::string wanted_title_;
  std::optional<MappedWindow> found_;
};

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_WINDOW_WATCHER_H_
