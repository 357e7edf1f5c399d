// run-bench: measures how fast the launcher is on screen, what it keeps in
// memory and how fast it gets out of the way, side by side with reference
// programs, and prints one table.
//
//   run-bench [--rounds N] [--warm-up N] [--cold-rounds N]
//             [--wine-rounds N] [--wine-warm-up N] [--settle-ms N]
//             [--no-windows] [--no-linux] [--launcher PATH] [--compare PATH]
//             [--windows-launcher PATH.exe] [--windows-compare PATH.exe]
//             [--raw FILE.csv] [--frames DIR]
//
// It starts a display of its own (Xvfb with openbox, through
// tests/support/with-display) and a session bus of its own (through
// dbus-run-session), and runs every program on it in turn, A B C A B C ...,
// after a few warm-up rounds that are not counted, so that a drift of the
// machine's speed during the run falls on all programs alike.
//
// settings.* reads the options, rounds.* runs and measures one program and
// the rounds, linux_measure.* and wine_measure.* run the two systems' rounds
// (wine_rows.cpp lays out Wine's rows, wine_trace.* counts the wineserver's
// requests), frame_check.* hashes the settled frames and says whether they
// agree, table.* prints the rows and the targets.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/linux_measure.h"
#include "bench/rounds.h"
#include "bench/settings.h"
#include "bench/table.h"
#include "bench/window_watcher.h"
#include "bench/wine_measure.h"

namespace ashveil::bench {
namespace {

// The scheduling priority the run asks for (see ReExecOnDisplay).
constexpr int kBenchNiceness = -10;

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", std::localtime(&now));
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

// Every figure is taken on a fresh display of the benchmark's own, never
// on the desktop it was started from: the same server, window manager and
// screen for every program and every run. A desktop also has a session
// bus, which Qt's accessibility bridge connects to at start-up; one bus of
// the benchmark's own, started once for the whole run, is what every
// program finds, as on a desktop where it is already running. So the first
// run starts itself again there, with --on-display. Returns only when that
// fails.
int ReExecOnDisplay(const Invocation& invocation) {
  // Other work on the machine (a build, a test run) takes the processor
  // from the programs and the X server at random moments. A higher
  // priority for the whole run, which every program, the X server and the
  // window manager inherit, keeps most of that out of the figures. Only
  // root may raise it; otherwise the run goes on as it is, and the table's
  // header says which it was.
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
  command.insert(command.end(), invocation.passed_on.begin(),
                 invocation.passed_on.end());
  std::vector<char*> pointers;
  for (std::string& text : command) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
  std::fprintf(stderr, "run-bench: cannot run %s: %s\n", pointers[0],
               std::strerror(errno));
  return 1;
}

// The lines above the table: the machine, the display, the rounds.
void PrintHeading(const Settings& settings) {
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
  const std::string linux_rounds =
      settings.linux_rows
          ? "Linux " + std::to_string(settings.rounds) + " rounds after " +
                std::to_string(settings.warm_up) + ", cold " +
                std::to_string(settings.cold_rounds) + " after 1"
          : "Linux skipped";
  const std::string wine_rounds =
      settings.windows ? "Wine " + std::to_string(settings.wine_rounds) +
                             " after " + std::to_string(settings.wine_warm_up)
                       : "Wine skipped";
  std::printf(
      "\nAshveil Launcher benchmarks, %s, %ld cores (%s), Qt %s, %s\n"
      "Display: Xvfb 1024x768x24 with openbox, %s. Programs run in turn "
      "in every round (A B C A B C ...),\nwarm-up rounds uncounted: %s, %s. "
      "A window has settled\nonce unchanged for %.0f ms; its memory is read "
      "then. Ratios: median of the round-by-round ratios.\n\n",
      Today().c_str(), sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str(),
      ASHVEIL_BENCH_QT_VERSION, priority.c_str(), session_bus.c_str(),
      linux_rounds.c_str(), wine_rounds.c_str(), ToMs(settings.settle));
}

// Measures everything in `work` and prints the table; 1 when the run was
// stopped or could not be made.
int MeasureAndPrint(Settings& settings, const fs::path& work) {
  try {
    WindowWatcher watcher;
    LinuxSubjects linux_subjects;
    std::vector<std::string> failures;
    if (settings.linux_rows) {
      failures = MeasureLinux(watcher, work, settings, linux_subjects);
    }
    WineSubjects wine_subjects;
    if (settings.windows && !StopRequested()) {
      const std::vector<std::string> wine_failures =
          MeasureWine(watcher, work, settings, wine_subjects);
      failures.insert(failures.end(), wine_failures.begin(),
                      wine_failures.end());
    }

    Table table;
    AddLinuxRows(table, linux_subjects, settings);
    AddWineRows(table, wine_subjects, settings);
    AddExeRows(table, settings, work);
    PrintHeading(settings);
    table.Print();

    if (!failures.empty()) {
      std::printf("\nFailed runs:\n");
      for (const std::string& failure : failures) {
        std::printf("  %s\n", failure.c_str());
      }
    }
    if (StopRequested()) {
      std::printf("\nStopped before the end; the figures are incomplete.\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "run-bench: %s\n", error.what());
    return 1;
  }
}

int Run(int argc, char* argv[]) {
  Invocation invocation = ParseCommandLine(argc, argv);
  if (!invocation.on_display) return ReExecOnDisplay(invocation);
  Settings& settings = invocation.settings;
  StopOnSignals();

  std::ofstream raw;
  if (!invocation.raw_path.empty()) {
    raw.open(invocation.raw_path);
    if (!raw) {
      std::fprintf(stderr, "run-bench: cannot write %s\n",
                   invocation.raw_path.c_str());
      return 1;
    }
    WriteRawHeader(raw);
    settings.raw = &raw;
  }

  if (!settings.frames_dir.empty()) {
    std::error_code error;
    fs::create_directories(settings.frames_dir, error);
    if (error) {
      std::fprintf(stderr, "run-bench: cannot make %s: %s\n",
                   settings.frames_dir.c_str(), error.message().c_str());
      return 1;
    }
  }

  std::string work_template =
      (fs::temp_directory_path() / "ashveil-bench.XXXXXX").string();
  if (mkdtemp(work_template.data()) == nullptr) {
    std::perror("run-bench: mkdtemp");
    return 1;
  }
  const fs::path work = work_template;
  const int status = MeasureAndPrint(settings, work);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return status;
}

}  // namespace
}  // namespace ashveil::bench

int main(int argc, char* argv[]) { return ashveil::bench::Run(argc, argv); }
