// run-bench: measures how fast the launcher is on screen, what it keeps in
// memory and how fast it gets out of the way, side by side with reference
// programs, and prints one table.
//
//   run-bench [--rounds N] [--warm-up N] [--cold-rounds N]
//             [--wine-rounds N] [--wine-warm-up N] [--settle-ms N]
//             [--no-windows] [--launcher PATH] [--compare PATH]
//             [--windows-launcher PATH.exe] [--raw FILE.csv]
//
// It starts a display of its own (Xvfb with openbox, through
// tests/support/with-display) and a session bus of its own (through
// dbus-run-session), and runs every program on it in turn, A B C A B C ...,
// after a few warm-up rounds that are not counted, so that a drift of the
// machine's speed during the run falls on all programs alike.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "bench/bench_paths.h"
#include "bench/child_process.h"
#include "bench/clock.h"
#include "bench/window_watcher.h"

namespace ashveil::bench {
namespace {

namespace fs = std::filesystem;

// --- Settings ------------------------------------------------------------------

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
  // The Linux launcher to measure; another build of it can be compared
  // against the same references this way.
  std::string launcher = ASHVEIL_BENCH_LAUNCHER;
  // A second build of the Linux launcher, run in the same rounds as the
  // first, if set: a change is judged best side by side in one run.
  std::string compared_launcher;
  // The same for the Windows build's exe.
  std::string windows_launcher = ASHVEIL_BENCH_WINDOWS_LAUNCHER;
  // Where every run's raw clock readings go, one CSV line each, if set.
  std::ostream* raw = nullptr;
};

constexpr Nanoseconds kWindowTimeout = 10 * kSecond;
constexpr Nanoseconds kWineWindowTimeout = 60 * kSecond;
constexpr Nanoseconds kEndTimeout = 5 * kSecond;
// The scheduling priority the run asks for (see Run).
constexpr int kBenchNiceness = -10;

// The targets the table holds the figures against. Start-up is judged by
// when the window's content is drawn, which is what a player sees.
constexpr double kMaxContentRatioMinimal = 1.05;
constexpr double kMaxContentRatioFair = 1.00;
constexpr double kMaxColdContentRatioMinimal = 1.00;
constexpr double kMaxMemoryRatio = 1.10;
constexpr double kMaxClickToToolMs = 5.0;
constexpr double kMaxClickToGoneMs = 50.0;
constexpr double kMaxWineContentRatio = 1.10;
constexpr long long kMaxExeBytes = 1024 * 1024;

// A signal ends the run between two programs, so that no program, and
// above all no wineserver, is left behind.
volatile sig_atomic_t g_stop_requested = 0;

void RequestStop(int /*signal*/) { g_stop_requested = 1; }

double ToMs(Nanoseconds duration) {
  return static_cast<double>(duration) / kMillisecond;
}

// --- Statistics ----------------------------------------------------------------

// One figure per round; a round whose run failed holds nothing, so pairs
// are only formed from rounds where both programs were measured.
using Series = std::vector<std::optional<double>>;

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> Present(const Series& series) {
  std::vector<double> values;
  for (const auto& value : series) {
    if (value) values.push_back(*value);
  }
  return values;
}

// The median of the ratios a[i] / b[i], round by round: each ratio compares
// two runs made moments apart, which cancels most of the machine's drift.
std::optional<double> MedianOfRatios(const Series& a, const Series& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] && b[i] && *b[i] > 0) ratios.push_back(*a[i] / *b[i]);
  }
  return Median(ratios);
}

// --- The table -----------------------------------------------------------------

struct Row {
  std::string what;
  std::string median;
  std::string range;
  std::string ratio;
  std::string target;
  std::string verdict;
  bool heading = false;
};

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string Verdict(std::optional<double> value, double limit) {
  if (!value) return "not measured";
  return *value <= limit ? "met" : "MISSED";
}

class Table {
 public:
  void Heading(std::string text) {
    Row row;
    row.what = std::move(text);
    row.heading = true;
    rows_.push_back(std::move(row));
  }
  void Add(Row row) {
    row.what = "  " + row.what;
    rows_.push_back(std::move(row));
  }
  // A program's figures: median, range and the count of good runs; with a
  // limit, the median is held against it.
  void AddSeries(const std::string& what, const Series& series,
                 const char* unit, const char* format,
                 std::optional<double> limit = std::nullopt) {
    const std::vector<double> values = Present(series);
    Row row;
    row.what = what;
    if (limit) {
      row.target = Format("<= %.0f ", *limit) + unit;
      row.verdict = Verdict(Median(values), *limit);
    }
    if (values.empty()) {
      row.median = "-";
      row.verdict = "not measured";
    } else {
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      row.median = Format(format, *Median(values)) + " " + unit;
      row.range = Format(format, *low) + " .. " + Format(format, *high);
    }
    const size_t failed = series.size() - values.size();
    if (failed > 0) {
      row.verdict += (row.verdict.empty() ? "" : "; ") +
                     std::to_string(failed) + " of " +
                     std::to_string(series.size()) + " runs failed";
    }
    Add(std::move(row));
  }
  void Print() const {
    const Row header = {"measure", "median", "min .. max", "ratio", "target",
                        "result", false};
    size_t widths[5] = {};
    auto widen = [&](const Row& row) {
      if (row.heading) return;
      const std::string* cells[5] = {&row.what, &row.median, &row.range,
                                     &row.ratio, &row.target};
      for (int i = 0; i < 5; ++i) widths[i] = std::max(widths[i], cells[i]->size());
    };
    widen(header);
    for (const Row& row : rows_) widen(row);
    auto print = [&](const Row& row) {
      if (row.heading) {
        std::printf("%s\n", row.what.c_str());
        return;
      }
      std::printf("%-*s  %*s  %*s  %*s  %-*s  %s\n",
                  static_cast<int>(widths[0]), row.what.c_str(),
                  static_cast<int>(widths[1]), row.median.c_str(),
                  static_cast<int>(widths[2]), row.range.c_str(),
                  static_cast<int>(widths[3]), row.ratio.c_str(),
                  static_cast<int>(widths[4]), row.target.c_str(),
                  row.verdict.c_str());
    };
    print(header);
    for (const Row& row : rows_) print(row);
  }

