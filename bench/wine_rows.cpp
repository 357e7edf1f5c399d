/*
 * Turns the Windows results into table rows and targets. AddExeRows does its own measuring: it
 * takes the exe's size from the file and its imports from objdump, so it needs no Wine.
 * AddWineRows measures nothing and reads what MeasureWine left in WineSubjects, so it has to run
 * afterwards. It walks one ordered list of programs for timings, settled frames and server
 * requests, and a program with a reason in `missing` gets that reason in place of its timings.
 */
#include "bench/wine_measure.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "bench/bench_paths.h"
#include "bench/child_process.h"

namespace ashveil::bench {

namespace {

// The targets under Wine: the launcher's content drawn against the fair
// reference, which has the same kinds of control, and against the bare
// window with the same manifest; and one exe of at most 1 MiB.
constexpr double kMaxContentRatioFair = 1.00;
// A ratio with the launcher on top: against a bare window at 50 ms, 1.12 lets the launcher take 56
// ms.
constexpr double kMaxContentRatioBare = 1.12;
// In KiB, as AddExeRows divides the file size by 1024 before comparing. The row for an exe that is
// not built spells out the same limit as text, so the two must change together.
constexpr double kMaxExeKib = 1024;

// Without a newline, find gives npos and the whole text is returned.
std::string FirstLineOf(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

bool Built(const std::string& path) {
  return !path.empty() && fs::exists(path);
}

// Windows ships these; an exe that imports nothing else runs on a bare
// Windows 10 or 11 with nothing installed beside it.
bool IsSystemDll(std::string name) {
  // Import tables spell names in any case, such as KERNEL32.dll, while the list below is in lower
  // case. The name is taken by value, so the caller's spelling survives for the table. The
  // unsigned char keeps tolower defined for bytes above 127.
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
  // API set names, such as api-ms-win-crt-runtime-l1-1-0.dll, are too many to list, so their
  // 11-character prefix decides.
  return name.compare(0, 11, "api-ms-win-") == 0;
}

}  // namespace

void AddExeRows(Table& table, const Settings& settings, const fs::path& work) {
  const fs::path launcher_exe = settings.windows_launcher;
  table.Heading("Windows: the exe");
  // Checked before anything else because fs::file_size throws for a file that does not exist. The
  // target is still entered, as not measured, so that it does not vanish from the table.
  if (!Built(launcher_exe.string())) {
    AddMissingRow(table, "size of Ashveil Launcher.exe",
                  "not built: " + launcher_exe.string());
    AddMissingRow(table, "imported DLLs", "not built");
    table.AddTarget(Target{"Windows: one exe, its size", "-", "<= 1024 KiB",
                           "not measured: not built"});
    return;
  }
  {
    // Divided as a double, so part of a KiB counts against the limit: 1,049,088 bytes is 1024.5
    // KiB, which is over 1024.
    const double kib = static_cast<double>(fs::file_size(launcher_exe)) / 1024;
    Row row;
    row.what = "size of Ashveil Launcher.exe";
    row.median = Format("%.0f KiB", kib);
    table.Add(std::move(row));
    table.AddTarget("Windows: one exe, its size", kib, kMaxExeKib, "%.0f",
                    "KiB");
  }
  const std::string objdump = ASHVEIL_BENCH_OBJDUMP;
  // Stays empty both when no objdump is configured and when its run yields no output, and either
  // way the imports are reported as not measured.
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
    table.AddTarget(Target{"Windows: DLLs imported that Windows does not ship",
                           "-", "none", "not measured (no MinGW-w64 objdump)"});
    return;
  }
  std::vector<std::string> system_dlls;
  std::vector<std::string> other_dlls;
  std::istringstream lines(*dump);
  std::string line;
  while (std::getline(lines, line)) {
    // objdump -p prints one such line for each imported DLL, among much else. The marker is 10
    // characters long, so "DLL Name: USER32.dll" yields "USER32.dll".
    const size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    const std::string name = line.substr(at + 10);
    (IsSystemDll(name) ? system_dlls : other_dlls).push_back(name);
  }
  auto names = [](const std::vector<std::string>& dlls) {
    std::string text;
    for (const std::string& name : dlls)
      text += (text.empty() ? "" : " ") + name;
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
    row.verdict = names(other_dlls);
    table.Add(std::move(row));
  }
  // Entered as text because the goal is "none" and not a numeric limit: a single DLL outside the
  // system list makes it NOT MET.
  table.AddTarget(Target{"Windows: DLLs imported that Windows does not ship",
                         std::to_string(other_dlls.size()), "none",
                         other_dlls.empty() ? "met" : "NOT MET"});
}

void AddWineRows(Table& table, const WineSubjects& subjects,
                 const Settings& settings) {
  const std::string fair_target =
      "Wine, content drawn: launcher / fair Win32 reference";
  const std::string bare_target =
      "Wine, content drawn: launcher / bare Win32 + Common Controls 6";
  // Measurements turned off by option leave one row and no targets, whereas a run that was wanted
  // but could not happen still lists its targets below.
  if (!settings.windows) {
    table.Heading("Windows: under Wine");
    AddMissingRow(table, "Ashveil Launcher.exe", "skipped (--no-windows)");
    return;
  }
  table.Heading("Windows: content drawn under " + subjects.wine_version +
                ", wineserver kept running");
  if (!subjects.skipped.empty()) {
    AddMissingRow(table, "Ashveil Launcher.exe",
                  "not measured: " + subjects.skipped);
    for (const auto& [what, limit] :
         {std::pair{fair_target, kMaxContentRatioFair},
          std::pair{bare_target, kMaxContentRatioBare}}) {
      // The reason can run over several lines, as MeasureWine appends the tail of wineboot's log
      // to it. The row above gets all of it, the target just the first line.
      table.AddTarget(Target{what, "-", "<= " + Format("%.2f", limit),
                             "not measured: " + FirstLineOf(subjects.skipped)});
    }
    return;
  }
  const bool compared = !settings.windows_compared_launcher.empty();
  // The order matters: the launcher comes first and the compared exe, if there is one, second. The
  // frame comparison further down relies on these positions.
  std::vector<std::pair<std::string, const WineSubject*>> programs = {
      {"Ashveil Launcher.exe", &subjects.launcher}};
  if (compared) {
    programs.push_back(
        {"(compared) --windows-compare exe", &subjects.compared});
  }
  programs.insert(programs.end(), {{"fair Win32 reference", &subjects.fair},
                                   {"bare Win32 + Common Controls 6",
                                    &subjects.bare_common_controls},
                                   {"bare Win32 window", &subjects.bare}});
  // Pointers into `subjects`, so the ratios below copy no series. `variant` is used only when a
  // compared exe was given.
  const Figures* launcher = &subjects.launcher.subject.figures;
  const Figures* variant = &subjects.compared.subject.figures;
  const Figures* fair = &subjects.fair.subject.figures;
  const Figures* cc6 = &subjects.bare_common_controls.subject.figures;
  const Figures* bare = &subjects.bare.subject.figures;
  // The member pointer picks which series of Figures to show, so content, window and paint share
  // the same rows and ratios. Only the call for content passes true, which leaves the other two as
  // information without a target.
  const auto add = [&](const Series Figures::*series, bool targets) {
    for (const auto& [what, wine_subject] : programs) {
      if (wine_subject->subject.missing.empty()) {
        table.AddSeries(what, wine_subject->subject.figures.*series, "ms",
                        "%.1f");
      } else {
        AddMissingRow(table, what, wine_subject->subject.missing);
      }
    }
    std::vector<RatioSpec> ratios = {
        {"launcher / fair Win32 reference", launcher, fair},
        {"launcher / bare Win32 + Common Controls 6", launcher, cc6},
        {"launcher / bare Win32", launcher, bare}};
    // Indexes 0 and 1 are the fair reference and the Common Controls 6 window in the list above,
    // so reordering that list would attach the limits to the wrong ratios.
    if (targets) {
      ratios[0].limit = kMaxContentRatioFair;
      ratios[0].target = fair_target;
      ratios[1].limit = kMaxContentRatioBare;
      ratios[1].target = bare_target;
    }
    if (compared) {
      ratios.push_back({"(compared) variant / launcher", variant, launcher});
      ratios.push_back(
          {"(compared) variant / fair Win32 reference", variant, fair});
      ratios.push_back({"(compared) variant / bare Win32 + Common Controls 6",
                        variant, cc6});
    }
    AddMeasureRows(table, series, {}, ratios);
  };
  add(&Figures::content, true);
  table.Heading("Windows (information): time to window under Wine");
  add(&Figures::window, false);
  table.Heading(
      "Windows (information): time to first drawing under Wine (the "
      "background)");
  add(&Figures::paint, false);

  table.Heading("Windows: settled frame, hash of the window's pixels (FNV-1a)");
  std::vector<FrameProgram> frames;
  // Programs that were not built have no window to hash and are left out, so positions in `frames`
  // can differ from those in `programs`.
  for (const auto& [what, wine_subject] : programs) {
    if (wine_subject->subject.missing.empty()) {
      frames.push_back({what, {&wine_subject->subject.figures.frame}});
    }
  }
  std::vector<FrameComparison> comparisons;
  // With both launchers present, frames[0] is the launcher and frames[1] the compared exe. If
  // either were missing, those places would hold a reference instead. The pointers stay valid
  // because `frames` no longer grows from here on.
  if (compared && frames.size() > 1 &&
      subjects.launcher.subject.missing.empty() &&
      subjects.compared.subject.missing.empty()) {
    comparisons.push_back(
        {"(compared) --windows-compare exe against the launcher", &frames[1],
         &frames[0]});
  }
  AddFrameRows(table, frames, comparisons);

  table.Heading(
      "Windows (information): wineserver requests from execve to the settled "
      "window, one traced run after the timed ones");
  for (const auto& [what, wine_subject] : programs) {
    if (wine_subject->subject.missing.empty()) {
      AddRequestRows(table, what, wine_subject->requests);
    }
  }
  if (compared) {
    AddRequestDifferenceRow(table, "(compared) variant - launcher, by kind",
                            subjects.compared.requests,
                            subjects.launcher.requests);
  }
  // Adds no row unless both programs were traced successfully, so no check for a missing one is
  // needed here.
  AddRequestDifferenceRow(table, "launcher - fair Win32 reference, by kind",
                          subjects.launcher.requests, subjects.fair.requests);
}

}  // namespace ashveil::bench
