#include "app/qt/plain_x11_box.h"

// Xlib's headers for its types, macros and constants only: the launcher
// does not link libX11, it finds the functions it calls in the library at
// run time, once a box is needed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/qt/library_function.h"

namespace ashveil {

namespace {

// The name the system's libX11 goes by (Debian: libx11-6), one of the
// libraries the archive leaves to every desktop.
constexpr char kX11Library[] = "libX11.so.6";

// Core fonts, which every X server has and which need no font library of
// the client's: the Unicode one of the misc-fixed family first, which
// draws a message beyond Latin-1, and "fixed", which the server itself
// provides (Latin-1), where that one is not installed.
constexpr const char* kFonts[] = {
    "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso10646-1", "fixed"};

// The text is wrapped at this many characters of the font, a width that
// reads easily and keeps the box well inside any screen.
constexpr int kWrapColumns = 72;

// The instance and the class of the window (WM_CLASS), as the launcher's
// own window has them: the desktop entry's StartupWMClass.
constexpr char kWindowClass[] = "ashveil-launcher\0ashveil-launcher";

// The functions of libX11 the box calls.
struct Xlib {
  decltype(&XOpenDisplay) OpenDisplay = nullptr;
  decltype(&XCloseDisplay) CloseDisplay = nullptr;
  decltype(&XSetErrorHandler) SetErrorHandler = nullptr;
  decltype(&XSetIOErrorHandler) SetIOErrorHandler = nullptr;
  decltype(&XInternAtom) InternAtom = nullptr;
  decltype(&XLoadQueryFont) LoadQueryFont = nullptr;
  decltype(&XFreeFont) FreeFont = nullptr;
  decltype(&XTextWidth16) TextWidth16 = nullptr;
  decltype(&XCreateSimpleWindow) CreateSimpleWindow = nullptr;
  decltype(&XDestroyWindow) DestroyWindow = nullptr;
  decltype(&XChangeProperty) ChangeProperty = nullptr;
  decltype(&XSetWMNormalHints) SetWMNormalHints = nullptr;
  decltype(&XSetWMHints) SetWMHints = nullptr;
  decltype(&XSelectInput) SelectInput = nullptr;
  decltype(&XMapWindow) MapWindow = nullptr;
  decltype(&XSync) Sync = nullptr;
  decltype(&XNextEvent) NextEvent = nullptr;
  decltype(&XLookupKeysym) LookupKeysym = nullptr;
  decltype(&XCreateGC) CreateGC = nullptr;
  decltype(&XFreeGC) FreeGC = nullptr;
  decltype(&XDrawString16) DrawString16 = nullptr;
  decltype(&XDrawRectangle) DrawRectangle = nullptr;
};

bool FindFunctions(void* library, Xlib& x) {
  return FindFunction(library, "XOpenDisplay", x.OpenDisplay) &&
         FindFunction(library, "XCloseDisplay", x.CloseDisplay) &&
         FindFunction(library, "XSetErrorHandler", x.SetErrorHandler) &&
         FindFunction(library, "XSetIOErrorHandler", x.SetIOErrorHandler) &&
         FindFunction(library, "XInternAtom", x.InternAtom) &&
         FindFunction(library, "XLoadQueryFont", x.LoadQueryFont) &&
         FindFunction(library, "XFreeFont", x.FreeFont) &&
         FindFunction(library, "XTextWidth16", x.TextWidth16) &&
         FindFunction(library, "XCreateSimpleWindow", x.CreateSimpleWindow) &&
         FindFunction(library, "XDestroyWindow", x.DestroyWindow) &&
         FindFunction(library, "XChangeProperty", x.ChangeProperty) &&
         FindFunction(library, "XSetWMNormalHints", x.SetWMNormalHints) &&
         FindFunction(library, "XSetWMHints", x.SetWMHints) &&
         FindFunction(library, "XSelectInput", x.SelectInput) &&
         FindFunction(library, "XMapWindow", x.MapWindow) &&
         FindFunction(library, "XSync", x.Sync) &&
         FindFunction(library, "XNextEvent", x.NextEvent) &&
         FindFunction(library, "XLookupKeysym", x.LookupKeysym) &&
         FindFunction(library, "XCreateGC", x.CreateGC) &&
         FindFunction(library, "XFreeGC", x.FreeGC) &&
         FindFunction(library, "XDrawString16", x.DrawString16) &&
         FindFunction(library, "XDrawRectangle", x.DrawRectangle);
}

// The code point of the UTF-8 sequence at `at`, which is moved past it.
// A byte that begins no character of UTF-8 (a folder's name in Latin-1,
// say) reads as U+FFFD, alone.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char lead = byte(at);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return U'\uFFFD';
  }
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return U'\uFFFD';
    }
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms and UTF-16's surrogates are no characters.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code < 0xE000) ||
      code > 0x10FFFF) {
    ++at;
    return U'\uFFFD';
  }
  at += length;
  return code;
}

