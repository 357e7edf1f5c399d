#include "tests/e2e/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace ashveil::e2e {

namespace {

// Frees what XGetAtomName and XGetWindowProperty hand out.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

}  // namespace

std::vector<std::string> XSession::AtomNames(Window window, const char* name) {
  std::vector<std::string> names;
  for (long atom : LongProperty(window, name)) {
    std::unique_ptr<char, XFreeDeleter> atom_name(
        XGetAtomName(display(), static_cast<Atom>(atom)));
    names.emplace_back(atom_name ? atom_name.get() : "");
  }
  return names;
}

std::vector<std::string> XSession::WmClass(Window window) {
  XClassHint hint = {};
  std::vector<std::string> names;
  if (XGetClassHint(display(), window, &hint)) {
    names.emplace_back(hint.res_name ? hint.res_name : "");
    names.emplace_back(hint.res_class ? hint.res_class : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return names;
}

Window XSession::TransientFor(Window window) {
  Window owner = None;
  if (!XGetTransientForHint(display(), window, &owner)) return None;
  return owner;
}

SizeHints XSession::NormalHints(Window window) {
  XSizeHints hints = {};
  long supplied = 0;
  SizeHints result;
  if (!XGetWMNormalHints(display(), window, &hints, &supplied)) return result;
  result.has_min = (hints.flags & PMinSize) != 0;
  result.has_max = (hints.flags & PMaxSize) != 0;
  result.min_width = hints.min_width;
  result.min_height = hints.min_height;
  result.max_width = hints.max_width;
  result.max_height = hints.max_height;
  return result;
}

bool XSession::Exists(Window window) {
  XWindowAttributes attributes = {};
  return XGetWindowAttributes(display(), window, &attributes) != 0;
}

bool XSession::Viewable(Window window) {
  XWindowAttributes attributes = {};
  return XGetWindowAttributes(display(), window, &attributes) &&
         attributes.map_state == IsViewable;
}

void XSession::CollectWindows(Window window, pid_t pid,
                              const std::string& title, Shown shown,
                              std::vector<Window>& found) {
  const std::vector<long> owner = LongProperty(window, "_NET_WM_PID");
  if (!owner.empty() && owner.front() == pid &&
      (shown == Shown::kAny || Viewable(window)) && Title(window) == title) {
    found.push_back(window);
  }
  if (const std::optional<Family> family = FamilyOf(window)) {
    for (const Window child : family->children) {
      CollectWindows(child, pid, title, shown, found);
    }
  }
}

std::vector<Window> XSession::FindWindows(pid_t pid, const std::string& title,
                                          Shown shown) {
  std::vector<Window> found;
  // The window manager reparents clients into frames, so the launcher's
  // windows are grandchildren of the root; walk the whole tree.
  CollectWindows(root(), pid, title, shown, found);
  return found;
}

std::optional<Window> XSession::WaitForWindow(pid_t pid,
                                              const std::string& title,
                                              Window other_than) {
  std::optional<Window> result;
  PollUntil([&] {
    for (Window window : FindWindows(pid, title)) {
      if (window != other_than) {
        result = window;
        return true;
      }
    }
    return false;
  });
  return result;
}

void XSession::SendToWindowManager(Window window, const char* message_type,
                                   const std::vector<long>& data) {
  SendClientMessage(window, message_type, data, Recipient::kWindowManager);
}

bool XSession::WaitForWindowManager() {
  // openbox claims the screen (_NET_SUPPORTING_WM_CHECK, which
  // with-display waits for) a moment before it has finished starting. A
  // map request that reaches it in that moment is read into its queue and
  // left there while openbox sleeps until more input comes; the window
  // stays unmapped in the root, with no WM_STATE. A window mapped at once
  // after the claim waits like that every time (openbox's debug log shows
  // it managed only when the next request wakes openbox up); the
  // launcher's window, mapped a little later, waited so now and then on a
  // loaded machine, where openbox's start takes longer, and nothing woke
  // openbox before the test's deadline. So the test maps windows of its
  // own, a fresh one each second, until openbox has framed one: each new
  // request wakes it, and once it has framed one it is past its start.
  return PollUntil([&] {
    const Window probe =
        XCreateSimpleWindow(display(), root(), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display(), probe);
    XFlush(display());
    const bool framed = PollUntil(
        [&] {
          const std::optional<Family> family = FamilyOf(probe);
          return family && family->parent != root() && Viewable(probe);
        },
        std::chrono::seconds(1));
    XDestroyWindow(display(), probe);
    XSync(display(), False);
    return framed;
  });
}

std::string XSession::DescribeMapping(Window window) {
  static const char* const kStates[] = {"unmapped", "unviewable", "viewable"};
  std::string text;
  for (Window at = window; at != None && at != root();) {
    XWindowAttributes attributes = {};
    if (!XGetWindowAttributes(display(), at, &attributes)) {
      text += "gone";
      break;
    }
    text += std::string(kStates[attributes.map_state]) + " in ";
    const std::optional<Family> family = FamilyOf(at);
    if (!family) break;
    at = family->parent;
  }
  text += "root; WM_STATE " +
          std::to_string(LongProperty(window, "WM_STATE").empty()
                             ? -1
                             : LongProperty(window, "WM_STATE").front());
  const std::vector<long> check =
      LongProperty(root(), "_NET_SUPPORTING_WM_CHECK");
  text += check.empty() ? "; no window manager has claimed the screen"
          : Exists(static_cast<Window>(check.front()))
              ? "; a window manager runs"
              : "; the window manager has gone";
  return text;
}

bool XSession::Activate(Window window) {
  auto active = [&] {
    const std::vector<long> value = LongProperty(root(), "_NET_ACTIVE_WINDOW");
    return !value.empty() && static_cast<Window>(value.front()) == window;
  };
  if (active()) return true;
  // Source indication 2 marks the request as the user's own (a pager's),
  // which no focus-stealing rule refuses.
  SendToWindowManager(window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
  return PollUntil(active);
}

void XSession::Click(Point point, int count) {
  XTestFakeMotionEvent(display(), -1, point.x, point.y, CurrentTime);
  for (int i = 0; i < count; ++i) {
    // The server holds the first press of a double or triple click back
    // for longer than any double-click interval, so that no click before
    // it counts towards it.
    const unsigned long hold_back = (i == 0 && count > 1) ? 600 : CurrentTime;
    XTestFakeButtonEvent(display(), Button1, True, hold_back);
    XTestFakeButtonEvent(display(), Button1, False, CurrentTime);
  }
  XSync(display(), False);
}

void XSession::SendKey(unsigned int keycode, KeyMove move) {
  XTestFakeKeyEvent(display(), keycode, move == KeyMove::kPress ? True : False,
                    CurrentTime);
  XSync(display(), False);
  // Qt follows the modifiers through the XKB state notifications, which
  // reach it apart from the key events; keys sent back to back can
  // overtake them and arrive without their Control or Shift. A pause the
  // length of xdotool's default between keys keeps them in step.
  std::this_thread::sleep_for(std::chrono::milliseconds(12));
}

void XSession::TapKeycode(unsigned int keycode, With with) {
  const unsigned int shift = XKeysymToKeycode(display(), XK_Shift_L);
  if (with == With::kShift) SendKey(shift, KeyMove::kPress);
  SendKey(keycode, KeyMove::kPress);
  SendKey(keycode, KeyMove::kRelease);
  if (with == With::kShift) SendKey(shift, KeyMove::kRelease);
}

void XSession::PressKey(const char* keysym_name,
                        const std::vector<const char*>& modifiers) {
  std::vector<unsigned int> held;
  for (const char* modifier : modifiers) {
    held.push_back(XKeysymToKeycode(display(), XStringToKeysym(modifier)));
    SendKey(held.back(), KeyMove::kPress);
  }
  TapKeycode(XKeysymToKeycode(display(), XStringToKeysym(keysym_name)),
             With::kNothing);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    SendKey(*it, KeyMove::kRelease);
  }
}

void XSession::Type(const std::string& text) {
  for (const char c : text) {
    // Printable ASCII characters are their own keysyms.
    const KeySym keysym = static_cast<unsigned char>(c);
    const KeyCode keycode = XKeysymToKeycode(display(), keysym);
    const bool shifted = XkbKeycodeToKeysym(display(), keycode, 0, 0) != keysym;
    TapKeycode(keycode, shifted ? With::kShift : With::kNothing);
  }
}

namespace {

// One channel of an image's pixel, scaled to 0 to 255.
unsigned long Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    pixel >>= 1;
  }
  return (pixel & mask) * 255 / mask;
}

}  // namespace

