#ifndef ASHVEIL_BENCH_LINUX_MEASURE_H_
#define ASHVEIL_BENCH_LINUX_MEASURE_H_

// The Linux measurements: start-up warm and cold, memory, and the click to
// the engine, of the launcher beside the reference programs.

#include <string>
#include <vector>

#include "bench/rounds.h"

namespace ashveil::bench {

struct LinuxSubjects {
  Subject launcher, minimal, fair, bare;
  Subject compared;  // --compare's launcher; not run without it.
  // The same programs, each started with the page cache dropped.
  Subject cold_launcher, cold_minimal, cold_fair, cold_compared;
  std::string
      cold_skipped;  // Why there are no cold figures, if there are none.
};

// Runs the Linux rounds in `work`; returns the failures of counted runs.
std::vector<std::string> MeasureLinux(WindowWatcher& watcher,
                                      const fs::path& work,
                                      const Settings& settings,
                                      LinuxSubjects& subjects);

// The Linux part of the table.
void AddLinuxRows(Table& table, const LinuxSubjects& subjects,
                  const Settings& settings);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_LINUX_MEASURE_H_
