// A stand-in for the game engine and the map editor. The launcher's tests,
// the benchmarks and the demo folder install it as distr/eduke32.exe and
// distr/mapster32.exe to see exactly what a started tool receives.
//
// It notes the monotonic clock first thing, then writes what it was handed
// (working directory, argv byte for byte, session and process ids) to the
// file named by ASHVEIL_STAND_IN_RECORD, if set, and to standard error.
// The record appears in one rename, so a reader never sees half of it.
// ASHVEIL_STAND_IN_LINGER=<seconds> keeps it alive that long afterwards, so
// a test can see that it outlives the launcher.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Escapes bytes that would break the one-line-per-field format, so an
// argument's blanks, backslashes and quotes stay visible as they arrived.
std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  timespec started;
  clock_gettime(CLOCK_MONOTONIC, &started);

  std::string record;
  record += "clock_ns=" +
            std::to_string(static_cast<long long>(started.tv_sec) *
                               1000000000LL +
                           started.tv_nsec) +
            "\n";
  char cwd[4096];
  record += "cwd=" + Escape(getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
  record += "pid=" + std::to_string(getpid()) + "\n";
  record += "sid=" + std::to_string(getsid(0)) + "\n";
  record += "argc=" + std::to_string(argc) + "\n";
  for (int i = 0; i < argc; ++i) {
    record += "argv[" + std::to_string(i) + "]=" + Escape(argv[i]) + "\n";
  }
  // Which descriptors beyond the standard three the tool inherited.
  std::string open_fds;
  for (int fd = 3; fd < 1024; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) open_fds += std::to_string(fd) + " ";
  }
  record += "extra_fds=" + open_fds + "\n";

  // On a terminal (the demo folder), say what is speaking first.
  std::fprintf(stderr,
               "Stand-in tool started; what it received (a backslash is "
               "shown as two):\n%s",
               record.c_str());
  if (const char* path = std::getenv("ASHVEIL_STAND_IN_RECORD")) {
    const std::string temporary = std::string(path) + ".part";
    if (FILE* file = std::fopen(temporary.c_str(), "w")) {
      std::fputs(record.c_str(), file);
      std::fclose(file);
      std::rename(temporary.c_str(), path);
    }
  }
  if (const char* linger = std::getenv("ASHVEIL_STAND_IN_LINGER")) {
    sleep(static_cast<unsigned>(std::atoi(linger)));
  }
  return 0;
}
