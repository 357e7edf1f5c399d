#ifndef ASHVEIL_BENCH_WINE_MEASURE_H_
#define ASHVEIL_BENCH_WINE_MEASURE_H_

// The Windows measurements: start-up of the exe under Wine beside a fair
// Win32 reference and bare Win32 windows, what each start asks of the
// wineserver, and the exe's size and imports.

#include <string>
#include <vector>

#include "bench/rounds.h"
#include "bench/wine_trace.h"

namespace ashveil::bench {

struct WineSubject {
  Subject subject;
  ServerRequests requests;  // From the traced run after the timed rounds.
};

struct WineSubjects {
  WineSubject launcher;
  WineSubject compared;  // --windows-compare's exe; not run without it.
  WineSubject fair, bare_common_controls, bare;
  std::string skipped;  // Why nothing ran under Wine, if nothing did.
  std::string wine_version;
};

// Runs the Wine rounds in `work`, in a prefix of their own, then one
// traced run of each program; returns the failures of counted runs.
std::vector<std::string> MeasureWine(WindowWatcher& watcher,
                                     const fs::path& work,
                                     const Settings& settings,
                                     WineSubjects& subjects);

// The Windows parts of the table (wine_rows.cpp): start-up under Wine, the
// settled frames, the server's requests, and the exe.
void AddWineRows(Table& table, const WineSubjects& subjects,
                 const Settings& settings);
void AddExeRows(Table& table, const Settings& settings, const fs::path& work);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_WINE_MEASURE_H_
