#ifndef ASHVEIL_APP_WIN32_LAUNCHER_WINDOW_H_
#define ASHVEIL_APP_WIN32_LAUNCHER_WINDOW_H_

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <string_view>

#include "app/form.h"
#include "app/form_controller.h"
#include "app/win32/banner_picture.h"
#include "app/win32/caption_fonts.h"
#include "app/win32/control_subclass.h"
#include "app/win32/controller_focus.h"
#include "app/win32/gdi_object.h"

namespace ashveil {

// The window id of each control: its place in kControls, counted from 100.
// That keeps every control away from IDOK (1) and IDCANCEL (2), which
// IsDialogMessage sends for Enter and Escape; a control with one of those
// ids would be clicked by them.
inline constexpr int kFirstControlWindowId = 100;
constexpr int ControlWindowId(ControlId id) {
  return kFirstControlWindowId + static_cast<int>(id);
}

// The icon group among the exe's resources (see launcher.rc); the banner's
// are listed in assets/banner_renders.h.
inline constexpr int kIconResourceId = 1;

// Whether `text` fits in `box` pixels on one line in `font`, as measured
// on `dc`.
bool FitsOnOneLine(HDC dc, HFONT font, std::wstring_view text, SIZE box);

// The largest size of `font` (from its own size down) at which `text`
// fits in `box` pixels on one line, as measured on `dc`; the caller owns
// the font. Null when the system cannot make a font.
HFONT CreateFittingFont(HDC dc, const LOGFONTW& font, std::wstring_view text,
                        SIZE box);

// The launcher's window, realised with plain Win32 from the form
// description: one top-level window of our own class, and the system's
// Static, Edit and Button controls inside it. It owns its controls for the
// whole run and hands every click to the portable Form1, which decides
// what happens.
class LauncherWindow : public FormView {
 public:
  explicit LauncherWindow(HINSTANCE instance, FormSeams seams = FormSeams());
  ~LauncherWindow() override;
  LauncherWindow(const LauncherWindow&) = delete;
  LauncherWindow& operator=(const LauncherWindow&) = delete;

  Form1& form() { return form_; }

  // Creates the window and its controls, hidden, with the tool buttons
  // disabled unless Enable has been called for them already, centred on
  // the work area of the primary monitor. Throws RuntimeError when the
  // system refuses.
  void Create();

  // Shows the window where Create put it, active, with the focus on the
  // first control of the tab order.
  void ShowCentred();

  HWND window() const { return window_; }

  // FormView:
  void Enable(ControlId id) override;
  void SetToolTip(ControlId id, const std::string& text) override;
  void SetDescription(const std::string& text) override;
  std::string ParameterLine() const override;
  void ShowRunTimeError(const std::string& text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);
  static LRESULT BannerBoxProc(const ControlSubclass& subclass, HWND box,
                               UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // Creates every control, in its place and with its font at `dpi`.
  void CreateControls(int dpi);
  void OnCommand(int id, int code);
  void OnPaint(HWND box);
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  void OnDpiChanged(int dpi, const RECT& suggested);
  // Places every control and sets the user-interface font at `dpi`.
  void LayOut(int dpi);
  // Gives the credit label and the buttons their fonts for the window's
  // font just set (see FitLabelFont and ButtonCaptionFonts), all measured
  // on one device context of the window: under Wine each device context
  // of a window is a request to the server for its visible region.
  void FitFonts(int dpi);
  // Gives the credit label the largest size of the user-interface font at
  // which its text fits its rectangle on one line, as measured on `dc`:
  // the window's font itself where that fits.
  void FitLabelFont(HDC dc);
  // Moves each tooltip's rectangle to its control's place in the window.
  void UpdateToolRects();
  // Makes the tooltip control, once the window has been painted, with a
  // tool for every text SetToolTip has kept until then.
  void CreateToolTips();
  // Gives the tooltip control, made first if need be, the tool of `id`.
  void AddTool(ControlId id);
  // Hands a mouse message of the window to the tooltips, once they are
  // there, so that they see the pointer come onto a tool and leave it.
  void RelayToToolTips(UINT message, WPARAM wparam, LPARAM lparam);
  // Puts the tooltip about to show where it covers no control of the
  // window; false leaves it where the tooltip control would put it.
  bool PlaceToolTip();
  const Control* ControlOfWindow(HWND control) const;
  // The tooltip's description of `id`: the control's rectangle in the
  // window.
  TTTOOLINFOW ToolInfo(ControlId id) const;

  HWND control(ControlId id) const { return controls_[static_cast<int>(id)]; }

  HINSTANCE instance_;
  Form1 form_;
  HWND window_ = nullptr;
  std::array<HWND, kControls.size()> controls_ = {};
  // The controls Enable was called for, kept for the controls made after
  // it; Create makes them enabled.
  std::array<bool, kControls.size()> enabled_ = {};
  // Each control's subclass, if it has one (see control_subclass.h); they
  // outlive the controls, which the destructor destroys first.
  std::array<ControlSubclass, kControls.size()> subclasses_ = {};
  // The tooltips of the tool buttons left disabled, and their texts. The
  // tooltip control is a top-level window of its own, which under Wine
  // costs milliseconds before the window is on screen; it is made only
  // once the window has been painted (tooltips_due_), and until then
  // SetToolTip only keeps the text.
  HWND tooltips_ = nullptr;
  bool tooltips_due_ = false;
  std::array<std::wstring, kControls.size()> tooltip_texts_;
  // What a screen reader says of the window after its title; it lives as
  // long as the process (see AccessibleFacts).
  const std::wstring* description_ = nullptr;
  // The control that had the focus when the window was last deactivated.
  HWND focus_ = nullptr;
  // The density the window is laid out and drawn at: its monitor's.
  int dpi_ = kReferenceDpi;
  GdiObject<HBRUSH> background_;
  BannerPictures banner_;
  // Whether the banner box has been painted yet (see BannerBoxProc).
  bool banner_painted_ = false;
  GdiObject<HFONT> font_;
  // The credit label's own size of the user-interface font, where the
  // text does not fit in the window's font; null while it does.
  GdiObject<HFONT> label_font_;
  // The buttons' own sizes of it, where a caption does not fit.
  ButtonCaptionFonts caption_fonts_;
  ControllerFocus controller_;
};

// Runs the event loop until the window is closed. IsDialogMessage gives the
// window the keyboard of a dialog: Tab and Shift+Tab move the focus, Space
// clicks a focused button, Enter arrives as IDOK.
int RunMessageLoop(HWND window);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_LAUNCHER_WINDOW_H_
