// The fair Windows yardstick for the launcher's start-up: the bare window
// with Common Controls 6 (reference/bare_win32.cpp, the same manifest) plus
// the kinds and number of controls the launcher shows, each at the
// launcher's rectangle at 96 dpi, read from the launcher's own form table:
// a picture box painting a banner-sized bitmap made in memory, a label
// over it with transparent white text, the parameter line, and five push
// buttons, all in the system's user-interface font, with the focus on the
// picture box. It has none of the launcher's own work (its artwork and
// icon, the tool detection, the accessibility, the tooltips, the focus
// rings, the controller), so what the launcher costs beyond this program
// under Wine is the launcher's doing, and what both cost is Wine's.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>

#include "app/banner.h"
#include "app/form.h"
#include "win32_frame.h"

namespace {

using ashveil::ControlId;
using ashveil::ControlKind;
using ashveil::kControls;

constexpr wchar_t kClassName[] = L"FairWin32Reference";
constexpr wchar_t kTitle[] = L"Fair Win32 reference";

struct Window {
  HWND form = nullptr;
  HWND controls[kControls.size()] = {};
  HBITMAP picture = nullptr;
  HBRUSH background = nullptr;
};
Window g_window;

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

COLORREF ToColorRef(ashveil::Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// A picture of the banner's size drawn here, not loaded: a DIB section
// filled with a pattern, so the box has as many pixels to put on the
// screen as the launcher's and something other than one colour on them.
HBITMAP MakePicture() {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = ashveil::kBannerWidth;
  info.bmiHeader.biHeight = -ashveil::kBannerHeight;  // Top row first.
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < ashveil::kBannerHeight; ++y) {
    for (int x = 0; x < ashveil::kBannerWidth; ++x) {
      const DWORD red = 40 + x % 96, green = 24 + y % 64,
                  blue = 60 + (x + y) % 80;
      pixels[y * ashveil::kBannerWidth + x] = (red << 16) | (green << 8) | blue;
    }
  }
  return bitmap;
}

HWND Control(ControlId id) { return g_window.controls[static_cast<int>(id)]; }

// The label lies inside the picture box, so its colour request comes to
// the box: white letters with no background of their own.
LRESULT CALLBACK PictureProc(HWND box, UINT message, WPARAM w_param,
                             LPARAM l_param, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(box, &paint);
      RECT client;
      GetClientRect(box, &client);
      const RECT right = {ashveil::kBannerWidth, 0, client.right,
                          client.bottom};
      const RECT bottom = {0, ashveil::kBannerHeight, ashveil::kBannerWidth,
                           client.bottom};
      FillRect(dc, &right, GetSysColorBrush(COLOR_MENUTEXT));
      FillRect(dc, &bottom, GetSysColorBrush(COLOR_MENUTEXT));
      if (g_window.picture != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(source, g_window.picture);
        BitBlt(dc, 0, 0, ashveil::kBannerWidth, ashveil::kBannerHeight, source,
               0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
      }
      EndPaint(box, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(w_param);
      SetTextColor(dc, ToColorRef(ashveil::kCreditTextColour));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    default:
      return DefSubclassProc(box, message, w_param, l_param);
  }
}

// The same classes and styles the launcher gives each kind of control.
void ClassOf(ControlKind kind, const wchar_t** name, DWORD* style,
             DWORD* ex_style) {
  *ex_style = 0;
  switch (kind) {
    case ControlKind::kPictureBox:
      *name = L"Static";
      *style = WS_TABSTOP | SS_NOTIFY;
      return;
    case ControlKind::kLabel:
      *name = L"Static";
      *style = SS_LEFT | SS_NOPREFIX;
      return;
    case ControlKind::kTextBox:
      *name = L"Edit";
      *style = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
      *ex_style = WS_EX_CLIENTEDGE;
      return;
    case ControlKind::kButton:
      *name = L"Button";
      *style = WS_TABSTOP | BS_PUSHBUTTON;
      return;
  }
}

bool CreateControls(HINSTANCE instance, HFONT font) {
  int index = 0;
  for (const ashveil::Control& control : kControls) {
    // Every control is enabled, as the launcher's are in the benchmark's
    // game folder, where both tools are found.
    const wchar_t* class_name = L"Static";
    DWORD style = 0, ex_style = 0;
    ClassOf(control.kind, &class_name, &style, &ex_style);
    HWND parent = control.parent ? Control(*control.parent) : g_window.form;
    const ashveil::PixelRect pixels =
        ashveil::TwipsToPixels(control.rect, ashveil::kReferenceDpi);
    HWND handle = CreateWindowExW(
        ex_style, class_name, Wide(control.text).c_str(),
        WS_CHILD | WS_VISIBLE | style, pixels.left, pixels.top, pixels.width,
        pixels.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + index++)), instance,
        nullptr);
    if (handle == nullptr) return false;
    g_window.controls[static_cast<int>(control.id)] = handle;
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control.kind == ControlKind::kPictureBox) {
      SetWindowSubclass(handle, PictureProc, 0, 0);
    }
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  INITCOMMONCONTROLSEX common_controls = {sizeof common_controls,
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common_controls);
  g_window.picture = MakePicture();
  g_window.background =
      CreateSolidBrush(ToColorRef(ashveil::kForm1.background));

  // The launcher's frame and inner size.
  const ashveil::PixelRect inner = ashveil::TwipsToPixels(
      ashveil::TwipsRect{0, 0, ashveil::kForm1.inner_width,
                         ashveil::kForm1.inner_height},
      ashveil::kReferenceDpi);
  g_window.form = CreateFrame(instance, kClassName, kTitle, g_window.background,
                              inner.width, inner.height);
  if (g_window.form == nullptr) return 1;

  // The font message boxes use, which every control of the launcher gets.
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  HFONT font = nullptr;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics,
                            0)) {
    font = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  if (!CreateControls(instance, font)) return 1;

  ShowWindow(g_window.form, show_command);
  SetForegroundWindow(g_window.form);
  SetFocus(Control(ControlId::kPicture1));
  UpdateWindow(g_window.form);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(g_window.form, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