using Line = std::vector<XChar2b>;

// `text` as the characters of `font`, one line per paragraph. A character
// beyond the font's is drawn as U+FFFD where the font has that, and as "?"
// in a Latin-1 one.
std::vector<Line> Paragraphs(const std::string& text, const XFontStruct& font) {
  const char32_t last = font.max_byte1 == 0 ? font.max_char_or_byte2 : 0xFFFF;
  std::vector<Line> paragraphs(1);
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = NextCodePoint(text, at);
    if (code == U'\n') {
      paragraphs.emplace_back();
      continue;
    }
    if (code == U'\t') code = U' ';
    if (code < U' ' || code == 0x7F) continue;
    if (code > last) code = last >= 0xFFFD ? U'\uFFFD' : U'?';
    paragraphs.back().push_back({static_cast<unsigned char>(code >> 8),
                                 static_cast<unsigned char>(code & 0xFF)});
  }
  while (paragraphs.size() > 1 && paragraphs.back().empty())
    paragraphs.pop_back();
  return paragraphs;
}

bool IsSpace(const XChar2b& c) { return c.byte1 == 0 && c.byte2 == ' '; }

// The paragraphs broken into lines no wider than `width` pixels: after the
// last blank that fits, or inside a word (a long path) that fills a line
// alone.
std::vector<Line> Wrap(const Xlib& x, XFontStruct* font,
                       const std::vector<Line>& paragraphs, int width) {
  std::vector<Line> lines;
  for (const Line& paragraph : paragraphs) {
    std::size_t begin = 0;
    do {
      std::size_t end = begin;
      std::optional<std::size_t> blank;
      int used = 0;
      while (end < paragraph.size()) {
        const int advance = x.TextWidth16(font, &paragraph[end], 1);
        if (IsSpace(paragraph[end])) blank = end;
        if (used + advance > width && end > begin) break;
        used += advance;
        ++end;
      }
      if (end < paragraph.size() && blank && *blank > begin) end = *blank;
      lines.emplace_back(paragraph.begin() + begin, paragraph.begin() + end);
      begin = end;
      if (begin < paragraph.size() && IsSpace(paragraph[begin])) ++begin;
    } while (begin < paragraph.size());
  }
  return lines;
}

// Whether the server refused a request of the box's. Xlib's default
// handler would print the error and end the launcher; the box gives up
// instead, told by this flag, which its handler, a plain function, sets.
bool refused = false;

int NoteRefusal(Display* /*display*/, XErrorEvent* /*event*/) {
  refused = true;
  return 0;
}

// A display that goes away under the box leaves nothing to show the
// message on. Xlib ends the program after this handler in any case; it
// ends it as the launcher's failed start ends, with status 1 and nothing
// of the half-started toolkit run on the way out.
[[noreturn]] int EndWithTheDisplay(Display* /*display*/) {
  _exit(EXIT_FAILURE);
}

struct Rect {
  int x;
  int y;
  int width;
  int height;

  bool Holds(int at_x, int at_y) const {
    return at_x >= x && at_x < x + width && at_y >= y && at_y < y + height;
  }
};

constexpr XChar2b kOk[] = {{0, 'O'}, {0, 'K'}};

