#ifndef ASHVEIL_APP_QT_BUNDLED_PLUGINS_H_
#define ASHVEIL_APP_QT_BUNDLED_PLUGINS_H_

#include <string>

namespace ashveil {

// Hands Qt the plugins that the Linux archive brings beside the launcher
// (qt.conf and plugins/) when the game folder's name is not one Qt can
// read back. Qt decodes the launcher's path as UTF-8 and turns every byte
// that is not into U+FFFD, so in a folder named in Latin-1, say, it looks
// for qt.conf and the plugins in a folder that does not exist, finds no
// platform plugin and cannot start. There the plugins are loaded by the
// bytes of their paths and registered with Qt as if they were linked in.
// Elsewhere it does nothing, and Qt reads qt.conf itself. Call before the
// application object is made.
void FindBundledPlugins();

// The plugin folder that qt.conf beside the launcher names, as the Linux
// archive brings it; an empty string where there is no qt.conf and Qt
// takes the plugins of its own installation.
std::string ArchivePluginFolder();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_BUNDLED_PLUGINS_H_