 private:
  std::vector<Row> rows_;
};

// --- One run of a window program -----------------------------------------------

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
  std::string failure;
  // The clock readings behind the figures, 0 where there was none.
  Nanoseconds exec = 0, mapped = 0, painted = 0, content = 0, settled = 0,
              clicked = 0, tool = 0, gone = 0;
  long long resident_bytes = 0;
  int frames = 0, distinct_frames = 0;
  Nanoseconds slowest_read_back = 0;
};

void WriteRawHeader(std::ostream& raw) {
  raw << "phase,round,program,exec_ns,mapped_ns,painted_ns,content_ns,"
         "settled_ns,frames,distinct_frames,slowest_read_back_ns,"
         "resident_bytes,clicked_ns,tool_ns,gone_ns,failure\n";
}

void WriteRaw(std::ostream* raw, const std::string& phase, int round,
              const std::string& program, const RunResult& result) {
  if (raw == nullptr) return;
  std::string failure = result.failure.substr(0, result.failure.find('\n'));
  std::replace(failure.begin(), failure.end(), ',', ';');
  *raw << phase << ',' << round << ',' << program << ',' << result.exec << ','
       << result.mapped << ',' << result.painted << ',' << result.content
       << ',' << result.settled << ',' << result.frames << ','
       << result.distinct_frames << ',' << result.slowest_read_back << ','
       << result.resident_bytes << ',' << result.clicked << ','
       << result.tool << ',' << result.gone << ',' << failure << std::endl;
}

// Reads the stand-in tool's clock_ns= line, waiting for the file: the tool
// writes it a moment after it started, in one rename.
std::optional<Nanoseconds> ToolStartClock(const fs::path& record,
                                          Nanoseconds deadline) {
  while (MonotonicNow() < deadline) {
    std::ifstream file(record);
    std::string line;
    while (std::getline(file, line)) {
      if (line.compare(0, 9, "clock_ns=") == 0) {
        return std::atoll(line.c_str() + 9);
      }
    }
    SleepFor(kMillisecond);
  }
  return std::nullopt;
}

std::string LogTail(const std::string& path) {
  std::ifstream log(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(log, line)) lines.push_back(line);
  std::string tail;
  for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size();
       ++i) {
    tail += "\n      " + lines[i];
  }
  return tail;
}

// Clicks the centre of "Play Ashveil" in `window` and waits for the tool to
// start and the launcher to end.
void ClickPlay(WindowWatcher& watcher, Window window, ChildProcess& child,
               const fs::path& record, RunResult& result) {
  x11::XClient& x = watcher.client();
  const x11::ScreenRect area = x.InnerArea(window);
  if (area.width <= 0) {
    result.failure = "cannot find the window on the screen";
    return;
  }
  // The form is laid out at 96 dpi; should Qt scale it for the screen, the
  // window's real width tells by how much.
  const PixelRect inner = TwipsToPixels(
      TwipsRect{0, 0, kForm1.inner_width, kForm1.inner_height}, kReferenceDpi);
  const double scale = static_cast<double>(area.width) / inner.width;
  const PixelRect play =
      TwipsToPixels(GetControl(ControlId::kCommand1).rect, kReferenceDpi);
  const x11::Point centre = {
      area.left + static_cast<int>(std::lround((play.left + play.width / 2.0) * scale)),
      area.top + static_cast<int>(std::lround((play.top + play.height / 2.0) * scale))};

  // The pointer arrives first and rests, then the button goes down and up,
  // as a player's click would. The clock starts at the release: that is
  // when a click is complete and a push button reports it.
  x.MovePointer(centre);
  SleepFor(50 * kMillisecond);
  x.PressButton();
  SleepFor(30 * kMillisecond);
  const Nanoseconds clicked = MonotonicNow();
  x.ReleaseButton();

  result.clicked = clicked;
  if (const auto gone = child.WaitForEnd(clicked + kEndTimeout)) {
    result.gone = *gone;
    result.click_to_gone_ms = ToMs(*gone - clicked);
  } else {
    result.failure = "the launcher did not end after the click";
  }
  if (const auto tool = ToolStartClock(record, clicked + kEndTimeout)) {
    result.tool = *tool;
    result.click_to_tool_ms = ToMs(*tool - clicked);
  } else {
    result.failure = "the tool did not start after the click";
  }
}

