#ifndef ASHVEIL_BENCH_ROUNDS_H_
#define ASHVEIL_BENCH_ROUNDS_H_

// One run of a window program, measured from its execve until its window
// has settled (and, for the launcher, through a click on "Play Ashveil"),
// and the rounds that run every program in turn.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/clock.h"
#include "bench/frame_check.h"
#include "bench/settings.h"
#include "bench/table.h"
#include "bench/window_watcher.h"

namespace ashveil::bench {

namespace fs = std::filesystem;

inline constexpr Nanoseconds kWindowTimeout = 10 * kSecond;
inline constexpr Nanoseconds kWineWindowTimeout = 60 * kSecond;

inline double ToMs(Nanoseconds duration) {
  return static_cast<double>(duration) / kMillisecond;
}

// A signal ends the run between two programs, so that no program, and
// above all no wineserver, is left behind: SIGINT and SIGTERM only ask for
// the stop, which every loop of the run then honours.
void StopOnSignals();
bool StopRequested();

struct Program {
  std::string label;
  std::vector<std::string> argv;
  std::string title;
  std::string working_directory;
  std::vector<std::pair<std::string, std::string>> environment;
};

enum class Afterwards {
  kClose,      // Close the window as its close button would.
  kClickPlay,  // Click "Play Ashveil" and time the way to the tool.
};

struct RunResult {
  std::optional<double> to_window_ms;
  std::optional<double> to_paint_ms;
  std::optional<double> to_content_ms;
  std::optional<double> resident_mib;
  std::optional<double> click_to_tool_ms;
  std::optional<double> click_to_gone_ms;
  // The hash of the settled frame's pixels (see frame_check.h).
  std::optional<std::uint64_t> frame_hash;
  std::string failure;
  // The clock readings behind the figures, 0 where there was none.
  Nanoseconds exec = 0, mapped = 0, painted = 0, content = 0, settled = 0,
              clicked = 0, tool = 0, gone = 0;
  long long resident_bytes = 0;
  int frames = 0, distinct_frames = 0;
  Nanoseconds slowest_read_back = 0;
};

struct RunOptions {
  Afterwards afterwards = Afterwards::kClose;
  // Whether the memory is read once the window has settled.
  bool read_memory = true;
  // Whether the page cache is dropped before the run, for a cold start.
  bool cold = false;
  Nanoseconds window_timeout = kWindowTimeout;
  // Called the moment the window has settled, before anything else.
  std::function<void()> on_settled;
};

// The header line of --raw's CSV, and one line of it per run.
void WriteRawHeader(std::ostream& raw);
void WriteRaw(std::ostream* raw, const std::string& phase, int round,
              const std::string& program, const RunResult& result);

// Writes back what is dirty and drops the page cache, so that the next
// program reads its files from the disk again, as after a reboot. Pages that
// running processes have mapped (the X server's, the harness's) stay, as
// they would on a desktop. Returns why it could not, if it could not.
std::optional<std::string> DropPageCache();

// The last lines of a program's log, for a failure message.
std::string LogTail(const std::string& path);

// Starts `program`, waits for its window to be mapped and to settle, reads
// its memory and then clicks or closes it, as `run` says; its output goes
// to a log in `log_dir`.
RunResult RunWindowProgram(WindowWatcher& watcher, const Program& program,
                           const RunOptions& run, const fs::path& log_dir,
                           const Settings& settings);

// Everything measured of one program, one entry per counted round.
struct Figures {
  Series window, paint, content, memory, click_to_tool, click_to_gone;
  Hashes frame;

  void Add(const RunResult& result) {
    frame.push_back(result.frame_hash);
    window.push_back(result.to_window_ms);
    paint.push_back(result.to_paint_ms);
    content.push_back(result.to_content_ms);
    memory.push_back(result.resident_mib);
    click_to_tool.push_back(result.click_to_tool_ms);
    click_to_gone.push_back(result.click_to_gone_ms);
  }
};

struct Subject {
  Program program;
  RunOptions run;
  // Why the program is not measured (not built, say); empty if it is.
  std::string missing;
  Figures figures;
};

// Runs the subjects in turn, A B C A B C ..., `warm_up` rounds uncounted
// and then `rounds` counted. Returns the failures of counted runs.
std::vector<std::string> RunRounds(WindowWatcher& watcher,
                                   const std::vector<Subject*>& subjects,
                                   const std::string& phase, int warm_up,
                                   int rounds, const fs::path& work,
                                   const Settings& settings);

// The rows of one measure: each program's figures, then the ratios. A
// ratio with a limit is also one of the table's targets, named `target`.
struct RatioSpec {
  std::string what;
  const Figures* a;
  const Figures* b;
  std::optional<double> limit = std::nullopt;
  std::string target = "";
};

void AddMeasureRows(
    Table& table, const Series Figures::*series,
    const std::vector<std::pair<std::string, const Figures*>>& programs,
    const std::vector<RatioSpec>& ratios);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_ROUNDS_H_
