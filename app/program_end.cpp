#include "app/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace ashveil {

namespace {

[[noreturn]] void EndNow(int status) {
  // std::_Exit skips static destructors and atexit handlers, so the
  // toolkit gets no chance to run closing events on the way out. Standard
  // streams are flushed by hand because _Exit does not.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

void EndProgram() { EndNow(EXIT_SUCCESS); }

void EndProgramAfterError() { EndNow(EXIT_FAILURE); }

}  // namespace ashveil
