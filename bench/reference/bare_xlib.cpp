// The floor under every start-up figure: a window made with bare Xlib, with
// no toolkit at all. It maps a window of the launcher's size, paints it
// when asked and ends when the window manager asks it to close.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The launcher's inner size in pixels, 6015 x 3225 twips at 96 dpi. Kept
// as plain numbers so that this program links nothing of the launcher's.
constexpr unsigned kWidth = 401;
constexpr unsigned kHeight = 215;
constexpr char kTitle[] = "Bare Xlib window";

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("bare-xlib: cannot open the display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0,
      BlackPixel(display, screen), WhitePixel(display, screen));

  // A title, the process id and a fixed size, as any well-behaved client
  // sets them; the benchmark finds the window by its title.
  XStoreName(display, window, kTitle);
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = kWidth;
  hints->min_height = hints->max_height = kHeight;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);

  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);

  const GC gc = DefaultGC(display, screen);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XFillRectangle(display, window, gc, 8, 8, 209, 61);
    } else if (event.type == ClientMessage &&
               static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
      break;
    }
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
