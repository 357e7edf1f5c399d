#ifndef ASHVEIL_APP_QT_START_UP_H_
#define ASHVEIL_APP_QT_START_UP_H_

namespace ashveil {

// Opens /dev/null on each of standard input, output and error that is
// closed. Without it the first descriptor the launcher opens (its
// connection to the display) would take the number of a closed one, a
// library's log line would be written into the X connection, and a tool
// would start with a standard descriptor missing. Call first in main.
void OpenStandardDescriptors();

// Watches the toolkit's start: when it cannot reach a display, the player
// reads one clear line on standard error and the launcher ends with status
// 1, instead of the toolkit's abort with a core file. Call before the
// application object is made; StartedToolkit() ends the watch.
void WatchToolkitStart();
void StartedToolkit();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_START_UP_H_
