#include "app/qt/bundled_plugins.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QtPlugin>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace ashveil {

namespace {

// `path` under `parent`, unless it is absolute; qt.conf's paths are read
// so.
std::string Under(const std::string& parent, const std::string& path) {
  return !path.empty() && path.front() == '/' ? path : parent + "/" + path;
}

// The names in folder `path` that pass `wanted`, sorted, so that plugins
// register in the same order at every start.
template <typename Wanted>
std::vector<std::string> Entries(const std::string& path, Wanted wanted) {
  std::vector<std::string> names;
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && wanted(name)) names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// The folder of the archive's plugins, as qt.conf beside the launcher in
// `folder` names it; empty when there is no qt.conf. The file is read
// through a descriptor of the folder, whose /proc/self/fd path is plain
// ASCII, since QSettings takes the file's name as text.
std::string PluginFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return std::string();
  const QString conf =
      QStringLiteral("/proc/self/fd/%1/qt.conf").arg(descriptor);
  std::string plugins;
  if (QFile::exists(conf)) {
    const QSettings settings(conf, QSettings::IniFormat);
    const QByteArray prefix = QFile::encodeName(
        settings.value(QStringLiteral("Paths/Prefix"), QStringLiteral("."))
            .toString());
    const QByteArray relative = QFile::encodeName(
        settings
            .value(QStringLiteral("Paths/Plugins"), QStringLiteral("plugins"))
            .toString());
    plugins =
        Under(Under(folder, prefix.toStdString()), relative.toStdString());
  }
  close(descriptor);
  return plugins;
}

// Qt's metadata note in a plugin (QPluginMetaData::ElfNoteHeader in
// qplugin.h): its owner's name, and its type.
constexpr char kQtNoteName[] = "qt-project!";
constexpr ElfW(Word) kQtNoteType = 0x74510001;

// Where the metadata note of the library loaded at `base` lies in memory.
struct NoteSearch {
  ElfW(Addr) base;
  QPluginMetaData found;
};

constexpr std::size_t AlignedUp(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

int FindQtNote(dl_phdr_info* info, std::size_t /*size*/, void* context) {
  auto* search = static_cast<NoteSearch*>(context);
  if (info->dlpi_addr != search->base) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    // Notes are laid out at the segment's alignment, 4 or 8 bytes.
    const std::size_t alignment = segment.p_align < 4 ? 4 : segment.p_align;
    const char* at =
        reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
    const char* const end = at + segment.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
      const std::size_t description =
          AlignedUp(sizeof(ElfW(Nhdr)) + note->n_namesz, alignment);
      if (at + description + note->n_descsz > end) break;
      if (note->n_type == kQtNoteType && note->n_namesz == sizeof kQtNoteName &&
          std::memcmp(at + sizeof(ElfW(Nhdr)), kQtNoteName,
                      sizeof kQtNoteName) == 0) {
        search->found = {at + description, note->n_descsz};
        return 1;
      }
      at += AlignedUp(description + note->n_descsz, alignment);
    }
  }
  return 1;
}

// The metadata of the plugin being registered: QStaticPlugin reads it
// once, when it is made, and keeps the pointer.
QPluginMetaData registering;
QPluginMetaData RegisteringMetaData() { return registering; }

// Loads the plugin at `path` and registers it as a static plugin: Qt's
// factories then find it among those linked into the program, by its
// metadata, without ever naming its file. The library stays loaded for
// the run, as Qt keeps the plugins it loads itself.
//
// The metadata is read from the plugin's note in memory, where Qt's own
// loader reads it in the file. The function a plugin exports for it
// (qt_plugin_query_metadata_v2) cannot be used: patchelf, which gave the
// archive's plugins their RUNPATH, moved the note to another segment, and
// the function still points where it was.
void RegisterPlugin(const std::string& path) {
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return;
  const auto instance = reinterpret_cast<QtPluginInstanceFunction>(
      dlsym(library, "qt_plugin_instance"));
  link_map* map = nullptr;
  if (instance == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0)
    return;
  NoteSearch search = {map->l_addr, {nullptr, 0}};
  dl_iterate_phdr(FindQtNote, &search);
  if (search.found.data == nullptr) return;
  registering = search.found;
  qRegisterStaticPluginFunction(QStaticPlugin(instance, RegisteringMetaData));
}

}  // namespace

void FindBundledPlugins() {
  std::string folder;
  try {
    folder = ApplicationFolder();
  } catch (...) {
    // Without its own folder the launcher says so at the first click;
    // the plugins are no part of that.
    return;
  }
  const QByteArray bytes = QByteArray::fromStdString(folder);
  if (QFile::encodeName(QFile::decodeName(bytes)) == bytes) return;
  // Not the archive's launcher (a build copied into the folder) when
  // there is no qt.conf: Qt's plugins are then the system's, in a folder
  // it names by itself.
  const std::string plugins = PluginFolder(folder);
  if (plugins.empty()) return;
  const auto any = [](const std::string&) { return true; };
  const auto library = [](const std::string& name) {
    return name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0;
  };
  for (const std::string& kind : Entries(plugins, any)) {
    for (const std::string& name : Entries(plugins + "/" + kind, library)) {
      RegisterPlugin(plugins + "/" + kind + "/" + name);
    }
  }
}

std::string ArchivePluginFolder() {
  try {
    return PluginFolder(ApplicationFolder());
  } catch (...) {
    return std::string();
  }
}

}  // namespace ashveil
