#ifndef ASHVEIL_APP_QT_FONTCONFIG_PRELOAD_H_
#define ASHVEIL_APP_QT_FONTCONFIG_PRELOAD_H_

namespace ashveil {

// Starts fontconfig (its configuration and font caches) on a thread of its
// own: work that the toolkit would otherwise do later on the main thread
// while the process waits for the display server or the disk. Call first
// thing in main; it returns at once.
void StartFontconfigPreload();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_FONTCONFIG_PRELOAD_H_