// What the box holds on the server, given back in the reverse order, and
// where it draws what.
struct Box {
  explicit Box(const Xlib& xlib) : x(xlib) {}
  ~Box() {
    if (gc != nullptr) x.FreeGC(display, gc);
    if (window != None) x.DestroyWindow(display, window);
    if (font != nullptr) x.FreeFont(display, font);
    if (display != nullptr) x.CloseDisplay(display);
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  const Xlib& x;
  Display* display = nullptr;
  XFontStruct* font = nullptr;
  Window window = None;
  GC gc = nullptr;

  std::vector<Line> lines;
  int margin = 0;
  int line_height = 0;
  Rect button = {};
  // The window on the screen.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

int WidthOf(const Box& box, const XChar2b* text, std::size_t length) {
  return box.x.TextWidth16(box.font, text, static_cast<int>(length));
}

// Lays the box out in the measures of its font: a margin and the gap
// above the button a line high, the button two lines high.
void LayOut(Box& box, const std::string& text, int screen_width,
            int screen_height) {
  const int column = std::max<int>(box.font->max_bounds.width, 1);
  box.line_height = box.font->ascent + box.font->descent;
  box.margin = box.line_height;
  const int wrap = std::max(
      column,
      std::min(kWrapColumns * column, screen_width * 3 / 4 - 2 * box.margin));
  box.lines = Wrap(box.x, box.font, Paragraphs(text, *box.font), wrap);
  int text_width = 0;
  for (const Line& line : box.lines) {
    text_width = std::max(text_width, WidthOf(box, line.data(), line.size()));
  }
  const int button_width =
      std::max(WidthOf(box, kOk, 2) + 2 * box.line_height, 5 * box.line_height);
  const int button_height = 2 * box.line_height;
  box.width = std::max(text_width, button_width) + 2 * box.margin;
  box.height = box.margin +
               static_cast<int>(box.lines.size()) * box.line_height +
               box.margin + button_height + box.margin;
  // At the right, below the text, as in the launcher's other message
  // boxes.
  box.button = {box.width - box.margin - button_width,
                box.height - box.margin - button_height, button_width,
                button_height};
  box.left = std::max(0, (screen_width - box.width) / 2);
  box.top = std::max(0, (screen_height - box.height) / 2);
}

void Draw(const Box& box) {
  int baseline = box.margin + box.font->ascent;
  for (const Line& line : box.lines) {
    box.x.DrawString16(box.display, box.window, box.gc, box.margin, baseline,
                       line.data(), static_cast<int>(line.size()));
    baseline += box.line_height;
  }
  // A frame two pixels wide: the button is the default one, which Enter
  // presses.
  const Rect& b = box.button;
  box.x.DrawRectangle(box.display, box.window, box.gc, b.x, b.y,
                      static_cast<unsigned>(b.width - 1),
                      static_cast<unsigned>(b.height - 1));
  box.x.DrawRectangle(box.display, box.window, box.gc, b.x + 1, b.y + 1,
                      static_cast<unsigned>(b.width - 3),
                      static_cast<unsigned>(b.height - 3));
  box.x.DrawString16(box.display, box.window, box.gc,
                     b.x + (b.width - WidthOf(box, kOk, 2)) / 2,
                     b.y + (b.height - box.line_height) / 2 + box.font->ascent,
                     kOk, 2);
}

void SetProperty(const Box& box, Atom property, Atom type,
                 const std::string& bytes) {
  box.x.ChangeProperty(box.display, box.window, property, type, 8,
                       PropModeReplace,
                       reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size()));
}

void SetProperty(const Box& box, Atom property, Atom type, long value) {
  box.x.ChangeProperty(box.display, box.window, property, type, 32,
                       PropModeReplace,
                       reinterpret_cast<const unsigned char*>(&value), 1);
}

// What the window manager, a task bar and a test read of the window: its
// title, class, process and kind, the text it shows, and that it is to be
// placed centred, at its one size, and asked to close rather than killed.
void SetProperties(const Box& box, const std::string& text,
                   Atom delete_window) {
  const auto atom = [&](const char* name) {
    return box.x.InternAtom(box.display, name, False);
  };
  const Atom utf8 = atom("UTF8_STRING");
  const std::string title(kForm1.title);
  SetProperty(box, XA_WM_NAME, XA_STRING, title);
  SetProperty(box, atom("_NET_WM_NAME"), utf8, title);
  SetProperty(box, XA_WM_CLASS, XA_STRING,
              std::string(kWindowClass, sizeof kWindowClass));
  SetProperty(box, atom("_ASHVEIL_MESSAGE"), utf8, text);
  // _NET_WM_PID goes with the machine it counts on (EWMH).
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    SetProperty(box, XA_WM_CLIENT_MACHINE, XA_STRING, std::string(host));
  }
  SetProperty(box, atom("_NET_WM_PID"), XA_CARDINAL,
              static_cast<long>(getpid()));
  SetProperty(box, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM,
              static_cast<long>(atom("_NET_WM_WINDOW_TYPE_DIALOG")));
  SetProperty(box, atom("WM_PROTOCOLS"), XA_ATOM,
              static_cast<long>(delete_window));