struct RunOptions {
  Afterwards afterwards = Afterwards::kClose;
  // Whether the memory is read once the window has settled.
  bool read_memory = true;
  // Whether the page cache is dropped before the run, for a cold start.
  bool cold = false;
  Nanoseconds window_timeout = kWindowTimeout;
};

// Writes back what is dirty and drops the page cache, so that the next
// program reads its files from the disk again, as after a reboot. Pages that
// running processes have mapped (the X server's, the harness's) stay, as
// they would on a desktop. Returns why it could not, if it could not.
std::optional<std::string> DropPageCache() {
  if (geteuid() != 0) return std::string("not root");
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::string("cannot open /proc/sys/vm/drop_caches: ") +
           std::strerror(errno);
  }
  const bool written = write(fd, "3\n", 2) == 2;
  const int error = errno;
  close(fd);
  if (!written) {
    return std::string("cannot write /proc/sys/vm/drop_caches: ") +
           std::strerror(error);
  }
  return std::nullopt;
}

RunResult RunWindowProgram(WindowWatcher& watcher, const Program& program,
                           const RunOptions& run, const fs::path& log_dir,
                           const Settings& settings) {
  RunResult result;
  const std::string log = (log_dir / (program.label + ".log")).string();
  fs::path record;
  SpawnOptions options;
  options.argv = program.argv;
  options.working_directory = program.working_directory;
  options.environment = program.environment;
  options.log_path = log;
  if (run.afterwards == Afterwards::kClickPlay) {
    record = fs::path(program.working_directory) / "tool-record.txt";
    fs::remove(record);
    options.environment.emplace_back("ASHVEIL_STAND_IN_RECORD",
                                     record.string());
  }

  watcher.Reset();
  watcher.ParkPointer();
  if (run.cold) {
    if (const auto why = DropPageCache()) {
      result.failure = "cannot drop the page cache: " + *why;
      return result;
    }
  }
  try {
    ChildProcess child(options);
    result.exec = child.exec_time();
    const std::optional<MappedWindow> mapped = watcher.WaitForMap(
        program.title, child.exec_time() + run.window_timeout,
        child.end_descriptor());
    if (!mapped) {
      if (g_stop_requested) {
        result.failure = "stopped";
      } else if (child.WaitForEnd(MonotonicNow())) {
        result.failure = "ended before its window appeared (exit " +
                         std::to_string(child.exit_code()) + ")";
      } else {
        result.failure = "no window within the time allowed";
      }
      result.failure += LogTail(log);
      return result;
    }
    result.mapped = mapped->mapped_at;
    result.to_window_ms = ToMs(mapped->mapped_at - child.exec_time());
    std::string settle_failure;
    const std::optional<DrawnWindow> drawn = watcher.WaitForSettled(
        mapped->window, settings.settle, mapped->mapped_at + run.window_timeout,
        child.end_descriptor(), settle_failure);
    if (!drawn) {
      result.failure = settle_failure + LogTail(log);
      return result;
    }
    result.painted = drawn->first_drawing;
    result.to_paint_ms = ToMs(drawn->first_drawing - child.exec_time());
    result.content = drawn->content_drawn;
    result.to_content_ms = ToMs(drawn->content_drawn - child.exec_time());
    result.settled = drawn->settled_at;
    result.frames = drawn->frames;
    result.distinct_frames = drawn->distinct_frames;
    result.slowest_read_back = drawn->slowest_read_back;

    if (run.read_memory) {
      if (const auto bytes = ResidentSetSize(child.pid())) {
        result.resident_bytes = *bytes;
        result.resident_mib = static_cast<double>(*bytes) / (1024.0 * 1024.0);
      }
    }

    if (run.afterwards == Afterwards::kClickPlay) {
      ClickPlay(watcher, mapped->window, child, record, result);
    } else {
      watcher.client().RequestClose(mapped->window);
      if (!child.WaitForEnd(MonotonicNow() + kEndTimeout)) child.Kill();
    }
  } catch (const std::exception& error) {
    result.failure = error.what();
  }
  return result;
}

// --- Rounds --------------------------------------------------------------------

// Everything measured of one program, one entry per counted round.
struct Figures {
  Series window, paint, content, memory, click_to_tool, click_to_gone;

  void Add(const RunResult& result) {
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
                                   const Settings& settings) {
  std::vector<std::string> failures;
  const int total = warm_up + rounds;
  for (int round = 0; round < total && !g_stop_requested; ++round) {
    const bool counted = round >= warm_up;
    std::fprintf(stderr, "\r%s: %s round %d of %d   ", phase.c_str(),
                 counted ? "measured" : "warm-up",
                 counted ? round - warm_up + 1 : round + 1,
                 counted ? rounds : warm_up);
    for (Subject* subject : subjects) {
      if (!subject->missing.empty() || g_stop_requested) continue;
      const RunResult result = RunWindowProgram(
          watcher, subject->program, subject->run, work, settings);
      WriteRaw(settings.raw, counted ? phase : phase + "-warm-up", round,
               subject->program.label, result);
      if (!counted) continue;
      subject->figures.Add(result);
      if (!result.failure.empty()) {
        failures.push_back(subject->program.label + ": " + result.failure);
      }
    }
  }
  std::fprintf(stderr, "\n");
  return failures;
}

Row RatioRow(const std::string& what, std::optional<double> ratio,
             std::optional<double> limit) {
  Row row;
  row.what = what;
  row.ratio = ratio ? Format("%.3f", *ratio) : "-";
  if (limit) {
    row.target = Format("<= %.2f", *limit);
    row.verdict = Verdict(ratio, *limit);
  }
  return row;
}

void AddMissingRow(Table& table, const std::string& what,
                   const std::string& why) {
  Row row;
  row.what = what;
  row.median = "-";
  row.verdict = why;
  table.Add(std::move(row));
}

// --- The machine -----------------------------------------------------------------

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M",
                std::localtime(&now));
  return buffer;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.compare(0, 10, "model name") == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown processor";
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

