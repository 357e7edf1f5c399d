// A stand-in for the dynamic loader's dlopen, put in front of the real one
// with LD_PRELOAD, so that a test can see which libraries the launcher
// asks for and can make one of them missing, as on a system without it,
// with nothing in the launcher set or changed for the test:
//   ASHVEIL_DLOPEN_RECORD=FILE  appends the name of each library asked for
//   ASHVEIL_DLOPEN_REFUSE=NAME  answers a request for NAME as the loader
//                               does for a library that is not installed
// Every other request goes on to the real dlopen. The search for a library
// named without a path then starts from this library rather than from the
// caller, which only matters to callers with a search path of their own
// (RUNPATH); the programs under test have none.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using DlopenFunction = void* (*)(const char*, int);

void Record(const char* name) {
  const char* record = std::getenv("ASHVEIL_DLOPEN_RECORD");
  if (record == nullptr || name == nullptr) return;
  const int fd = open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write per line: lines of several threads do not interleave.
  char line[4096];
  const std::size_t length = std::strlen(name);
  if (length + 1 < sizeof line) {
    std::memcpy(line, name, length);
    line[length] = '\n';
    [[maybe_unused]] const ssize_t written = write(fd, line, length + 1);
  }
  close(fd);
}

}  // namespace

extern "C" void* dlopen(const char* name, int flags) {
  Record(name);
  const char* refused = std::getenv("ASHVEIL_DLOPEN_REFUSE");
  if (name != nullptr && refused != nullptr &&
      std::strcmp(name, refused) == 0) {
    return nullptr;
  }
  static const auto real =
      reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
  return real == nullptr ? nullptr : real(name, flags);
}
