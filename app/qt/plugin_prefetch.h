#ifndef ASHVEIL_APP_QT_PLUGIN_PREFETCH_H_
#define ASHVEIL_APP_QT_PLUGIN_PREFETCH_H_

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ashveil {

// What the toolkit reads from the disk as it starts, after main: the
// metadata of every plugin in the folders it chooses its platform, theme
// and input method from, then the X11 plugin and the libraries it needs.
struct PluginFiles {
  // Qt's plugin folder.
  std::string plugins;
  // Where the libraries the X11 plugin needs are looked for: the folder of
  // the toolkit's own libraries.
  std::string libraries;
  // The file names of the libraries the process has loaded already.
  std::set<std::string> loaded;
  // Whether Qt will try X11 (QtTriesX11).
  bool x11 = true;
};

// Calls `visit` with the path of each of those files: the plugins' files
// that are in those folders, then each library the X11 plugin needs, and
// those need in turn, that the process has not loaded, by the path it
// would have in `files.libraries` (which a library of another folder does
// not: reading it ahead then simply finds nothing).
void ForEachPluginFile(const PluginFiles& files,
                       const std::function<void(const std::string&)>& visit);

// Asks the kernel to read those files into memory, without waiting for it:
// after a cold boot the toolkit then finds them there rather than waiting
// for the disk one file after another. Costs next to nothing when they are
// there already.
void ReadAheadPluginFiles(const PluginFiles& files);

// The names a shared library asks the dynamic loader for (its DT_NEEDED
// entries), in their order; none for a file that is not a shared library
// of this machine's kind or cannot be read.
std::vector<std::string> NeededLibraries(const std::string& path);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_PLUGIN_PREFETCH_H_