bool Built(const std::string& path) {
  return !path.empty() && fs::exists(path);
}

// --- Linux: start-up, memory, click to engine ------------------------------------

struct LinuxSubjects {
  Subject launcher, minimal, fair, bare;
  Subject compared;  // --compare's launcher; not run without it.
  // The same programs, each started with the page cache dropped.
  Subject cold_launcher, cold_minimal, cold_fair, cold_compared;
  std::string cold_skipped;  // Why there are no cold figures, if there are none.
};

// Makes a game folder: the launcher beside distr/ with the stand-in tool
// as both tools, as a player's folder would hold the real ones, so the
// detection finds both and "Play Ashveil" is enabled.
fs::path MakeGameFolder(const fs::path& game, const std::string& launcher) {
  fs::create_directories(game / "distr");
  fs::copy_file(launcher, game / "ashveil-launcher");
  fs::copy_file(ASHVEIL_BENCH_STAND_IN, game / "distr" / "eduke32.exe");
  fs::copy_file(ASHVEIL_BENCH_STAND_IN, game / "distr" / "mapster32.exe");
  return game;
}

std::vector<std::string> MeasureLinux(WindowWatcher& watcher,
                                      const fs::path& work,
                                      const Settings& settings,
                                      LinuxSubjects& subjects) {
  const fs::path game = MakeGameFolder(work / "game", settings.launcher);
  subjects.launcher.program = {"ashveil-launcher",
                               {(game / "ashveil-launcher").string()},
                               std::string(kForm1.title),
                               game.string(),
                               {}};
  subjects.launcher.run.afterwards = Afterwards::kClickPlay;
  subjects.minimal.program = {"minimal-qt",
                              {ASHVEIL_BENCH_MINIMAL_QT},
                              "Minimal Qt window",
                              work.string(),
                              {}};
  subjects.fair.program = {"fair-qt",
                           {ASHVEIL_BENCH_FAIR_QT},
                           "Fair Qt reference",
                           work.string(),
                           {}};
  subjects.bare.program = {"bare-xlib",
                           {ASHVEIL_BENCH_BARE_XLIB},
                           "Bare Xlib window",
                           work.string(),
                           {}};
  std::vector<Subject*> warm = {&subjects.launcher, &subjects.minimal,
                                &subjects.fair, &subjects.bare};
  if (!settings.compared_launcher.empty()) {
    const fs::path other =
        MakeGameFolder(work / "compared", settings.compared_launcher);
    subjects.compared.program = {"compared-launcher",
                                 {(other / "ashveil-launcher").string()},
                                 std::string(kForm1.title),
                                 other.string(),
                                 {}};
    subjects.compared.run.afterwards = Afterwards::kClickPlay;
    warm.insert(warm.begin() + 1, &subjects.compared);
  }
  std::vector<std::string> failures = RunRounds(
      watcher, warm, "linux", settings.warm_up, settings.rounds, work, settings);

  // Cold starts come after the warm ones, so that dropping the cache
  // disturbs none of the warm figures. A cold run is closed as soon as it
  // has settled; its memory and a click would only repeat the warm figures.
  const std::vector<std::pair<Subject*, const Subject*>> cold = {
      {&subjects.cold_launcher, &subjects.launcher},
      {&subjects.cold_minimal, &subjects.minimal},
      {&subjects.cold_fair, &subjects.fair},
      {&subjects.cold_compared, &subjects.compared}};
  std::vector<Subject*> cold_subjects;
  for (const auto& [cold_subject, warm_subject] : cold) {
    if (warm_subject->program.argv.empty()) continue;
    cold_subject->program = warm_subject->program;
    cold_subject->program.label = "cold-" + warm_subject->program.label;
    cold_subject->run.read_memory = false;
    cold_subject->run.cold = true;
    cold_subjects.push_back(cold_subject);
  }
  if (settings.cold_rounds == 0) {
    subjects.cold_skipped = "skipped (--cold-rounds 0)";
  } else if (const auto why = DropPageCache()) {
    subjects.cold_skipped =
        "not measured: this machine does not let the page cache be dropped (" +
        *why + ")";
  } else if (!g_stop_requested) {
    const std::vector<std::string> cold_failures = RunRounds(
        watcher, cold_subjects, "cold", 1, settings.cold_rounds, work,
        settings);
    failures.insert(failures.end(), cold_failures.begin(), cold_failures.end());
  }
  return failures;
}

