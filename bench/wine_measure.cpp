#include "bench/wine_measure.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>

#include "app/form.h"
#include "bench/bench_paths.h"
#include "bench/child_process.h"

namespace ashveil::bench {

namespace {

constexpr double kMaxWineContentRatio = 1.10;
constexpr long long kMaxExeBytes = 1024 * 1024;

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

}  // namespace ashveil::bench
