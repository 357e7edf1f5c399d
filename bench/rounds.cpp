/*
 * Starts a window program, times it from its exec to its settled frame and, if asked, through a
 * click, and repeats this for several programs in turn. RunRounds calls RunWindowProgram for a
 * subject, passes the result to the raw CSV and adds a counted one to the subject's figures, which
 * AddMeasureRows turns into table rows. What goes wrong from the start of a program onwards is
 * kept as text in its result, so that one bad run does not end the rounds. The stop flag is shared
 * with the signal handler and stays 0 until StopOnSignals has installed that handler.
 */
#include "bench/rounds.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/form.h"
#include "bench/bench_paths.h"
#include "bench/child_process.h"

namespace ashveil::bench {

namespace {

// Counted from the click for both waits in ClickPlay, and from the close request in
// RunWindowProgram.
constexpr Nanoseconds kEndTimeout = 5 * kSecond;

// Of a type that a signal handler may write while the main program reads it. Nothing resets it, so
// one signal stops the whole run.
volatile sig_atomic_t g_stop_requested = 0;

void RequestStop(int /*signal*/) { g_stop_requested = 1; }

// Reads the stand-in tool's clock_ns= line, waiting for the file: the tool
// writes it a moment after it started, in one rename.
std::optional<Nanoseconds> ToolStartClock(const fs::path& record,
                                          Nanoseconds deadline) {
  // The file is opened afresh on each pass, since it may not exist yet. Polling every millisecond
  // does not blur the figure, because the time comes from the file and not from when it was found.
  while (MonotonicNow() < deadline) {
    std::ifstream file(record);
    std::string line;
    while (std::getline(file, line)) {
      // The prefix is 9 characters long, so "clock_ns=1500" gives 1500.
      if (line.compare(0, 9, "clock_ns=") == 0) {
        return std::atoll(line.c_str() + 9);
      }
    }
    SleepFor(kMillisecond);
  }
  return std::nullopt;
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
  // One factor serves both axes. With a laid-out width of 400 and a real width of 600 it is 1.5,
  // so a button at left 100 with width 80 has its centre at 140 * 1.5 = 210 pixels from the
  // window's left edge.
  const double scale = static_cast<double>(area.width) / inner.width;
  const PixelRect play =
      TwipsToPixels(GetControl(ControlId::kCommand1).rect, kReferenceDpi);
  const x11::Point centre = {
      area.left +
          static_cast<int>(std::lround((play.left + play.width / 2.0) * scale)),
      area.top + static_cast<int>(
                     std::lround((play.top + play.height / 2.0) * scale))};

  // The pointer arrives first and rests, then the button goes down and up,
  // as a player's click would. The clock starts at the release: that is
  // when a click is complete and a push button reports it.
  x.MovePointer(centre);
  SleepFor(50 * kMillisecond);
  x.PressButton();
  SleepFor(30 * kMillisecond);
  // Read before the release is sent, so that the time the call itself takes counts in both
  // figures.
  const Nanoseconds clicked = MonotonicNow();
  x.ReleaseButton();

  result.clicked = clicked;
  if (const auto gone = child.WaitForEnd(clicked + kEndTimeout)) {
    result.gone = *gone;
    result.click_to_gone_ms = ToMs(*gone - clicked);
  } else {
    result.failure = "the launcher did not end after the click";
  }
  // The difference means something only if the tool writes the same clock that MonotonicNow reads.
  if (const auto tool = ToolStartClock(record, clicked + kEndTimeout)) {
    result.tool = *tool;
    result.click_to_tool_ms = ToMs(*tool - clicked);
  } else {
    result.failure = "the tool did not start after the click";
  }
}

}  // namespace

void StopOnSignals() {
  struct sigaction action = {};
  // The zeroed flags leave out SA_RESTART, so a blocking call interrupted by the signal can return
  // early with EINTR instead of being resumed.
  action.sa_handler = RequestStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return g_stop_requested != 0; }

// The column order must match the order in which WriteRaw puts out the fields.
void WriteRawHeader(std::ostream& raw) {
  raw << "phase,round,program,exec_ns,mapped_ns,painted_ns,content_ns,"
         "settled_ns,frames,distinct_frames,slowest_read_back_ns,"
         "resident_bytes,clicked_ns,tool_ns,gone_ns,frame_hash,failure\n";
}

void WriteRaw(std::ostream* raw, const std::string& phase, int round,
              const std::string& program, const RunResult& result) {
  // A null stream means that no raw file was asked for.
  if (raw == nullptr) return;
  // Keeps a row to one line and its column count fixed: the log tail, which starts with a newline,
  // is cut off, and commas become semicolons. Without a newline, find returns npos and the whole
  // text stays.
  std::string failure = result.failure.substr(0, result.failure.find('\n'));
  std::replace(failure.begin(), failure.end(), ',', ';');
  *raw << phase << ',' << round << ',' << program << ',' << result.exec << ','
       << result.mapped << ',' << result.painted << ',' << result.content << ','
       << result.settled << ',' << result.frames << ','
       << result.distinct_frames << ',' << result.slowest_read_back << ','
       << result.resident_bytes << ',' << result.clicked << ',' << result.tool
       << ',' << result.gone << ','
       << (result.frame_hash ? HashText(*result.frame_hash) : "") << ','
       << failure << std::endl;
}

std::string LogTail(const std::string& path) {
  std::ifstream log(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(log, line)) lines.push_back(line);
  std::string tail;
  // The sizes are unsigned, so 3 - 5 would wrap round to a huge index; hence the test first. With
  // 8 lines the loop starts at index 3 and takes the last 5.
  for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size();
       ++i) {
    tail += "\n      " + lines[i];
  }
  return tail;
}