// The rows of one measure: each program's figures, then the ratios, each
// with its target if it has one.
struct RatioSpec {
  std::string what;
  const Figures* a;
  const Figures* b;
  std::optional<double> limit;
};

void AddMeasureRows(
    Table& table, const Series Figures::*series,
    const std::vector<std::pair<std::string, const Figures*>>& programs,
    const std::vector<RatioSpec>& ratios) {
  for (const auto& [what, figures] : programs) {
    table.AddSeries(what, figures->*series, "ms", "%.1f");
  }
  for (const RatioSpec& ratio : ratios) {
    table.Add(RatioRow(ratio.what,
                       MedianOfRatios(ratio.a->*series, ratio.b->*series),
                       ratio.limit));
  }
}

void AddLinuxRows(Table& table, const LinuxSubjects& subjects) {
  const Figures* launcher = &subjects.launcher.figures;
  const Figures* minimal = &subjects.minimal.figures;
  const Figures* fair = &subjects.fair.figures;
  const Figures* bare = &subjects.bare.figures;
  const std::vector<std::pair<std::string, const Figures*>> programs = {
      {"ashveil-launcher", launcher},
      {"minimal Qt window", minimal},
      {"fair Qt reference", fair},
      {"bare Xlib window", bare}};

  table.Heading(
      "Content drawn: execve to the window as it stays (read back after "
      "every drawing)");
  AddMeasureRows(table, &Figures::content, programs,
                 {{"launcher / minimal Qt", launcher, minimal,
                   kMaxContentRatioMinimal},
                  {"launcher / fair reference", launcher, fair,
                   kMaxContentRatioFair}});
  const bool compared = !subjects.compared.program.argv.empty();
  const Figures* other = &subjects.compared.figures;
  if (compared) {
    AddMeasureRows(table, &Figures::content,
                   {{"(compared) --compare launcher", other}},
                   {{"(compared) --compare / launcher", other, launcher,
                     std::nullopt},
                    {"(compared) --compare / minimal Qt", other, minimal,
                     std::nullopt},
                    {"(compared) --compare / fair reference", other, fair,
                     std::nullopt}});
  }

  table.Heading("Content drawn, cold: the page cache dropped before every run");
  if (!subjects.cold_skipped.empty()) {
    AddMissingRow(table, "ashveil-launcher", subjects.cold_skipped);
  } else {
    const Figures* cold_launcher = &subjects.cold_launcher.figures;
    const Figures* cold_minimal = &subjects.cold_minimal.figures;
    const Figures* cold_fair = &subjects.cold_fair.figures;
    AddMeasureRows(table, &Figures::content,
                   {{"ashveil-launcher", cold_launcher},
                    {"minimal Qt window", cold_minimal},
                    {"fair Qt reference", cold_fair}},
                   {{"launcher / minimal Qt", cold_launcher, cold_minimal,
                     kMaxColdContentRatioMinimal},
                    {"launcher / fair reference", cold_launcher, cold_fair,
                     std::nullopt}});
    if (compared) {
      const Figures* cold_other = &subjects.cold_compared.figures;
      AddMeasureRows(table, &Figures::content,
                     {{"(compared) --compare launcher", cold_other}},
                     {{"(compared) --compare / launcher", cold_other,
                       cold_launcher, std::nullopt},
                      {"(compared) --compare / minimal Qt", cold_other,
                       cold_minimal, std::nullopt}});
    }
  }

  const std::vector<RatioSpec> information = {
      {"launcher / minimal Qt", launcher, minimal, std::nullopt},
      {"launcher / fair reference", launcher, fair, std::nullopt}};
  table.Heading("(information) Time to window: execve to the window mapped");
  AddMeasureRows(table, &Figures::window, programs, information);
  table.Heading(
      "(information) Time to first drawing: execve to the first DAMAGE event");
  AddMeasureRows(table, &Figures::paint, programs, information);

  table.Heading("Resident memory (VmRSS) once the window has settled");
  table.AddSeries("ashveil-launcher", launcher->memory, "MiB", "%.2f");
  table.AddSeries("minimal Qt window", minimal->memory, "MiB", "%.2f");
  table.AddSeries("fair Qt reference", fair->memory, "MiB", "%.2f");
  table.Add(RatioRow("launcher / minimal Qt",
                     MedianOfRatios(launcher->memory, minimal->memory),
                     kMaxMemoryRatio));

  table.Heading("Click on \"Play Ashveil\": from the button's release (XTest) to");
  table.AddSeries("first instruction of the tool", launcher->click_to_tool,
                  "ms", "%.2f", kMaxClickToToolMs);
  table.AddSeries("launcher's process ended", launcher->click_to_gone, "ms",
                  "%.2f", kMaxClickToGoneMs);
}

// --- Windows under Wine ----------------------------------------------------------

struct WineSubjects {
  Subject launcher, bare, bare_common_controls;
  std::string skipped;  // Why nothing ran under Wine, if nothing did.
  std::string wine_version;
};

