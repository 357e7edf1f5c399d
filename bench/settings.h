#ifndef ASHVEIL_BENCH_SETTINGS_H_
#define ASHVEIL_BENCH_SETTINGS_H_

#include <ostream>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/clock.h"

namespace ashveil::bench {

// What a run measures and how often, from run-bench's options.
struct Settings {
  int rounds = 30;
  int warm_up = 3;
  // Cold rounds drop the page cache before every run; one more round, not
  // counted, goes before them.
  int cold_rounds = 15;
  int wine_rounds = 30;
  int wine_warm_up = 3;
  // How long a window must stay unchanged before its last frame counts as
  // the settled one; the memory is read then. It is shorter than the time a
  // blinking text cursor stays on or off (500 ms in Qt, 530 ms in Windows
  // and Wine), so a blink never passes for a late drawing, and far longer
  // than any gap between two drawings of a start-up.
  Nanoseconds settle = 300 * kMillisecond;
  bool windows = true;
  bool linux_rows = true;  // --no-linux: only the Wine rows, for quick runs.
  // The Linux launcher to measure; another build of it can be compared
  // against the same references this way.
  std::string launcher = ASHVEIL_BENCH_LAUNCHER;
  // A second build of the Linux launcher, run in the same rounds as the
  // first, if set: a change is judged best side by side in one run.
  std::string compared_launcher;
  // The same for the Windows build's exe.
  std::string windows_launcher = ASHVEIL_BENCH_WINDOWS_LAUNCHER;
  std::string windows_compared_launcher;
  // Where the settled frame of each program is written, once for every
  // picture it showed, if set.
  std::string frames_dir;
  // Where every run's raw clock readings go, one CSV line each, if set.
  std::ostream* raw = nullptr;
};

// run-bench's command line, read.
struct Invocation {
  Settings settings;
  std::string raw_path;  // --raw, made absolute; empty if not given.
  // Whether this is the run on the benchmark's own display, which the
  // first run starts (--on-display, never given by hand).
  bool on_display = false;
  // The options as that second run is to get them, paths made absolute.
  std::vector<std::string> passed_on;
};

// Reads the options; prints the usage and exits with status 2 on any
// option it does not know or one that lacks its value.
Invocation ParseCommandLine(int argc, char* argv[]);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_SETTINGS_H_
