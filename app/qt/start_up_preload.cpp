#include "app/qt/start_up_preload.h"

#include <fontconfig/fontconfig.h>
#include <link.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <QFile>
#include <QLibraryInfo>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/qt/bundled_plugins.h"
#include "app/qt/toolkit_start_watch.h"

namespace ashveil {

namespace {

// The thread StartPreload started, until WaitForPreload has seen it end.
// Left running, it ends by itself; nothing else waits for it.
std::optional<pthread_t> preload_thread;

// Notes each library the process has loaded, and where the toolkit's own
// lie.
int NoteLoaded(dl_phdr_info* info, std::size_t /*size*/, void* context) {
  auto* files = static_cast<PluginFiles*>(context);
  const std::string path = info->dlpi_name == nullptr ? "" : info->dlpi_name;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return 0;
  const std::string name = path.substr(slash + 1);
  files->loaded.insert(name);
  if (name.rfind("libQt6Gui.so", 0) == 0)
    files->libraries = path.substr(0, slash);
  return 0;
}

void* Preload(void* context) {
  {
    const std::unique_ptr<PluginFiles> files(
        static_cast<PluginFiles*>(context));
    ReadAheadPluginFiles(*files);
  }
  FcInit();
  // The thread's allocations lie in a malloc arena of its own, which the
  // main thread never reuses; what reading the configuration freed there
  // goes back to the system rather than staying resident for the run.
  malloc_trim(0);
  return nullptr;
}

}  // namespace

PluginFiles PluginFilesBeforeStart() {
  PluginFiles files;
  // Before the application object, QLibraryInfo knows no qt.conf beside
  // the launcher: the archive's is read here.
  files.plugins = ArchivePluginFolder();
  if (files.plugins.empty()) {
    files.plugins =
        QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath))
            .toStdString();
  }
  dl_iterate_phdr(NoteLoaded, &files);
  files.x11 = QtTriesX11();
  return files;
}

void StartPreload(PluginFiles files) {
  // The plugin files are read ahead first: the toolkit asks for them within
  // a few milliseconds. fontconfig reads its configuration and font caches
  // at its first use, which Qt's font database makes on the main thread
  // once the first text control is built. FcInit is thread-safe, and when
  // it has run Qt's own call finds the work done; started here it overlaps
  // the toolkit's start and the connection to the display. A thread that
  // cannot be started only means the work happens later.
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  // The thread runs on any processor but this one. Linux may place a new
  // thread on its creator's processor, where it takes turns with the main
  // thread until it ends: the work is then no longer beside the start but
  // in it (measured: the toolkit's start took 4 ms longer). With a single
  // processor the thread runs where it can, still overlapping the disk.
  cpu_set_t elsewhere;
  CPU_ZERO(&elsewhere);
  const int here = sched_getcpu();
  if (here >= 0 && sched_getaffinity(0, sizeof elsewhere, &elsewhere) == 0) {
    CPU_CLR(here, &elsewhere);
    if (CPU_COUNT(&elsewhere) > 0) {
      pthread_attr_setaffinity_np(&attributes, sizeof elsewhere, &elsewhere);
    }
  }
  auto context = std::make_unique<PluginFiles>(std::move(files));
  pthread_t thread;
  if (pthread_create(&thread, &attributes, Preload, context.get()) == 0) {
    context.release();
    preload_thread = thread;
  }
  pthread_attr_destroy(&attributes);
}

void WaitForPreload() {
  if (!preload_thread) return;
  pthread_join(*preload_thread, nullptr);
  preload_thread.reset();
}

}  // namespace ashveil