// Wine's own set-up runs once per prefix; the prompts to install Mono and
// Gecko are turned off, as none of the programs uses .NET or HTML.
std::vector<std::pair<std::string, std::string>> WineEnvironment(
    const fs::path& prefix) {
  return {{"WINEPREFIX", prefix.string()},
          {"WINEDEBUG", "-all"},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
}

std::vector<std::string> MeasureWine(WindowWatcher& watcher,
                                     const fs::path& work,
                                     const Settings& settings,
                                     WineSubjects& subjects) {
  const std::string wine = ASHVEIL_BENCH_WINE;
  const std::string wineserver = ASHVEIL_BENCH_WINESERVER;
  if (wine.empty() || wineserver.empty()) {
    subjects.skipped = "Wine is not installed";
    return {};
  }
  const fs::path prefix = work / "wine-prefix";
  const auto environment = WineEnvironment(prefix);

  const fs::path launcher_exe = settings.windows_launcher;
  subjects.launcher.program = {"ashveil-launcher-exe",
                               {wine, launcher_exe.string()},
                               std::string(kForm1.title),
                               launcher_exe.parent_path().string(),
                               environment};
  if (!Built(launcher_exe.string())) {
    subjects.launcher.missing = "not built: " + launcher_exe.string();
  }
  subjects.bare.program = {"bare-win32",
                           {wine, ASHVEIL_BENCH_BARE_WIN32},
                           "Bare Win32 window",
                           work.string(),
                           environment};
  subjects.bare_common_controls.program = {
      "bare-win32-cc6",
      {wine, ASHVEIL_BENCH_BARE_WIN32_CC6},
      "Bare Win32 window, Common Controls 6",
      work.string(),
      environment};
  for (Subject* subject :
       {&subjects.launcher, &subjects.bare, &subjects.bare_common_controls}) {
    // Wine's memory is mostly Wine's own and is not compared; the window
    // is closed as soon as it has settled.
    subject->run.read_memory = false;
    subject->run.window_timeout = kWineWindowTimeout;
  }
  if (!Built(ASHVEIL_BENCH_BARE_WIN32)) {
    subjects.bare.missing = "not built (no MinGW-w64 compiler)";
  }
  if (!Built(ASHVEIL_BENCH_BARE_WIN32_CC6)) {
    subjects.bare_common_controls.missing = "not built (no MinGW-w64 compiler)";
  }

  {
    SpawnOptions version;
    version.argv = {wine, "--version"};
    version.environment = environment;
    version.log_path = (work / "wine-version.log").string();
    subjects.wine_version =
        FirstLine(RunToEnd(version, 30 * kSecond).value_or("Wine"));
  }

  // One wineserver for the whole measurement, started before the prefix is
  // made and kept running between programs (-p), as it is on a desktop
  // where something already runs under Wine. Otherwise each start would
  // also pay for starting a server, or not, depending on how long ago the
  // last program ended.
  SpawnOptions server;
  server.argv = {wineserver, "-f", "-p"};
  server.environment = environment;
  server.log_path = (work / "wineserver.log").string();
  std::optional<ChildProcess> server_process;
  try {
    fs::create_directories(prefix);
    server_process.emplace(server);
  } catch (const std::exception& error) {
    subjects.skipped = std::string("wineserver did not start: ") + error.what();
    return {};
  }

  std::fprintf(stderr, "wine: making a prefix (wineboot)\n");
  SpawnOptions boot;
  boot.argv = {wine, "wineboot", "-i"};
  boot.environment = environment;
  boot.log_path = (work / "wineboot.log").string();
  std::vector<std::string> failures;
  if (RunToEnd(boot, 300 * kSecond)) {
    failures = RunRounds(watcher,
                         {&subjects.launcher, &subjects.bare,
                          &subjects.bare_common_controls},
                         "wine", settings.wine_warm_up, settings.wine_rounds,
                         work, settings);
  } else {
    subjects.skipped = "wineboot failed" + LogTail(boot.log_path);
  }

  SpawnOptions stop;
  stop.argv = {wineserver, "-k"};
  stop.environment = environment;
  stop.log_path = (work / "wineserver-stop.log").string();
  RunToEnd(stop, 30 * kSecond);
  if (!server_process->WaitForEnd(MonotonicNow() + 10 * kSecond)) {
    server_process->Kill();
  }
  return failures;
}

// Windows ships these; an exe that imports nothing else runs on a bare
// Windows 10 or 11 with nothing installed beside it.
bool IsSystemDll(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  static const char* const kSystem[] = {
      "kernel32.dll", "user32.dll",   "gdi32.dll",    "shell32.dll",
      "comctl32.dll", "comdlg32.dll", "advapi32.dll", "ole32.dll",
      "oleaut32.dll", "shlwapi.dll",  "uxtheme.dll",  "msvcrt.dll",
      "ucrtbase.dll", "ntdll.dll",    "version.dll",  "winmm.dll",
      "ws2_32.dll",   "dwmapi.dll",   "imm32.dll",    "bcrypt.dll",
      "crypt32.dll",  "shcore.dll",   "msimg32.dll",  "secur32.dll"};
  for (const char* system : kSystem) {
    if (name == system) return true;
  }
  return name.compare(0, 11, "api-ms-win-") == 0;
}

void AddExeRows(Table& table, const Settings& settings,
                const fs::path& work) {
  const fs::path launcher_exe = settings.windows_launcher;
  table.Heading("Windows: the exe");
  if (!Built(launcher_exe.string())) {
    AddMissingRow(table, "size of Ashveil Launcher.exe",
                  "not built: " + launcher_exe.string());
    AddMissingRow(table, "imported DLLs", "not built");
    return;
  }
  {
    const auto bytes = static_cast<long long>(fs::file_size(launcher_exe));
    Row row;
    row.what = "size of Ashveil Launcher.exe";
    row.median = Format("%.0f KiB", static_cast<double>(bytes) / 1024);
    row.target = "<= 1024 KiB";
    row.verdict = bytes <= kMaxExeBytes ? "met" : "MISSED";
    table.Add(std::move(row));
  }
  const std::string objdump = ASHVEIL_BENCH_OBJDUMP;
  std::optional<std::string> dump;
  if (!objdump.empty()) {
    SpawnOptions options;
    options.argv = {objdump, "-p", launcher_exe.string()};
    options.log_path = (work / "objdump.log").string();
    dump = RunToEnd(options, 60 * kSecond);
  }
  if (!dump) {
    AddMissingRow(table, "imported DLLs",
                  "not measured (no MinGW-w64 objdump)");
    return;
  }
  std::vector<std::string> system_dlls;
  std::vector<std::string> other_dlls;
  std::istringstream lines(*dump);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    const std::string name = line.substr(at + 10);
    (IsSystemDll(name) ? system_dlls : other_dlls).push_back(name);
  }
  auto names = [](const std::vector<std::string>& dlls) {
    std::string text;
    for (const std::string& name : dlls) text += (text.empty() ? "" : " ") + name;
    return text;
  };
  {
    Row row;
    row.what = "imported DLLs, system";
    row.median = std::to_string(system_dlls.size());
    row.verdict = names(system_dlls);
    table.Add(std::move(row));
  }
  {
    Row row;
    row.what = "imported DLLs, not system";
    row.median = std::to_string(other_dlls.size());
    row.target = "none";
    row.verdict = other_dlls.empty() ? "met" : "MISSED: " + names(other_dlls);
    table.Add(std::move(row));
  }
}

