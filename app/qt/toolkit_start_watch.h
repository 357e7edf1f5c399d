#ifndef ASHVEIL_APP_QT_TOOLKIT_START_WATCH_H_
#define ASHVEIL_APP_QT_TOOLKIT_START_WATCH_H_

#include <optional>
#include <string>

namespace ashveil {

// Opens /dev/null on each of standard input, output and error that is
// closed. Without it the first descriptor the launcher opens (its
// connection to the display) would take the number of a closed one, a
// library's log line would be written into the X connection, and a tool
// would start with a standard descriptor missing. Call first in main.
void OpenStandardDescriptors();

// Whether Qt tries X11 (its plugin "xcb"): QT_QPA_PLATFORM names the
// platforms to try, separated by semicolons, each maybe with options after
// a colon; without it, Qt 6 on Linux tries xcb.
bool QtTriesX11();

// Watches the toolkit's start. Without any display named, the player reads
// one line on standard error that says so. When Qt gives up, the player
// reads what Qt said on standard error, and in a message box where a
// display works: the launcher starts itself again on X11 (see
// HandedOverStartFailure) when Qt failed on another platform and DISPLAY is
// set, and where Qt has no X11 to show a box with (it failed there, its
// xcb plugin is gone, or the start again failed too) the box is drawn
// with Xlib alone (plain_x11_box.h). Either way the launcher ends with
// status 1, not with the toolkit's abort and a core file. Call before the
// application object is made, with main's argv; EndToolkitStartWatch()
// ends the watch.
void WatchToolkitStart(char** argv);
void EndToolkitStartWatch();

// The message of a start whose toolkit failed, when this run is the one
// that start began again to show it: the text is handed over in a memory
// file on a descriptor the run inherits, never on the command line or in
// a variable, so nothing a player sets can make the launcher show a
// message instead of its window. Such a run shows the message box and
// ends; it never starts itself again. Call after OpenStandardDescriptors,
// before anything else opens a descriptor.
std::optional<std::string> HandedOverStartFailure();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_TOOLKIT_START_WATCH_H_