  // A position of the user's own, which window managers keep, and
  // centre gravity: the frame goes round the window with its centre
  // where the box's is, in the middle of the screen.
  XSizeHints size = {};
  size.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
  size.x = box.left;
  size.y = box.top;
  size.width = size.min_width = size.max_width = box.width;
  size.height = size.min_height = size.max_height = box.height;
  size.win_gravity = CenterGravity;
  box.x.SetWMNormalHints(box.display, box.window, &size);
  XWMHints hints = {};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  box.x.SetWMHints(box.display, box.window, &hints);
}

// Runs the box until the player is done with it.
void Run(const Box& box, Atom protocols, Atom delete_window) {
  bool pressed_on_button = false;
  for (;;) {
    XEvent event;
    box.x.NextEvent(box.display, &event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) Draw(box);
        break;
      case KeyPress:
        switch (box.x.LookupKeysym(&event.xkey, 0)) {
          case XK_Return:
          case XK_KP_Enter:
          case XK_space:
          case XK_Escape:
            return;
        }
        break;
      // A click is a press and a release on the button, as on any
      // button: a press that slips off it clicks nothing.
      case ButtonPress:
        pressed_on_button = event.xbutton.button == Button1 &&
                            box.button.Holds(event.xbutton.x, event.xbutton.y);
        break;
      case ButtonRelease:
        if (pressed_on_button && event.xbutton.button == Button1 &&
            box.button.Holds(event.xbutton.x, event.xbutton.y)) {
          return;
        }
        pressed_on_button = false;
        break;
      case ClientMessage:
        if (event.xclient.message_type == protocols &&
            event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
          return;
        }
        break;
    }
  }
}

void ShowWith(const Xlib& x, const std::string& text) {
  Box box(x);
  box.display = x.OpenDisplay(nullptr);
  if (box.display == nullptr) return;
  for (const char* name : kFonts) {
    box.font = x.LoadQueryFont(box.display, name);
    if (box.font != nullptr) break;
  }
  if (box.font == nullptr) return;

  Display* const display = box.display;
  const int screen = DefaultScreen(display);
  LayOut(box, text, DisplayWidth(display, screen),
         DisplayHeight(display, screen));
  box.window = x.CreateSimpleWindow(
      display, RootWindow(display, screen), box.left, box.top,
      static_cast<unsigned>(box.width), static_cast<unsigned>(box.height), 0,
      BlackPixel(display, screen), WhitePixel(display, screen));
  XGCValues values = {};
  values.foreground = BlackPixel(display, screen);
  values.background = WhitePixel(display, screen);
  values.font = box.font->fid;
  box.gc = x.CreateGC(display, box.window, GCForeground | GCBackground | GCFont,
                      &values);
  const Atom protocols = x.InternAtom(display, "WM_PROTOCOLS", False);
  const Atom delete_window = x.InternAtom(display, "WM_DELETE_WINDOW", False);
  SetProperties(box, text, delete_window);
  x.SelectInput(
      display, box.window,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask);
  x.MapWindow(display, box.window);
  // A box the server refused to make would never be drawn, and the
  // launcher would wait on it for ever.
  x.Sync(display, False);
  if (refused) return;
  Run(box, protocols, delete_window);
}

}  // namespace

void ShowPlainX11Box(const std::string& text) {
  void* library = dlopen(kX11Library, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  Xlib x;
  if (FindFunctions(library, x)) {
    refused = false;
    const XErrorHandler error_handler = x.SetErrorHandler(NoteRefusal);
    const XIOErrorHandler io_error_handler =
        x.SetIOErrorHandler(EndWithTheDisplay);
    ShowWith(x, text);
    x.SetIOErrorHandler(io_error_handler);
    x.SetErrorHandler(error_handler);
  }
  dlclose(library);
}

}  // namespace ashveil