void AddWineRows(Table& table, const WineSubjects& subjects,
                 const Settings& settings) {
  table.Heading("Windows: content drawn under " + subjects.wine_version +
                ", wineserver kept running");
  if (!settings.windows) {
    AddMissingRow(table, "Ashveil Launcher.exe", "skipped (--no-windows)");
    return;
  }
  if (!subjects.skipped.empty()) {
    AddMissingRow(table, "Ashveil Launcher.exe",
                  "not measured: " + subjects.skipped);
    return;
  }
  const Figures* launcher = &subjects.launcher.figures;
  const Figures* bare = &subjects.bare.figures;
  const Figures* cc6 = &subjects.bare_common_controls.figures;
  const auto add = [&](const Series Figures::*series,
                       std::optional<double> limit) {
    for (const auto& [what, subject] :
         std::vector<std::pair<std::string, const Subject*>>{
             {"Ashveil Launcher.exe", &subjects.launcher},
             {"bare Win32 + Common Controls 6", &subjects.bare_common_controls},
             {"bare Win32 window", &subjects.bare}}) {
      if (subject->missing.empty()) {
        table.AddSeries(what, subject->figures.*series, "ms", "%.1f");
      } else {
        AddMissingRow(table, what, subject->missing);
      }
    }
    AddMeasureRows(
        table, series, {},
        {{"launcher / bare Win32 + Common Controls 6", launcher, cc6, limit},
         {"launcher / bare Win32", launcher, bare, std::nullopt}});
  };
  add(&Figures::content, kMaxWineContentRatio);
  table.Heading("Windows (information): time to window under Wine");
  add(&Figures::window, std::nullopt);
  table.Heading(
      "Windows (information): time to first drawing under Wine (the "
      "background)");
  add(&Figures::paint, std::nullopt);
}

// --- Main ----------------------------------------------------------------------

[[noreturn]] void Usage() {
  std::fputs(
      "usage: run-bench [--rounds N] [--warm-up N] [--cold-rounds N]\n"
      "                 [--wine-rounds N] [--wine-warm-up N] [--settle-ms N]\n"
      "                 [--no-windows] [--launcher PATH] [--compare PATH]\n"
      "                 [--windows-launcher PATH.exe] [--raw FILE.csv]\n",
      stderr);
  std::exit(2);
}

