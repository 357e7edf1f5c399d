#ifndef ASHVEIL_APP_QT_PLAIN_X11_BOX_H_
#define ASHVEIL_APP_QT_PLAIN_X11_BOX_H_

#include <string>

namespace ashveil {

// Shows `text` in a message box drawn with Xlib alone, for a start whose
// Qt has no platform plugin to draw one with (the archive's
// plugins/platforms deleted, say). It is titled like the launcher's
// window, wraps the text, centres itself on the screen of DISPLAY and has
// one button, OK; it returns once OK has been clicked or pressed (Enter,
// Space or Escape) or the window manager has closed it. The window also
// holds the whole text in its property _ASHVEIL_MESSAGE (UTF8_STRING),
// for a tool or a test to read.
//
// libX11 is loaded here, by name, and only here: the launcher's start
// links no more than Qt, and a machine without it, or a display that
// cannot be reached, leaves the player with standard error, as before.
// Returns at once, having shown nothing, when anything it needs fails.
void ShowPlainX11Box(const std::string& text);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_PLAIN_X11_BOX_H_
