#ifndef ASHVEIL_APP_QT_START_UP_PRELOAD_H_
#define ASHVEIL_APP_QT_START_UP_PRELOAD_H_

#include "app/qt/plugin_prefetch.h"

namespace ashveil {

// What the launcher knows of the files the toolkit reads as it starts,
// before it starts. Call on the main thread before the application object
// is made.
PluginFiles PluginFilesBeforeStart();

// Starts, on a thread of its own, start-up work that the toolkit would
// otherwise do later on the main thread while the process waits for the
// display server or the disk: the reading ahead of `files`, then
// fontconfig's start (its configuration and font caches). Call early in
// main; it returns at once.
void StartPreload(PluginFiles files);

// Waits for the thread that StartPreload started to end; returns at once
// when there is none. Before the launcher hands a failed start's message
// to a start of its own on a descriptor of a given number, no other thread
// may be opening and closing files: one closing the number it had open
// would close the message.
void WaitForPreload();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_START_UP_PRELOAD_H_