int Run(int argc, char* argv[]) {
  Settings settings;
  std::string raw_path;
  bool on_display = false;
  std::vector<std::string> passed_on;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      passed_on.push_back(option);
      passed_on.push_back(argv[i + 1]);
      return argv[++i];
    };
    auto number = [&]() { return std::atoi(value().c_str()); };
    if (option == "--rounds") {
      settings.rounds = std::max(1, number());
    } else if (option == "--warm-up") {
      settings.warm_up = std::max(0, number());
    } else if (option == "--cold-rounds") {
      settings.cold_rounds = std::max(0, number());
    } else if (option == "--wine-rounds") {
      settings.wine_rounds = std::max(1, number());
    } else if (option == "--wine-warm-up") {
      settings.wine_warm_up = std::max(0, number());
    } else if (option == "--settle-ms") {
      settings.settle = std::max(0, number()) * kMillisecond;
    } else if (option == "--launcher") {
      settings.launcher = fs::absolute(value()).string();
      passed_on.back() = settings.launcher;
    } else if (option == "--compare") {
      settings.compared_launcher = fs::absolute(value()).string();
      passed_on.back() = settings.compared_launcher;
    } else if (option == "--windows-launcher") {
      settings.windows_launcher = fs::absolute(value()).string();
      passed_on.back() = settings.windows_launcher;
    } else if (option == "--raw") {
      raw_path = fs::absolute(value()).string();
      passed_on.back() = raw_path;
    } else if (option == "--no-windows") {
      settings.windows = false;
      passed_on.push_back(option);
    } else if (option == "--on-display") {
      on_display = true;
    } else {
      Usage();
    }
  }

  // Every figure is taken on a fresh display of the benchmark's own, never
  // on the desktop it was started from: the same server, window manager
  // and screen for every program and every run. A desktop also has a
  // session bus, which Qt's accessibility bridge connects to at start-up;
  // one bus of the benchmark's own, started once for the whole run, is
  // what every program finds, as on a desktop where it is already running.
  if (!on_display) {
    // Other work on the machine (a build, a test run) takes the processor
    // from the programs and the X server at random moments. A higher
    // priority for the whole run, which every program, the X server and
    // the window manager inherit, keeps most of that out of the figures.
    // Only root may raise it; otherwise the run goes on as it is, and the
    // table's header says which it was.
    errno = 0;
    setpriority(PRIO_PROCESS, 0, kBenchNiceness);
    std::vector<std::string> command = {ASHVEIL_BENCH_WITH_DISPLAY};
    const std::string dbus_run_session = ASHVEIL_BENCH_DBUS_RUN_SESSION;
    if (!dbus_run_session.empty()) {
      command.push_back(dbus_run_session);
      command.push_back("--");
    }
    command.push_back(fs::read_symlink("/proc/self/exe"));
    command.push_back("--on-display");
    command.insert(command.end(), passed_on.begin(), passed_on.end());
    std::vector<char*> pointers;
    for (std::string& text : command) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    std::fprintf(stderr, "run-bench: cannot run %s: %s\n", pointers[0],
                 std::strerror(errno));
    return 1;
  }

  struct sigaction action = {};
  action.sa_handler = RequestStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::ofstream raw;
  if (!raw_path.empty()) {
    raw.open(raw_path);
    if (!raw) {
      std::fprintf(stderr, "run-bench: cannot write %s\n", raw_path.c_str());
      return 1;
    }
    WriteRawHeader(raw);
    settings.raw = &raw;
  }

  std::string work_template =
      (fs::temp_directory_path() / "ashveil-bench.XXXXXX").string();
  if (mkdtemp(work_template.data()) == nullptr) {
    std::perror("run-bench: mkdtemp");
    return 1;
  }
  const fs::path work = work_template;

  int status = 0;
  try {
    WindowWatcher watcher;

    LinuxSubjects linux_subjects;
    std::vector<std::string> failures =
        MeasureLinux(watcher, work, settings, linux_subjects);
    WineSubjects wine_subjects;
    if (settings.windows && !g_stop_requested) {
      const std::vector<std::string> wine_failures =
          MeasureWine(watcher, work, settings, wine_subjects);
      failures.insert(failures.end(), wine_failures.begin(),
                      wine_failures.end());
    }

    Table table;
    AddLinuxRows(table, linux_subjects);
    AddWineRows(table, wine_subjects, settings);
    AddExeRows(table, settings, work);

    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string session_bus =
        bus != nullptr && *bus != '\0'
            ? "a session bus of its own (dbus-run-session)"
            : "NO session bus (dbus-run-session is not installed; Debian: "
              "dbus-daemon)";
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, 0);
    const std::string priority =
        niceness <= kBenchNiceness
            ? "raised priority (nice " + std::to_string(niceness) + ")"
            : "normal priority (nice " + std::to_string(niceness) +
                  "; only root may raise it)";
    std::printf(
        "\nAshveil Launcher benchmarks, %s, %ld cores (%s), Qt %s, %s\n"
        "Display: Xvfb 1024x768x24 with openbox, %s. Programs run in turn "
        "in every round (A B C A B C ...),\nwarm-up rounds uncounted: Linux "
        "%d rounds after %d, cold %d after 1, Wine %d after %d. A window has "
        "settled\nonce unchanged for %.0f ms; its memory is read then. "
        "Ratios: median of the round-by-round ratios.\n\n",
        Today().c_str(), sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str(),
        ASHVEIL_BENCH_QT_VERSION, priority.c_str(), session_bus.c_str(),
        settings.rounds,
        settings.warm_up, settings.cold_rounds, settings.wine_rounds,
        settings.wine_warm_up, ToMs(settings.settle));
    table.Print();

    if (!failures.empty()) {
      std::printf("\nFailed runs:\n");
      for (const std::string& failure : failures) {
        std::printf("  %s\n", failure.c_str());
      }
    }
    if (g_stop_requested) {
      std::printf("\nStopped before the end; the figures are incomplete.\n");
      status = 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "run-bench: %s\n", error.what());
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return status;
}

}  // namespace
}  // namespace ashveil::bench

int main(int argc, char* argv[]) { return ashveil::bench::Run(argc, argv); }
