// The files the launcher reads ahead for the toolkit's start: the names a
// shared library needs, read from its dynamic section, and the walk over
// the plugin folders and the X11 plugin's libraries.
#include "app/qt/plugin_prefetch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/posix_folders.h"

namespace ashveil {
namespace {

namespace fs = std::filesystem;

// The system Qt's plugin folder, which the tests read real plugins from.
std::string QtPlugins() {
  return QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath))
      .toStdString();
}

std::string XcbPlugin() { return QtPlugins() + "/platforms/libqxcb.so"; }

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(NeededLibraries, NamesWhatTheX11PluginLinks) {
  const std::vector<std::string> names = NeededLibraries(XcbPlugin());
  EXPECT_TRUE(Holds(names, "libQt6XcbQpa.so.6"));
  EXPECT_TRUE(Holds(names, "libQt6Gui.so.6"));
  EXPECT_TRUE(Holds(names, "libQt6Core.so.6"));
  EXPECT_TRUE(Holds(names, "libc.so.6"));
}

TEST(NeededLibraries, NamesNothingForWhatIsNoLibrary) {
  const TempFolder folder;
  const std::string library = ReadBytes(XcbPlugin());
  ASSERT_GT(library.size(), 4096u);
  WriteBytes(folder.path() / "text", "not a library\n");
  WriteBytes(folder.path() / "empty", "");
  // The headers whole, the rest of the file gone: the dynamic section lies
  // past its end.
  WriteBytes(folder.path() / "cut", library.substr(0, 4096));
  WriteBytes(folder.path() / "header-only", library.substr(0, 64));
  std::string other_class = library;
  other_class[4] = 1;  // ELFCLASS32
  WriteBytes(folder.path() / "other-class", other_class);
  for (const char* name :
       {"text", "empty", "cut", "header-only", "other-class", "missing"}) {
    EXPECT_TRUE(NeededLibraries(folder.path() / name).empty()) << name;
  }
}

TEST(ForEachPluginFile, VisitsThePluginsThenTheLibrariesNotLoaded) {
  const TempFolder folder;
  const fs::path plugins = folder.path() / "plugins";
  fs::create_directories(plugins / "platforms");
  fs::create_directories(plugins / "platformthemes");
  fs::create_directories(plugins / "styles");
  fs::copy_file(XcbPlugin(), plugins / "platforms" / "libqxcb.so");
  WriteBytes(plugins / "platforms" / "readme.txt", "");
  WriteBytes(plugins / "platformthemes" / "libtheme.so", "");
  WriteBytes(plugins / "styles" / "libstyle.so", "");
  // The libraries' folder holds two of those the plugin needs; one of them
  // counts as loaded already.
  const fs::path libraries = folder.path() / "lib";
  fs::create_directories(libraries);
  WriteBytes(libraries / "libQt6XcbQpa.so.6", "");
  WriteBytes(libraries / "libQt6Gui.so.6", "");

  PluginFiles files;
  files.plugins = plugins;
  files.libraries = libraries;
  files.loaded = {"libQt6Gui.so.6", "libQt6Core.so.6", "libc.so.6"};
  std::vector<std::string> visited;
  ForEachPluginFile(files,
                    [&](const std::string& path) { visited.push_back(path); });

  const std::string xcb = (plugins / "platforms" / "libqxcb.so").string();
  const std::string theme =
      (plugins / "platformthemes" / "libtheme.so").string();
  const std::string qpa = (libraries / "libQt6XcbQpa.so.6").string();
  EXPECT_TRUE(Holds(visited, xcb));
  EXPECT_TRUE(Holds(visited, theme));
  EXPECT_TRUE(Holds(visited, qpa));
  EXPECT_FALSE(Holds(visited, (plugins / "platforms" / "readme.txt").string()));
  EXPECT_FALSE(Holds(visited, (plugins / "styles" / "libstyle.so").string()));
  EXPECT_FALSE(Holds(visited, (libraries / "libQt6Gui.so.6").string()));
  // Each file once, the plugins' before the libraries'.
  EXPECT_EQ(std::count(visited.begin(), visited.end(), qpa), 1);
  EXPECT_LT(std::find(visited.begin(), visited.end(), theme),
            std::find(visited.begin(), visited.end(), qpa));

  // Where Qt does not try X11, the plugin's libraries are left alone.
  files.x11 = false;
  visited.clear();
  ForEachPluginFile(files,
                    [&](const std::string& path) { visited.push_back(path); });
  EXPECT_TRUE(Holds(visited, xcb));
  EXPECT_FALSE(Holds(visited, qpa));
}

}  // namespace
}  // namespace ashveil
