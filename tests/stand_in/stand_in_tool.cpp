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
#include <vector>

#include "tests/stand_in/record.h"

int main(int argc, char* argv[]) {
  timespec started;
  clock_gettime(CLOCK_MONOTONIC, &started);

  ashveil::stand_in::RecordWriter record;
  record.Add("clock_ns", std::to_string(static_cast<long long>(started.tv_sec) *
                                            1000000000LL +
                                        started.tv_nsec));
  char cwd[4096];
  record.Add("cwd", getcwd(cwd, sizeof cwd) ? cwd : "?");
  record.Add("pid", std::to_string(getpid()));
  record.Add("sid", std::to_string(getsid(0)));
  record.AddList("argv", std::vector<std::string>(argv, argv + argc));
  // Which descriptors the tool inherited: the standard three must all be
  // there, and nothing beyond them.
  std::string standard_fds;
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) standard_fds += std::to_string(fd) + " ";
  }
  record.Add("standard_fds", standard_fds);
  std::string open_fds;
  for (int fd = 3; fd < 1024; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) open_fds += std::to_string(fd) + " ";
  }
  record.Add("extra_fds", open_fds);
  const std::string text = record.Text();

  // On a terminal (the demo folder), say what is speaking first.
  std::fprintf(stderr,
               "Stand-in tool started; what it received (a backslash is "
               "shown as two):\n%s",
               text.c_str());
  if (const char* path = std::getenv("ASHVEIL_STAND_IN_RECORD")) {
    const std::string temporary = ashveil::stand_in::TemporaryRecordName(
        path, static_cast<unsigned long>(getpid()));
    if (FILE* file = std::fopen(temporary.c_str(), "w")) {
      const bool written = std::fputs(text.c_str(), file) >= 0;
      if (std::fclose(file) == 0 && written) {
        std::rename(temporary.c_str(), path);
      }
    }
  }
  if (const char* linger = std::getenv("ASHVEIL_STAND_IN_LINGER")) {
    sleep(static_cast<unsigned>(std::atoi(linger)));
  }
  return 0;
}
