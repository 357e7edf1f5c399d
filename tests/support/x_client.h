#ifndef ASHVEIL_TESTS_SUPPORT_X_CLIENT_H_
#define ASHVEIL_TESTS_SUPPORT_X_CLIENT_H_

// One connection to an X server, seen the way a user and a window manager
// see the programs on it: windows and their properties, messages to a
// window and to the window manager, and the pointer and its button through
// XTest. The end-to-end tests (tests/e2e/x_session.h) and the benchmarks'
// window watcher (bench/window_watcher.h) build on it.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace ashveil::x11 {

struct Point {
  int x;
  int y;
};

// A window's inner area in root-window coordinates.
struct ScreenRect {
  int left;
  int top;
  int width;
  int height;
};

class XClient {
 public:
  // Opens $DISPLAY. The connection is not inherited by programs the client
  // starts. Windows come and go while a client looks at them, so a request
  // about one that has just gone (BadWindow) is expected and ignored;
  // Xlib's default handler would end the process for it.
  XClient();
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // False when the display could not be opened or has no XTest.
  bool ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }
  Window root() const { return root_; }
  int screen_width() const;
  int screen_height() const;

  Atom AtomOf(const char* name);

  // A property of format 8 (a text), whatever its type; nothing when the
  // window has no such property.
  std::optional<std::string> TextProperty(Window window, Atom property);
  // A property of format 32 (CARDINAL, ATOM, WINDOW ...), as numbers.
  std::vector<long> LongProperty(Window window, const char* name);
  // The window's title: _NET_WM_NAME, or WM_NAME where it has none.
  std::string Title(Window window);

  // The window's inner area, its top-left corner in root coordinates.
  ScreenRect InnerArea(Window window);

  // Where `window` stands in the tree: its parent, and its children from
  // the bottom of the stack up. Nothing when the window has gone.
  struct Family {
    Window parent = None;
    std::vector<Window> children;
  };
  std::optional<Family> FamilyOf(Window window);

  // Sends `window` the client message `message_type` with up to five
  // numbers: to the window itself, or with `to_window_manager` to the root
  // window, as pagers and task bars ask the window manager (EWMH "root
  // window messages").
  enum class Recipient { kWindow, kWindowManager };
  void SendClientMessage(Window window, const char* message_type,
                         const std::vector<long>& data, Recipient recipient);
  // Asks the window to close the way its title bar's close button would,
  // with WM_DELETE_WINDOW.
  void RequestClose(Window window);

  // The pointer and its left button, through XTest; each call is sent to
  // the server before it returns.
  void MovePointer(Point point);
  void PressButton();
  void ReleaseButton();

  void Sync();

 private:
  Display* display_ = nullptr;
  Window root_ = None;
};

}  // namespace ashveil::x11

#endif  // ASHVEIL_TESTS_SUPPORT_X_CLIENT_H_
