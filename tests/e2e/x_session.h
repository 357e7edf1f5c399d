#ifndef ASHVEIL_TESTS_E2E_X_SESSION_H_
#define ASHVEIL_TESTS_E2E_X_SESSION_H_

#include <X11/Xlib.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_client.h"

namespace ashveil::e2e {

// How long any wait of these tests may take. It is far beyond what a run
// needs, so that a loaded two-core machine running the tests side by side
// still passes; no test asserts how long anything took.
inline constexpr std::chrono::seconds kDeadline{20};

// Asks `condition` again and again until it holds or `deadline` has passed,
// and says whether it held.
template <typename Condition>
bool PollUntil(Condition condition,
               std::chrono::milliseconds deadline = kDeadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

using x11::Point;
using x11::ScreenRect;

// The parts of WM_NORMAL_HINTS the tests look at.
struct SizeHints {
  bool has_min = false;
  bool has_max = false;
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;
};

// A connection to the test's own X server, seen the way a user and the
// window manager see the launcher: windows found by title and process id,
// clicks and keys sent through XTest, properties read from the server.
class XSession : public x11::XClient {
 public:
  // The client windows of process `pid` that bear `title`: only those on
  // the screen, or also those created and not (yet) shown.
  enum class Shown { kViewable, kAny };
  std::vector<Window> FindWindows(pid_t pid, const std::string& title,
                                  Shown shown = Shown::kViewable);
  // Waits until such a window other than `other_than` is viewable.
  std::optional<Window> WaitForWindow(pid_t pid, const std::string& title,
                                      Window other_than = None);

  bool Viewable(Window window);
  bool Exists(Window window);
  Window TransientFor(Window window);
  SizeHints NormalHints(Window window);
  // An ATOM-list property, as atom names.
  std::vector<std::string> AtomNames(Window window, const char* name);
  // WM_CLASS: the instance name, then the class name.
  std::vector<std::string> WmClass(Window window);

  // Waits until the window manager frames a window of the test's own,
  // which shows that it has finished starting and handles every request.
  bool WaitForWindowManager();

  // For failure messages: how `window` and the frames around it stand on
  // the server ("unmapped in root"), and whether a window manager runs.
  std::string DescribeMapping(Window window);

  // Asks the window manager to focus `window` and waits until it has.
  bool Activate(Window window);
  // Sends the window manager a client message about `window`, as pagers
  // and task bars do (EWMH "root window messages").
  void SendToWindowManager(Window window, const char* message_type,
                           const std::vector<long>& data);

  // Clicks `count` times at `point`, as fast as a double or triple click.
  void Click(Point point, int count = 1);
  // Presses and releases the key of `keysym_name` (e.g. "Return", "a")
  // while holding the keys of `modifiers` (e.g. "Control_L").
  void PressKey(const char* keysym_name,
                const std::vector<const char*>& modifiers = {});
  // Types printable ASCII text on the US keyboard map of Xvfb.
  void Type(const std::string& text);

  // Whether the pixel at `inner` (relative to the window's inner area) is
  // nearly white.
  bool PixelIsLight(Window window, Point inner);

  // The pixels of `rect` (relative to the window's inner area), row by row,
  // as 0xRRGGBB; nothing when the window is gone or the rectangle lies
  // outside it.
  std::optional<std::vector<std::uint32_t>> ReadPixels(Window window,
                                                       ScreenRect rect);

  // The topmost pixel of `window` that is nearly black, waiting until the
  // window has drawn one; in root-window coordinates.
  std::optional<Point> WaitForDarkPixel(Window window);

  // Makes the test the owner of `selection` ("PRIMARY" for the text last
  // selected, "CLIPBOARD" for the text last copied), so that what a program
  // selected or copied before is gone and ReadSelection waits for the next.
  void ClaimSelection(const char* selection);

  // The text that the owner of `selection` hands out as UTF8_STRING, once
  // somebody other than the test owns it.
  std::optional<std::string> ReadSelection(
      const char* selection, std::chrono::milliseconds deadline = kDeadline);

  // The message of Qt's message box `box`, as a player could copy it: a
  // triple click on its text selects it, and the PRIMARY selection then
  // holds it. The click is repeated until `whole` holds of the text read
  // (a triple click taken for a double one selects one word) or the
  // deadline passes. Gives the text last read, or nothing, with `failure`
  // saying why.
  std::optional<std::string> ReadMessageBox(
      Window box, const std::function<bool(const std::string&)>& whole,
      std::string* failure);

  // The message of the launcher's plain message box `box`, the one drawn
  // with Xlib alone where Qt has no platform to show its own with
  // (app/qt/plain_x11_box.h): its property _ASHVEIL_MESSAGE, which must be
  // a UTF8_STRING. Nothing when the box has no such property.
  std::optional<std::string> PlainBoxMessage(Window box);

  // The button of a plain message box: the lowest ink that `box` draws,
  // which must be a dark frame clear of the window's edges, once the box
  // has drawn one; relative to the window's inner area.
  std::optional<ScreenRect> WaitForPlainBoxButton(Window box);

  // Whether `rect` (relative to the window's inner area) holds a nearly
  // black pixel.
  bool HasInk(Window window, ScreenRect rect);

  // The number of the atom `name`, as client messages carry it.
  long AtomFor(const char* name) { return static_cast<long>(AtomOf(name)); }

 private:
  void CollectWindows(Window window, pid_t pid, const std::string& title,
                      Shown shown, std::vector<Window>& found);
  enum class KeyMove { kPress, kRelease };
  void SendKey(unsigned int keycode, KeyMove move);
  // Presses and releases `keycode`, with Shift held where `with` says.
  enum class With { kNothing, kShift };
  void TapKeycode(unsigned int keycode, With with);

  Window selection_claim_ = None;
};

// Owns an X selection ("CLIPBOARD") holding a text, as a program the
// player copied from does, and hands the text to every program that asks
// for it. It answers on a connection and a thread of its own, because the
// asking program (the launcher pasting) waits for the answer while the
// test itself waits for the launcher.
class SelectionServer {
 public:
  SelectionServer(const char* selection, std::string text);
  ~SelectionServer();
  SelectionServer(const SelectionServer&) = delete;
  SelectionServer& operator=(const SelectionServer&) = delete;

  // False when the display could not be opened or the selection not taken.
  bool ok() const { return owned_; }
  // How many requests for the text it has answered.
  int texts_handed_out() const { return texts_handed_out_; }

 private:
  void Serve();
  void Answer(const XSelectionRequestEvent& request);

  Display* display_ = nullptr;
  Window window_ = None;
  Atom selection_ = None;
  std::string text_;
  bool owned_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> texts_handed_out_{0};
  std::thread thread_;
};

}  // namespace ashveil::e2e

#endif  // ASHVEIL_TESTS_E2E_X_SESSION_H_
