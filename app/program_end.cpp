#include "app/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace ashveil {

void EndProgram(ExitStatus status) {
  // std::_Exit skips static destructors and atexit handlers, so the
  // toolkit gets no chance to run closing events on the way out. Standard
  // streams are flushed by hand because _Exit does not.
  std::fflush(nullptr);
  std::_Exit(status == ExitStatus::kSuccess ? EXIT_SUCCESS : EXIT_FAILURE);
}

}  // namespace ashveil
