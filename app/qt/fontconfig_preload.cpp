#include "app/qt/fontconfig_preload.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>

namespace ashveil {

namespace {

void* Preload(void* /*unused*/) {
  FcInit();
  // The thread's allocations lie in a malloc arena of its own, which the
  // main thread never reuses; what reading the configuration freed there
  // goes back to the system rather than staying resident for the run.
  malloc_trim(0);
  return nullptr;
}

}  // namespace

void StartFontconfigPreload() {
  // fontconfig reads its configuration and font caches at its first use,
  // which Qt's font database makes on the main thread once the first text
  // control is built. FcInit is thread-safe, and when it has run Qt's own
  // call finds the work done; started here it overlaps the dynamic
  // linking of the toolkit and the connection to the display. A thread
  // that cannot be started only means the work happens later.
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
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
  pthread_t thread;
  pthread_create(&thread, &attributes, Preload, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace ashveil
