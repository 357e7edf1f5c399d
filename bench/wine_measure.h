#ifndef ASHVEIL_BENCH_WINE_MEASURE_H_
#define ASHVEIL_BENCH_WINE_MEASURE_H_

// The Windows measurements: start-up of the exe under Wine beside bare
// Win32 windows, and the exe's size and imports.

#include <string>
#include <vector>

#include "bench/rounds.h"

namespace ashveil::bench {

struct WineSubjects {
  Subject launcher, bare, bare_common_controls;
  std::string skipped;  // Why nothing ran under Wine, if nothing did.
  std::string wine_version;
};

// Runs the Wine rounds in `work`, in a prefix of their own; returns the
// failures of counted runs.
std::vector<std::string> MeasureWine(WindowWatcher& watcher,
                                     const fs::path& work,
                                     const Settings& settings,
                                     WineSubjects& subjects);

// The Windows parts of the table: start-up under Wine, and the exe.
void AddWineRows(Table& table, const WineSubjects& subjects,
                 const Settings& settings);
void AddExeRows(Table& table, const Settings& settings, const fs::path& work);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_WINE_MEASURE_H_