std::optional<std::string> DropPageCache() {
  if (geteuid() != 0) return std::string("not root");
  // The kernel drops only clean pages, so dirty ones have to be written out first.
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::string("cannot open /proc/sys/vm/drop_caches: ") +
           std::strerror(errno);
  }
  const bool written = write(fd, "3\n", 2) == 2;
  // Saved at once, because close may overwrite errno before the message is built.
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
  // Filled in step by step, so an early return keeps the readings taken so far; an empty failure
  // means that the run went through.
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
    // A record left by an earlier round would otherwise be taken at once for this round's tool
    // start.
    fs::remove(record);
    options.environment.emplace_back("ASHVEIL_STAND_IN_RECORD",
                                     record.string());
  }

  // Done before the child starts, like the cache drop below, so that none of this work counts in
  // its start-up time.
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
      if (StopRequested()) {
        // A stop is tested first, so that a run cut short by a signal is not blamed on the
        // program. The deadline of now in the next test makes WaitForEnd a check rather than a
        // wait.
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
    // The time allowed starts again at the mapping: with 10 s, a window mapped after 4 s has until
    // 14 s to settle.
    const std::optional<DrawnWindow> drawn = watcher.WaitForSettled(
        mapped->window, settings.settle, mapped->mapped_at + run.window_timeout,
        child.end_descriptor(), settle_failure);
    if (!drawn) {
      result.failure = settle_failure + LogTail(log);
      return result;
    }
    if (run.on_settled) run.on_settled();
    result.painted = drawn->first_drawing;
    result.to_paint_ms = ToMs(drawn->first_drawing - child.exec_time());
    result.content = drawn->content_drawn;
    result.to_content_ms = ToMs(drawn->content_drawn - child.exec_time());
    result.settled = drawn->settled_at;
    result.frames = drawn->frames;
    result.distinct_frames = drawn->distinct_frames;
    result.slowest_read_back = drawn->slowest_read_back;
    result.frame_hash = drawn->settled_hash;
    if (!settings.frames_dir.empty()) {
      // Each picture once per program, named by its hash, so that a
      // picture that differs between rounds can be looked at.
      const fs::path path =
          fs::path(settings.frames_dir) /
          (program.label + "-" + HashText(drawn->settled_hash) + ".ppm");
      if (!fs::exists(path)) {
        // The format and the pixels are held apart in the drawn window and are joined here in a
        // copy.
        FrameImage image = drawn->settled_format;
        image.pixels = drawn->settled_pixels;
        WriteFrame(image, path.string());
      }
    }

    // Has to come before the click or the close request, while the process still exists. If the
    // size cannot be read, resident_mib stays empty and resident_bytes 0.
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
      // A program that outlasts the timeout is killed without being marked as failed, as its
      // figures have already been taken.
      if (!child.WaitForEnd(MonotonicNow() + kEndTimeout)) child.Kill();
    }
  } catch (const std::exception& error) {
    result.failure = error.what();
  }
  return result;
}

std::vector<std::string> RunRounds(WindowWatcher& watcher,
                                   const std::vector<Subject*>& subjects,
                                   const std::string& phase, int warm_up,
                                   int rounds, const fs::path& work,
                                   const Settings& settings) {
  std::vector<std::string> failures;
  const int total = warm_up + rounds;
  for (int round = 0; round < total && !StopRequested(); ++round) {
    // With 2 warm-up rounds and 3 measured ones, rounds 0 and 1 are uncounted and 2 to 4 are shown
    // as 1 to 3. The raw file gets the unshifted number.
    const bool counted = round >= warm_up;
    std::fprintf(stderr, "\r%s: %s round %d of %d   ", phase.c_str(),
                 counted ? "measured" : "warm-up",
                 counted ? round - warm_up + 1 : round + 1,
                 counted ? rounds : warm_up);
    for (Subject* subject : subjects) {
      // The stop is tested here as well, so that a signal skips the remaining subjects of the
      // round.
      if (!subject->missing.empty() || StopRequested()) continue;
      const RunResult result = RunWindowProgram(watcher, subject->program,
                                                subject->run, work, settings);
      WriteRaw(settings.raw, counted ? phase : phase + "-warm-up", round,
               subject->program.label, result);
      if (!counted) continue;
      // Failed runs are added too: their missing values go in as empty entries, so that the same
      // index means the same round in each subject's series.
      subject->figures.Add(result);
      if (!result.failure.empty()) {
        failures.push_back(subject->program.label + ": " + result.failure);
      }
    }
  }
  std::fprintf(stderr, "\n");
  return failures;
}

// The member pointer picks the measure, so one function serves them all, from window time to click
// times.
void AddMeasureRows(
    Table& table, const Series Figures::*series,
    const std::vector<std::pair<std::string, const Figures*>>& programs,
    const std::vector<RatioSpec>& ratios) {
  for (const auto& [what, figures] : programs) {
    table.AddSeries(what, figures->*series, "ms", "%.1f");
  }
  for (const RatioSpec& ratio : ratios) {
    const std::optional<double> value =
        MedianOfRatios(ratio.a->*series, ratio.b->*series);
    table.Add(RatioRow(ratio.what, value));
    // The row is added with or without a limit; a limit adds a target from the same value, named
    // after the row if the ratio gives no target name.
    if (ratio.limit) {
      table.AddTarget(ratio.target.empty() ? ratio.what : ratio.target, value,
                      *ratio.limit, "%.3f", "");
    }
  }
}

}  // namespace ashveil::bench
