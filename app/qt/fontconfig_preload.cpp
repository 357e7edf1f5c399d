#include "app/qt/fontconfig_preload.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace ashveil {

void StartFontconfigPreload() {
  // fontconfig reads its configuration and font caches at its first use,
  // which Qt's font database makes on the main thread once the first text
  // control is built. FcInit is thread-safe, and when it has run Qt's own
  // call finds the work done; started here it overlaps the dynamic
  // linking of the toolkit and the connection to the display. A thread
  // that cannot be started only means the work happens later.
  try {
    std::thread([] { FcInit(); }).detach();
  } catch (...) {
  }
}

}  // namespace ashveil
