#include "bench/wine_measure.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "app/form.h"
#include "bench/bench_paths.h"
#include "bench/child_process.h"

namespace ashveil::bench {

namespace {

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

bool Built(const std::string& path) {
  return !path.empty() && fs::exists(path);
}

// Wine's own set-up runs once per prefix; the prompts to install Mono and
// Gecko are turned off, as none of the programs uses .NET or HTML.
std::vector<std::pair<std::string, std::string>> WineEnvironment(
    const fs::path& prefix) {
  return {{"WINEPREFIX", prefix.string()},
          {"WINEDEBUG", "-all"},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
}

// A game folder for one Windows launcher: the exe under its own name, so
// that every exe measured starts alike whatever it was called, beside
// distr/ with both tools, so that the detection finds them and every
// button is enabled, as in a player's folder. Under Wine the tools are
// only found, never started, so the Linux stand-in serves.
void MakeGameFolder(const fs::path& folder, const std::string& exe) {
  fs::create_directories(folder / "distr");
  fs::copy_file(exe, folder / "Ashveil Launcher.exe");
  fs::copy_file(ASHVEIL_BENCH_STAND_IN, folder / "distr" / "eduke32.exe");
  fs::copy_file(ASHVEIL_BENCH_STAND_IN, folder / "distr" / "mapster32.exe");
}

void SetUpLauncher(
    WineSubject& wine_subject, const std::string& label, const std::string& exe,
    const fs::path& folder, const std::string& wine,
    const std::vector<std::pair<std::string, std::string>>& environment) {
  Subject& subject = wine_subject.subject;
  if (!Built(exe)) {
    subject.missing = "not built: " + exe;
    return;
  }
  MakeGameFolder(folder, exe);
  subject.program = {label,
                     {wine, (folder / "Ashveil Launcher.exe").string()},
                     std::string(kForm1.title),
                     folder.string(),
                     environment};
}

// One more run of each program with the server tracing, after every timed
// run (see wine_trace.h); its requests from execve to the settled window
// are counted from the server's log.
void TraceRequests(WindowWatcher& watcher,
                   const std::vector<WineSubject*>& traced,
                   const fs::path& server_log, const fs::path& work,
                   const Settings& settings) {
  std::fprintf(stderr, "wine: one traced run of each program\n");
  for (WineSubject* wine_subject : traced) {
    if (StopRequested()) return;
    Program program = wine_subject->subject.program;
    program.label += "-traced";
    for (auto& [name, value] : program.environment) {
      if (name == "WINEDEBUG") value = "+server";
    }
    RunOptions run = wine_subject->subject.run;
    std::error_code error;
    const std::uintmax_t from = fs::file_size(server_log, error);
    std::uintmax_t settled = 0;
    run.on_settled = [&] { settled = fs::file_size(server_log, error); };
    const RunResult result =
        RunWindowProgram(watcher, program, run, work, settings);
    ServerRequests& requests = wine_subject->requests;
    if (!result.failure.empty() || settled == 0) {
      requests.failure = "the traced run failed: " + FirstLine(result.failure);
      continue;
    }
    requests = CountServerRequests(server_log.string(), from, settled);
  }
}

}  // namespace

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

  SetUpLauncher(subjects.launcher, "ashveil-launcher-exe",
                settings.windows_launcher, work / "windows-launcher", wine,
                environment);
  const bool compared = !settings.windows_compared_launcher.empty();
  if (compared) {
    SetUpLauncher(subjects.compared, "compared-launcher-exe",
                  settings.windows_compared_launcher, work / "windows-compared",
                  wine, environment);
  }
  const auto reference = [&](WineSubject& wine_subject, const char* label,
                             const char* exe, const char* title) {
    wine_subject.subject.program = {
        label, {wine, exe}, title, work.string(), environment};
    if (!Built(exe)) {
      wine_subject.subject.missing =
          "not built (make bench builds it in build/windows)";
    }
  };
  reference(subjects.fair, "fair-win32", ASHVEIL_BENCH_FAIR_WIN32,
            "Fair Win32 reference");
  reference(subjects.bare_common_controls, "bare-win32-cc6",
            ASHVEIL_BENCH_BARE_WIN32_CC6,
            "Bare Win32 window, Common Controls 6");
  reference(subjects.bare, "bare-win32", ASHVEIL_BENCH_BARE_WIN32,
            "Bare Win32 window");
  // In every round the launchers first, then the references, each a
  // moment after the other.
  std::vector<WineSubject*> measured = {&subjects.launcher};
  if (compared) measured.push_back(&subjects.compared);
  measured.insert(
      measured.end(),
      {&subjects.fair, &subjects.bare_common_controls, &subjects.bare});
  std::vector<Subject*> rounds;
  for (WineSubject* wine_subject : measured) {
    // Wine's memory is mostly Wine's own and is not compared; the window
    // is closed as soon as it has settled.
    wine_subject->subject.run.read_memory = false;
    wine_subject->subject.run.window_timeout = kWineWindowTimeout;
    rounds.push_back(&wine_subject->subject);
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
  // last program ended. Its standard error is where it traces requests.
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
    failures = RunRounds(watcher, rounds, "wine", settings.wine_warm_up,
                         settings.wine_rounds, work, settings);
    std::vector<WineSubject*> traced;
    for (WineSubject* wine_subject : measured) {
      if (wine_subject->subject.missing.empty()) traced.push_back(wine_subject);
    }
    TraceRequests(watcher, traced, server.log_path, work, settings);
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

}  // namespace ashveil::bench
