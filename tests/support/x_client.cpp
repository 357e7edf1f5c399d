/*
 * Talks to the X server as a client of its own, to look at other programs' windows and to act on
 * them. The constructor opens the display and insists on the XTEST extension; if either is
 * lacking, display_ stays null, and the methods that query or send need it non-null. Properties,
 * geometry and the window tree are read by round trips to the server, closing goes through client
 * messages, and pointer input is faked with XTEST.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>

#include <memory>

namespace ashveil::x11 {

namespace {

// Xlib's default handler ends the process on a protocol error, such as a request for a window that
// has just gone. With this one installed, the process goes on and calls that await a reply report
// failure by their return value.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*event*/) { return 0; }

// Frees what XGetWindowProperty and XQueryTree hand out.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

}  // namespace

XClient::XClient() {
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return;
  // Closes the connection on exec, so that programs started from the test do not inherit it.
  fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major,
                           &minor)) {
    XCloseDisplay(display_);
    display_ = nullptr;
    return;
  }
  root_ = DefaultRootWindow(display_);
}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

int XClient::screen_width() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}

int XClient::screen_height() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

Atom XClient::AtomOf(const char* name) {
  return XInternAtom(display_, name, False);
}

std::optional<std::string> XClient::TextProperty(Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* raw = nullptr;
  // The length counts 32-bit units, so at most 4096 bytes come back and a longer text is cut. An
  // absent property also gives Success, but with a null pointer.
  if (XGetWindowProperty(display_, window, property, 0, 1024, False,
                         AnyPropertyType, &type, &format, &count, &remaining,
                         &raw) != Success ||
      raw == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

std::vector<long> XClient::LongProperty(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* raw = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display_, window, AtomOf(name), 0, 1 << 22, False,
                         AnyPropertyType, &type, &format, &count, &remaining,
                         &raw) != Success) {
    return values;
  }
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  // Xlib hands format-32 items out as longs, whatever their width on the
  // wire.
  if (format == 32 && data != nullptr) {
    const long* items = reinterpret_cast<const long*>(data.get());
    values.assign(items, items + count);
  }
  return values;
}

std::string XClient::Title(Window window) {
  if (const auto title = TextProperty(window, AtomOf("_NET_WM_NAME"))) {
    return *title;
  }
  return TextProperty(window, XA_WM_NAME).value_or(std::string());
}

ScreenRect XClient::InnerArea(Window window) {
  XWindowAttributes attributes = {};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  Window child = None;
  // The attributes hold a position relative to the parent, which may be a window manager's frame,
  // so the window's own corner (0, 0) is translated to root coordinates instead.
  XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::optional<XClient::Family> XClient::FamilyOf(Window window) {
  Window root = None;
  Family family;
  Window* raw_children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, window, &root, &family.parent, &raw_children,
                  &count)) {
    return std::nullopt;
  }
  std::unique_ptr<Window, XFreeDeleter> children(raw_children);
  // Xlib gives a null list for a window without children; the vector then stays empty.
  if (children != nullptr)
    family.children.assign(children.get(), children.get() + count);
  return family;
}

void XClient::SendClientMessage(Window window, const char* message_type,
                                const std::vector<long>& data,
                                Recipient recipient) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf(message_type);
  event.xclient.format = 32;
  // A format 32 message carries five longs: further values are dropped, and unset ones stay 0 from
  // the initialiser.
  for (std::size_t i = 0; i < data.size() && i < 5; ++i) {
    event.xclient.data.l[i] = data[i];
  }
  if (recipient == Recipient::kWindowManager) {
    // Sent to the root with the masks a window manager listens with there; xclient.window still
    // names the window meant.
    XSendEvent(display_, root_, False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // With an empty event mask the server delivers to the client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &event);
  }
  XFlush(display_);
}

void XClient::RequestClose(Window window) {
  SendClientMessage(
      window, "WM_PROTOCOLS",
      {static_cast<long>(AtomOf("WM_DELETE_WINDOW")), CurrentTime},
      Recipient::kWindow);
}

void XClient::MovePointer(Point point) {
  // Screen -1 is the one the pointer is on. The last argument is a delay in milliseconds, and
  // CurrentTime is 0, so there is none.
  XTestFakeMotionEvent(display_, -1, point.x, point.y, CurrentTime);
  XSync(display_, False);
}

void XClient::PressButton() {
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XSync(display_, False);
}

void XClient::ReleaseButton() {
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  // Sends the request without waiting, whereas PressButton returns only after the server has
  // processed its own.
  XFlush(display_);
}

void XClient::Sync() { XSync(display_, False); }

}  // namespace ashveil::x11
