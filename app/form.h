#ifndef ASHVEIL_APP_FORM_H_
#define ASHVEIL_APP_FORM_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ashveil {

// The launcher's one window, described as data. Both front ends (Qt on Linux,
// Win32 on Windows) walk this description; neither restates a coordinate, a
// caption or a tab index of its own.

// Layout units: 1440 twips to the inch, so 15 twips to a pixel at 96 dpi.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kReferenceDpi = 96;

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

struct PixelRect {
  int left;
  int top;
  int width;
  int height;
  friend bool operator==(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width &&
           a.height == b.height;
  }
};

// Converts a length in twips to pixels at `dpi` dots per inch, rounding to
// the nearest pixel. At 96 dpi every length of the layout is a whole number
// of pixels, so the rounding only matters on other screens.
int TwipsToPixels(int twips, int dpi);
PixelRect TwipsToPixels(const TwipsRect& rect, int dpi);

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

enum class ControlKind {
  kPictureBox,  // Draws the banner at its top-left corner; holds the label.
  kLabel,       // Transparent text over its parent.
  kTextBox,     // One editable line.
  kButton,      // A push button.
};

// Names the controls so that front ends and tests can find one without
// comparing strings. The values index kControls below.
enum class ControlId {
  kPicture1,
  kText1,
  kCommand1,
  kCommand2,
  kCommand3,
  kLabel1,
  kCommand4,
  kCommand5,
};

// The parent of a control that lies on the form itself (Form1) rather than
// inside another control.
inline constexpr std::optional<ControlId> kOnForm1 = std::nullopt;

struct Control {
  ControlId id;
  std::string_view name;  // The control's name, e.g. "Command1".
  ControlKind kind;
  // The control it lies inside, kPicture1 for the credit label; kOnForm1
  // for the rest. A parent comes before its children in kControls, so a
  // front end that creates the controls in table order has it at hand.
  std::optional<ControlId> parent;
  TwipsRect rect;         // Relative to the parent's inner area.
  std::string_view text;  // UTF-8 caption or initial text; empty if none.
  // What a screen reader calls a control that has no caption of its own to
  // speak; empty where the caption serves.
  std::string_view accessible_name;
  int tab_index;
  bool enabled;  // Initial state.
};

struct Form {
  std::string_view name;
  std::string_view title;
  int inner_width;   // Twips.
  int inner_height;  // Twips.
  Rgb background;
};

inline constexpr std::string_view kDefaultParameterLine =
    "-game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ";

inline constexpr Form kForm1 = {
    "Form1", "Ashveil Launcher", 6015, 3225, {2, 0, 66},
};

// The label's colour: white over the banner.
inline constexpr Rgb kCreditTextColour = {255, 255, 255};

// The mark of the control that has the keyboard focus: a ring along the
// control's edge, 30 twips wide (2 pixels at 96 dpi). Its outer half is
// light, against the window's dark blue around the control; its inner half
// is the window's dark blue, against the light face of a button or the
// parameter line. The banner's ring is light all through, against the dark
// edges of the picture. Either way the ring stands out from what surrounds
// it by far more than 3:1, whatever the desktop's colours for the focus.
inline constexpr int kFocusRingTwips = 30;
inline constexpr Rgb kFocusRingLight = {255, 255, 255};
inline constexpr Rgb kFocusRingDark = kForm1.background;

// The widths of the ring's outer and inner halves, in pixels, at `dpi`.
struct FocusRingWidths {
  int outer;
  int inner;
};
FocusRingWidths FocusRingAt(int dpi);

// Every control of the window, in ascending tab index. What a click on a
// button does is its row of the action table (app/actions.h). The stacking
// order, front to back, is Command5 .. Command1, Text1, Picture1; no two
// controls overlap, so it has no visible effect and front ends may ignore it.
inline constexpr std::array<Control, 8> kControls = {{
    {ControlId::kPicture1,
     "Picture1",
     ControlKind::kPictureBox,
     kOnForm1,
     {120, 120, 5775, 1575},
     "",
     "Ashveil",
     0,
     true},
    {ControlId::kText1,
     "Text1",
     ControlKind::kTextBox,
     kOnForm1,
     {120, 1800, 5775, 315},
     kDefaultParameterLine,
     "Engine parameters",
     1,
     true},
    {ControlId::kCommand1,
     "Command1",
     ControlKind::kButton,
     kOnForm1,
     {1440, 2220, 3135, 915},
     "Play Ashveil",
     "",
     2,
     false},
    {ControlId::kCommand2,
     "Command2",
     ControlKind::kButton,
     kOnForm1,
     {4680, 2220, 1215, 375},
     "Mapster32",
     "",
     3,
     false},
    {ControlId::kCommand3,
     "Command3",
     ControlKind::kButton,
     kOnForm1,
     {4680, 2760, 1215, 375},
     "Exit",
     "",
     4,
     true},
    {ControlId::kLabel1,
     "Label1",
     ControlKind::kLabel,
     ControlId::kPicture1,
     {4080, 60, 1695, 315},
     "Launcher by [Velk\u00ae]",
     "",
     5,
     true},
    {ControlId::kCommand4,
     "Command4",
     ControlKind::kButton,
     kOnForm1,
     {120, 2760, 1215, 375},
     "Donate",
     "",
     6,
     true},
    {ControlId::kCommand5,
     "Command5",
     ControlKind::kButton,
     kOnForm1,
     {120, 2220, 1215, 375},
     "My website",
     "",
     7,
     true},
}};

constexpr const Control& GetControl(ControlId id) {
  return kControls[static_cast<int>(id)];
}

}  // namespace ashveil

#endif  // ASHVEIL_APP_FORM_H_
