#include "app/win32/launcher_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "app/win32/accessible_object.h"
#include "app/win32/colour_ref.h"
#include "app/win32/focus_mark.h"
#include "app/win32/form_accessibility.h"
#include "app/win32/parameter_line.h"
#include "base/runtime_error.h"
#include "base/text_conversion.h"

namespace ashveil {

namespace {

constexpr wchar_t kWindowClassName[] = L"AshveilLauncherForm1";

// What a player can do when the system refuses a window: little but to
// try again once it has room.
constexpr char kStartAgain[] =
    "Close some other programs, then start the launcher again.";

// A frame of fixed size: a single border, the caption with the icon and the
// system menu, and the close button; no minimise or maximise box, so a
// double click on the title bar does not maximise either.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = 0;

// The one-shot timer that makes the tooltips. A timer's message comes only
// when no other message and no paint is waiting, so the window and every
// control have been painted by then.
constexpr UINT_PTR kToolTipTimerId = kControllerTimerId + 1;

// The system class and styles that realise each kind of control. Every
// control with a tab index takes the focus, the label excepted.
struct ControlClass {
  const wchar_t* class_name;
  DWORD style;
  DWORD ex_style;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPictureBox:
      // A Static of our drawing (see BannerBoxProc). It takes the focus in
      // its turn but reacts to no key.
      return {L"Static", WS_TABSTOP | SS_NOTIFY, 0};
    case ControlKind::kLabel:
      // Left-aligned from the top, wrapped at word boundaries inside its
      // own rectangle, and no access key: "&" would be shown as it is.
      return {L"Static", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kTextBox:
      return {L"Edit", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::kButton:
      // A plain push button: none of them is the default button.
      return {L"Button", WS_TABSTOP | BS_PUSHBUTTON, 0};
  }
  return {L"Static", 0, 0};
}

// A memory device context holding one bitmap, both let go on every path.
class BitmapSource {
 public:
  BitmapSource(HDC target, HBITMAP bitmap)
      : dc_(CreateCompatibleDC(target)),
        previous_(dc_ != nullptr ? SelectObject(dc_, bitmap) : nullptr) {}
  ~BitmapSource() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  BitmapSource(const BitmapSource&) = delete;
  BitmapSource& operator=(const BitmapSource&) = delete;

  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The window's frame at `dpi`, around the form's inner area, centred on
// the work area of the primary monitor.
RECT CentredFrame(int dpi) {
  const PixelRect inner = TwipsToPixels(
      TwipsRect{0, 0, kForm1.inner_width, kForm1.inner_height}, dpi);
  RECT frame = {0, 0, inner.width, inner.height};
  AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle,
                           static_cast<UINT>(dpi));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work_area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
  const int left =
      work_area.left + (work_area.right - work_area.left - width) / 2;
  const int top =
      work_area.top + (work_area.bottom - work_area.top - height) / 2;
  return RECT{left, top, left + width, top + height};
}

// The system's user-interface font at `dpi`, the one message boxes use.
HFONT CreateUserInterfaceFont(int dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics,
                                  &metrics, 0, static_cast<UINT>(dpi))) {
    return nullptr;
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

LauncherWindow::LauncherWindow(HINSTANCE instance, FormSeams seams)
    : instance_(instance),
      form_(*this, seams),
      background_(CreateSolidBrush(ToColorRef(kForm1.background))),
      banner_(instance) {}

LauncherWindow::~LauncherWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void LauncherWindow::Create() {
  // The visual styles of Common Controls 6, which the manifest asks for,
  // come with the library's own classes; registering them here makes sure
  // the Static, Edit and Button of those styles are there.
  INITCOMMONCONTROLSEX common_controls = {sizeof common_controls,
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common_controls);

  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance_;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The title bar, the task bar and the switcher each pick the image of
  // the icon group that suits them. Shared icons belong to the system.
  window_class.hIcon = static_cast<HICON>(LoadImageW(
      instance_, MAKEINTRESOURCEW(kIconResourceId), IMAGE_ICON,
      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(
      instance_, MAKEINTRESOURCEW(kIconResourceId), IMAGE_ICON,
      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  window_class.lpszClassName = kWindowClassName;
  if (RegisterClassExW(&window_class) == 0) {
    throw RuntimeError("Could not create the launcher's window",
                       SystemErrorText(GetLastError()), kStartAgain);
  }

  // Created at its size and in its place at once, centred on the primary
  // monitor at that monitor's density: under Wine a move or a resize of
  // the window once it is there is another round trip to the server and
  // to the X server. The density of the primary monitor is the system's
  // (for a program aware of each monitor's, as the manifest says), unless
  // it was changed after the player signed in; the window then has its
  // monitor's density, and is sized and placed again for it.
  const int dpi = static_cast<int>(GetDpiForSystem());
  const RECT frame = CentredFrame(dpi);
  const std::wstring title = ToWide(kForm1.title);
  CreateWindowExW(kFormExStyle, kWindowClassName, title.c_str(), kFormStyle,
                  frame.left, frame.top, frame.right - frame.left,
                  frame.bottom - frame.top, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) {
    throw RuntimeError("Could not create the launcher's window",
                       SystemErrorText(GetLastError()), kStartAgain);
  }
  dpi_ = static_cast<int>(GetDpiForWindow(window_));
  if (dpi_ != dpi) {
    const RECT again = CentredFrame(dpi_);
    SetWindowPos(window_, nullptr, again.left, again.top,
                 again.right - again.left, again.bottom - again.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateControls(dpi_);
}

void LauncherWindow::CreateControls(int dpi) {
  // Each control is made in its place and with its font at once: under
  // Wine every further call is a round trip to the server, and they add up
  // to a measurable share of the time to window.
  font_.Reset(CreateUserInterfaceFont(dpi));
  for (const Control& control : kControls) {
    HWND parent = control.parent ? this->control(*control.parent) : window_;
    const ControlClass control_class = ClassOf(control.kind);
    DWORD style = WS_CHILD | WS_VISIBLE | control_class.style;
    if (!control.enabled && !enabled_[static_cast<int>(control.id)])
      style |= WS_DISABLED;
    const std::wstring text = ToWide(control.text);
    const PixelRect pixels = TwipsToPixels(control.rect, dpi);
    // A new child window goes to the bottom of its siblings' stack, and the
    // dialog manager's tab order runs from the top down: creating the
    // controls in ascending tab index gives the tab order.
    HWND handle = CreateWindowExW(
        control_class.ex_style, control_class.class_name, text.c_str(), style,
        pixels.left, pixels.top, pixels.width, pixels.height, parent,
        reinterpret_cast<HMENU>(
            static_cast<INT_PTR>(ControlWindowId(control.id))),
        instance_, nullptr);
    if (handle == nullptr) {
      throw RuntimeError("Could not create the launcher's window",
                         SystemErrorText(GetLastError()), kStartAgain);
    }
    controls_[static_cast<int>(control.id)] = handle;
    // No font is chosen by the launcher: every control gets the system's
    // user-interface font, which a bare CreateWindow would not give it.
    // Nothing is on screen yet, so nothing is redrawn.
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()),
                 FALSE);
    ControlSubclass& subclass = subclasses_[static_cast<int>(control.id)];
    switch (control.kind) {
      case ControlKind::kPictureBox:
        subclass.procedure = BannerBoxProc;
        subclass.id = control.id;
        subclass.context = this;
        InstallSubclass(handle, subclass);
        break;
      case ControlKind::kTextBox:
        MakeParameterLine(handle, subclass);
        break;
      case ControlKind::kLabel:
        MakeAccessible(handle, control.id, subclass);
        break;
      case ControlKind::kButton:
        MakeFocusMarkedButton(handle, control.id, subclass);
        break;
    }
  }
  PrepareAccessibleNames();
  FitFonts(dpi);
  ShowStartOfLine(control(ControlId::kText1));
}

void LauncherWindow::LayOut(int dpi) {
  // The new font goes to every control before the old one is deleted, so
  // no control is ever left holding a deleted font.
  const HFONT font = CreateUserInterfaceFont(dpi);
  for (const Control& control : kControls) {
    const PixelRect pixels = TwipsToPixels(control.rect, dpi);
    HWND handle = this->control(control.id);
    SetWindowPos(handle, nullptr, pixels.left, pixels.top, pixels.width,
                 pixels.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // No font is chosen by the launcher: every control gets the system's
    // user-interface font, which a bare CreateWindow would not give it.
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  font_.Reset(font);
  FitFonts(dpi);
  UpdateToolRects();
}

void LauncherWindow::FitFonts(int dpi) {
  // Text is measured alike on every device context of the window's
  // screen, so the window's own serves the label and every button.
  HDC dc = GetDC(window_);
  FitLabelFont(dc);
  caption_fonts_.Fit(controls_, font_.get(), dpi, dc);
  if (dc != nullptr) ReleaseDC(window_, dc);
}

void LauncherWindow::ShowCentred() {
  // The first control of the tab order that can take the focus. It is
  // also where the focus goes when the window becomes active, which may
  // happen only after this returns: the window manager has its say.
  focus_ = GetNextDlgTabItem(window_, nullptr, FALSE);
  // Focus marks follow the keyboard-cues convention: hidden until the
  // player uses the keyboard (IsDialogMessage then clears UISF_HIDEFOCUS
  // on Tab), unless the system is set to show them always.
  SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  if (focus_ != nullptr) SetFocus(focus_);
  // The tooltips wait until the window is painted; without a text to show
  // there is nothing to wait for.
  const bool any_tool =
      std::any_of(tooltip_texts_.begin(), tooltip_texts_.end(),
                  [](const std::wstring& text) { return !text.empty(); });
  if (!any_tool ||
      SetTimer(window_, kToolTipTimerId, USER_TIMER_MINIMUM, nullptr) == 0) {
    CreateToolTips();
  }
}

LRESULT CALLBACK LauncherWindow::WindowProc(HWND window, UINT message,
                                            WPARAM wparam, LPARAM lparam) {
  LauncherWindow* form = nullptr;
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    form = static_cast<LauncherWindow*>(create->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  } else {
    form = reinterpret_cast<LauncherWindow*>(
        GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return form->HandleMessage(message, wparam, lparam);
}

LRESULT LauncherWindow::HandleMessage(UINT message, WPARAM wparam,
                                      LPARAM lparam) {
  // Kept apart from window_, which WM_NCDESTROY clears on the way out.
  HWND window = window_;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RelayToToolTips(message, wparam, lparam);
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wparam),
                              reinterpret_cast<HWND>(lparam));
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (tooltips_ != nullptr && header->hwndFrom == tooltips_ &&
          header->code == TTN_SHOW) {
        return PlaceToolTip() ? TRUE : FALSE;
      }
      break;
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client, background_.get());
      return 1;
    }
    case WM_ACTIVATE:
      controller_.OnActivate(window_, LOWORD(wparam) != WA_INACTIVE);
      // The focus goes back to the control that had it when the player
      // left the window, as in a dialog.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else if (focus_ != nullptr && IsWindowEnabled(focus_)) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_ACTIVATEAPP:
      controller_.OnActivate(window_, wparam != FALSE);
      break;
    case WM_TIMER:
      if (wparam == kToolTipTimerId) {
        KillTimer(window_, kToolTipTimerId);
        CreateToolTips();
        return 0;
      }
      if (controller_.OnTimer(window_, wparam)) return 0;
      break;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_GETOBJECT:
      // The window's own area is its title, as the system says, with the
      // description of what cannot be used.
      if (description_ != nullptr) {
        AccessibleFacts facts;
        facts.description = description_->c_str();
        if (const LRESULT answer =
                AnswerGetObject(window_, wparam, lparam, facts)) {
          return answer;
        }
      }
      break;
    case WM_DESTROY:
      // Closing from the title bar: no handler of the launcher runs, the
      // window goes, and the event loop ends with it.
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void LauncherWindow::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == IDOK) {
    // IsDialogMessage turns Enter into IDOK, because the window has no
    // default button. Enter on a focused button clicks that button, as
    // Space does; anywhere else it clicks nothing.
    const Control* focused = ControlOfWindow(GetFocus());
    if (focused != nullptr && focused->kind == ControlKind::kButton) {
      form_.Click(focused->id);
    }
    return;
  }
  // Escape arrives as IDCANCEL and, with no cancel button, does nothing.
  if (id < kFirstControlWindowId ||
      id >= kFirstControlWindowId + static_cast<int>(kControls.size())) {
    return;
  }
  const Control& clicked = kControls[id - kFirstControlWindowId];
  // Only buttons click; the banner box's notifications share the code.
  if (clicked.kind == ControlKind::kButton) form_.Click(clicked.id);
}

void LauncherWindow::OnPaint(HWND box) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(box, &paint);
  RECT client;
  GetClientRect(box, &client);
  // The banner at the top-left corner, 380 by 100 of the layout: at 96 dpi
  // the bitmap, one image pixel to one screen pixel, elsewhere the render
  // for the density. What it leaves free on the right and at the bottom
  // shows the menu-text colour.
  SIZE image = {0, 0};
  const HBITMAP picture = banner_.ForDpi(dpi_, &image);
  if (picture == nullptr) image = {0, 0};
  const HBRUSH uncovered = GetSysColorBrush(COLOR_MENUTEXT);
  const RECT right = {image.cx, 0, client.right, client.bottom};
  const RECT bottom = {0, image.cy, image.cx, client.bottom};
  FillRect(dc, &right, uncovered);
  FillRect(dc, &bottom, uncovered);
  if (picture != nullptr) {
    BitmapSource source(dc, picture);
    BitBlt(dc, 0, 0, image.cx, image.cy, source.dc(), 0, 0, SRCCOPY);
  }
  // The box takes the focus in its turn, so it shows where the focus is,
  // as a button does: light all through, against the picture's dark edges.
  if (ShowsFocusMark(box))
    DrawFocusRing(dc, client, dpi_, kFocusRingLight, client.right);
  EndPaint(box, &paint);
  banner_painted_ = true;
}

void LauncherWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  // The layout follows the monitor's density, and the banner box picks
  // the banner's picture for it at its next paint.
  dpi_ = dpi;
  LayOut(dpi);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top,
               suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A control that grows repaints only what it gained; the banner box and
  // the rest are drawn afresh at the new density.
  RedrawWindow(window_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT LauncherWindow::BannerBoxProc(const ControlSubclass& subclass, HWND box,
                                      UINT message, WPARAM wparam,
                                      LPARAM lparam) {
  LauncherWindow* self = static_cast<LauncherWindow*>(subclass.context);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel.
    case WM_PAINT:
      self->OnPaint(box);
      return 0;
    case WM_CTLCOLORSTATIC:
      // The label lies inside the box, so its colour request comes here.
      return self->OnCtlColorStatic(reinterpret_cast<HDC>(wparam),
                                    reinterpret_cast<HWND>(lparam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE: {
      // The focus mark comes or goes only where it is not hidden (see
      // ShowsFocusMark): with the focus while marks show, or with the
      // keyboard cues while the box has the focus. Otherwise the box looks
      // the same as before, and is not drawn again.
      const bool marked = ShowsFocusMark(box);
      const LRESULT result =
          CallOriginal(subclass, box, message, wparam, lparam);
      const bool changes = message == WM_UPDATEUISTATE
                               ? ShowsFocusMark(box) != marked
                               : !HidesFocusMarks(box);
      // The box is drawn again, and the label over it with it, before the
      // next input is handled. Before its first paint there is nothing to
      // draw again: the focus it gets when the window first becomes active
      // is drawn with everything else, in the window's first paint.
      if (changes && self->banner_painted_) {
        RedrawWindow(box, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      }
      return result;
    }
    default:
      break;
  }
  return AnswerGetObjectOrCallOriginal(subclass, box, message, wparam, lparam);
}

void LauncherWindow::Enable(ControlId id) {
  enabled_[static_cast<int>(id)] = true;
  if (control(id) != nullptr) EnableWindow(control(id), TRUE);
}

void LauncherWindow::SetDescription(const std::string& text) {
  // Set once, at load; a screen reader may keep asking after the window
  // has gone, so the text stays until the process ends.
  description_ = new std::wstring(ToWide(text));
}

void LauncherWindow::ShowRunTimeError(const std::string& text) {
  const std::wstring wide_text = ToWide(text);
  const std::wstring title = ToWide(kForm1.title);
  MessageBoxW(window_, wide_text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

std::string LauncherWindow::ParameterLine() const {
  HWND line = control(ControlId::kText1);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(line)) + 1,
                    L'\0');
  const int length =
      GetWindowTextW(line, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length));
  return ToUtf8(text);
}

const Control* LauncherWindow::ControlOfWindow(HWND control) const {
  for (const Control& candidate : kControls) {
    if (this->control(candidate.id) == control) return &candidate;
  }
  return nullptr;
}

int RunMessageLoop(HWND window) {
  MSG message;
  while (true) {
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    if (result == 0) return static_cast<int>(message.wParam);
    if (result == -1) return EXIT_FAILURE;
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace ashveil