bool XSession::PixelIsLight(Window window, Point inner) {
  const std::optional<std::vector<std::uint32_t>> pixel =
      ReadPixels(window, {inner.x, inner.y, 1, 1});
  if (!pixel) return false;
  const std::uint32_t rgb = pixel->front();
  return (rgb >> 16 & 0xFF) > 192 && (rgb >> 8 & 0xFF) > 192 &&
         (rgb & 0xFF) > 192;
}

std::optional<std::vector<std::uint32_t>> XSession::ReadPixels(
    Window window, ScreenRect rect) {
  if (rect.width <= 0 || rect.height <= 0) return std::nullopt;
  XImage* image =
      XGetImage(display(), window, rect.left, rect.top,
                static_cast<unsigned int>(rect.width),
                static_cast<unsigned int>(rect.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(rect.width) * rect.height);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.push_back(
          static_cast<std::uint32_t>(Channel(pixel, image->red_mask) << 16 |
                                     Channel(pixel, image->green_mask) << 8 |
                                     Channel(pixel, image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return pixels;
}

std::optional<Point> XSession::WaitForDarkPixel(Window window) {
  std::optional<Point> found;
  PollUntil([&] {
    const ScreenRect area = InnerArea(window);
    if (area.width <= 0 || area.height <= 0) return false;
    XImage* image = XGetImage(display(), window, 0, 0, area.width, area.height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      if (mask == 0) return 0ul;
      while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
      }
      return (pixel & mask) * 255 / mask;
    };
    for (int y = 0; y < area.height && !found; ++y) {
      for (int x = 0; x < area.width && !found; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        if (channel(pixel, image->red_mask) < 64 &&
            channel(pixel, image->green_mask) < 64 &&
            channel(pixel, image->blue_mask) < 64) {
          found = Point{area.left + x, area.top + y};
        }
      }
    }
    XDestroyImage(image);
    return found.has_value();
  });
  return found;
}

void XSession::ClaimSelection(const char* selection) {
  if (selection_claim_ == None) {
    selection_claim_ =
        XCreateSimpleWindow(display(), root(), 0, 0, 1, 1, 0, 0, 0);
  }
  XSetSelectionOwner(display(), AtomOf(selection), selection_claim_,
                     CurrentTime);
  XSync(display(), False);
}

std::optional<std::string> XSession::ReadSelection(
    const char* selection, std::chrono::milliseconds deadline) {
  const Window requestor =
      XCreateSimpleWindow(display(), root(), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection_atom = AtomOf(selection);
  const Atom utf8 = AtomOf("UTF8_STRING");
  const Atom target_property = AtomOf("ASHVEIL_E2E_SELECTION");
  std::optional<std::string> text;
  PollUntil(
      [&] {
        // The test answers no requests for its own claim, so it waits for
        // another owner before asking.
        const Window owner = XGetSelectionOwner(display(), selection_atom);
        if (owner == None || owner == selection_claim_) return false;
        XConvertSelection(display(), selection_atom, utf8, target_property,
                          requestor, CurrentTime);
        XFlush(display());
        // The server answers at once when nobody owns the selection, the owner
        // soon after when somebody does. Either way a SelectionNotify comes.
        XEvent event = {};
        const bool answered = PollUntil(
            [&] {
              return XCheckTypedWindowEvent(display(), requestor,
                                            SelectionNotify, &event) == True;
            },
            std::chrono::seconds(2));
        if (!answered || event.xselection.property == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* raw = nullptr;
        if (XGetWindowProperty(display(), requestor, target_property, 0,
                               1 << 20, True, AnyPropertyType, &type, &format,
                               &count, &remaining, &raw) != Success ||
            raw == nullptr) {
          return false;
        }
        std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
        text = std::string(reinterpret_cast<const char*>(data.get()), count);
        return true;
      },
      deadline);
  XDestroyWindow(display(), requestor);
  XFlush(display());
  return text;
}

std::optional<std::string> XSession::ReadMessageBox(
    Window box, const std::function<bool(const std::string&)>& whole,
    std::string* failure) {
  // The box's message is a label whose text the mouse can select (Qt's
  // Fusion style makes it so), and its text is the topmost dark ink in the
  // box: the icon beside it is red and white, and the button is below it.
  //
  // Qt maps the box before it has painted it, and its windows have no
  // background of their own, so until the first paint the box shows black
  // or whatever lay beneath it. On a loaded machine the ink was looked for
  // in that moment and found in the box's top-left corner, where a click
  // selects nothing. The ink is looked for once the box has painted its
  // light background there, and only once: the text it selects turns white
  // on the highlight, and a second look would find no ink at all.
  if (!PollUntil([&] { return PixelIsLight(box, {1, 1}); })) {
    *failure = "the message box was never drawn";
    return std::nullopt;
  }
  const std::optional<Point> ink = WaitForDarkPixel(box);
  if (!ink) {
    *failure = "the message box shows no text";
    return std::nullopt;
  }
  std::optional<std::string> text;
  PollUntil([&] {
    ClaimSelection("PRIMARY");
    Click(*ink, 3);
    text = ReadSelection("PRIMARY", std::chrono::seconds(2));
    return text && whole(*text);
  });
  if (!text) *failure = "the message's text could not be selected";
  return text;
}

namespace {

bool IsDark(std::uint32_t rgb) {
  return (rgb >> 16 & 0xFF) < 64 && (rgb >> 8 & 0xFF) < 64 && (rgb & 0xFF) < 64;
}

}  // namespace

std::optional<std::string> XSession::PlainBoxMessage(Window box) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display(), box, AtomOf("_ASHVEIL_MESSAGE"), 0, 1 << 20,
                         False, AnyPropertyType, &type, &format, &count,
                         &remaining, &raw) != Success ||
      raw == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (type != AtomOf("UTF8_STRING") || format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

std::optional<ScreenRect> XSession::WaitForPlainBoxButton(Window box) {
  std::optional<ScreenRect> button;
  PollUntil([&] {
    const ScreenRect area = InnerArea(box);
    const std::optional<std::vector<std::uint32_t>> pixels =
        ReadPixels(box, {0, 0, area.width, area.height});
    if (!pixels) return false;
    const auto dark = [&](int x, int y) {
      return IsDark((*pixels)[static_cast<std::size_t>(y) * area.width + x]);
    };
    for (int bottom = area.height - 2; bottom > 0; --bottom) {
      int left = -1, right = -1;
      for (int x = 0; x < area.width; ++x) {
        if (!dark(x, bottom)) continue;
        if (left < 0) left = x;
        right = x;
      }
      if (left < 0) continue;
      // Only the lowest ink is looked at: it is the frame's bottom edge,
      // or the box has not drawn its button (yet).
      int top = bottom;
      while (top > 0 && dark(left, top - 1)) --top;
      bool framed =
          left > 0 && right < area.width - 1 && top > 0 && top < bottom;
      for (int x = left; x <= right && framed; ++x) framed = dark(x, top);
      for (int y = top; y <= bottom && framed; ++y) framed = dark(right, y);
      if (framed)
        button = ScreenRect{left, top, right - left + 1, bottom - top + 1};
      return framed;
    }
    return false;
  });
  return button;
}

bool XSession::HasInk(Window window, ScreenRect rect) {
  const std::optional<std::vector<std::uint32_t>> pixels =
      ReadPixels(window, rect);
  return pixels && std::any_of(pixels->begin(), pixels->end(), IsDark);
}

SelectionServer::SelectionServer(const char* selection, std::string text)
    : text_(std::move(text)) {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1,
                                1, 0, 0, 0);
  selection_ = XInternAtom(display_, selection, False);
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  owned_ = XGetSelectionOwner(display_, selection_) == window_;
  // From here on only the serving thread uses the connection, so Xlib
  // needs no locking (XInitThreads) for it.
  thread_ = std::thread([this] { Serve(); });
}

SelectionServer::~SelectionServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_ != nullptr) XCloseDisplay(display_);
}

void SelectionServer::Serve() {
  while (!stop_) {
    while (XPending(display_) > 0) {
      XEvent event = {};
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) Answer(event.xselectionrequest);
    }
    pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, 20);
  }
}

void SelectionServer::Answer(const XSelectionRequestEvent& request) {
  const auto atom = [&](const char* name) {
    return XInternAtom(display_, name, False);
  };
  const Atom targets = atom("TARGETS");
  const Atom text_targets[] = {atom("UTF8_STRING"),
                               atom("text/plain;charset=utf-8"),
                               atom("text/plain"), XA_STRING};
  // An old requestor names no property; the answer then goes into the
  // property named like the target (ICCCM 2.2).
  const Atom property =
      request.property == None ? request.target : request.property;
  bool answered = false;
  if (request.target == targets) {
    std::vector<Atom> offered = {targets};
    offered.insert(offered.end(), std::begin(text_targets),
                   std::end(text_targets));
    XChangeProperty(display_, request.requestor, property, XA_ATOM, 32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()),
                    static_cast<int>(offered.size()));
    answered = true;
  } else if (std::find(std::begin(text_targets), std::end(text_targets),
                       request.target) != std::end(text_targets)) {
    XChangeProperty(display_, request.requestor, property, request.target, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data()),
                    static_cast<int>(text_.size()));
    answered = true;
    ++texts_handed_out_;
  }
  XEvent reply = {};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = answered ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

}  // namespace ashveil::e2e
