/*
 * Runs the launcher beside three reference programs, first warm and then from a dropped page
 * cache, and lays the figures out in the table. MeasureLinux fills the caller's LinuxSubjects
 * through pointers handed to RunRounds; AddLinuxRows later only reads them. Two members steer the
 * rows: an empty compared.program.argv means that no second launcher was given, and a non-empty
 * cold_skipped says why cold figures are missing. So MeasureLinux must have finished on the same
 * subjects first, unless the Linux rows are turned off.
 */
#include "bench/linux_measure.h"

#include <optional>
#include <utility>

#include "app/form.h"
#include "bench/bench_paths.h"

namespace ashveil::bench {

// The targets the table holds the figures against. Start-up is judged by
// when the window's content is drawn, which is what a player sees.
constexpr double kMaxContentRatioMinimal = 0.95;
constexpr double kMaxContentRatioFair = 0.95;
constexpr double kMaxColdContentRatioMinimal = 0.85;
constexpr double kMaxMemoryRatio = 1.05;
constexpr double kMaxClickToToolMs = 5.0;
constexpr double kMaxClickToGoneMs = 50.0;

namespace {

// Makes a game folder: the launcher beside distr/ with the stand-in tool
// as both tools, as a player's folder would hold the real ones, so the
// detection finds both and "Play Ashveil" is enabled.
fs::path MakeGameFolder(const fs::path& game, const std::string& launcher) {
  // Makes `game` and distr/ in one call. The copies below do not overwrite, so a folder that
  // already holds them ends in an exception.
  fs::create_directories(game / "distr");
  fs::copy_file(launcher, game / "ashveil-launcher");
  fs::copy_file(ASHVEIL_BENCH_STAND_IN, game / "distr" / "eduke32.exe");
  fs::copy_file(ASHVEIL_BENCH_STAND_IN, game / "distr" / "mapster32.exe");
  return game;
}

}  // namespace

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
  // The title has to be the one fair_qt.cpp gives its window, since the benchmark finds windows by
  // title; the same goes for the bare Xlib program below.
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
    // A folder of its own, because both launchers are copied under the same file name.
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
  std::vector<std::string> failures =
      RunRounds(watcher, warm, "linux", settings.warm_up, settings.rounds, work,
                settings);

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
    // Only the compared launcher can be without arguments here, when --compare was not given; it
    // then gets no cold run either.
    if (warm_subject->program.argv.empty()) continue;
    // Only the program is copied, not the run settings, so kClickPlay stays behind with the warm
    // subject. The label turns minimal-qt into cold-minimal-qt.
    cold_subject->program = warm_subject->program;
    cold_subject->program.label = "cold-" + warm_subject->program.label;
    cold_subject->run.read_memory = false;
    cold_subject->run.cold = true;
    cold_subjects.push_back(cold_subject);
  }
  // The order matters: with no cold rounds wanted the cache is left alone, and otherwise this
  // first drop tests whether the machine allows it. DropPageCache gives a reason when it failed
  // and nothing when it worked.
  if (settings.cold_rounds == 0) {
    subjects.cold_skipped = "skipped (--cold-rounds 0)";
  } else if (const auto why = DropPageCache()) {
    subjects.cold_skipped =
        "not measured: this machine does not let the page cache be dropped (" +
        *why + ")";
  } else if (!StopRequested()) {
    // The 1 stands where the warm call passes its warm-up rounds, so one cold round goes uncounted
    // before the counted ones.
    const std::vector<std::string> cold_failures =
        RunRounds(watcher, cold_subjects, "cold", 1, settings.cold_rounds, work,
                  settings);
    failures.insert(failures.end(), cold_failures.begin(), cold_failures.end());
  }
  return failures;
}

void AddLinuxRows(Table& table, const LinuxSubjects& subjects,
                  const Settings& settings) {
  // Returns before `subjects` is looked at, so it may be unfilled; no target is added either.
  if (!settings.linux_rows) {
    table.Heading("Linux");
    AddMissingRow(table, "ashveil-launcher", "skipped (--no-linux)");
    return;
  }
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
  // The member pointer picks the figure, so the same function serves content, window and paint.
  // Ratios that are judged carry a limit and a target name; the others leave both out and are
  // there to be read.
  AddMeasureRows(
      table, &Figures::content, programs,
      {{"launcher / minimal Qt", launcher, minimal, kMaxContentRatioMinimal,
        "Linux, content drawn, warm: launcher / minimal Qt"},
       {"launcher / fair reference", launcher, fair, kMaxContentRatioFair,
        "Linux, content drawn, warm: launcher / fair Qt reference"}});
  // The same test that decided in MeasureLinux whether the second launcher got cold runs.
  const bool compared = !subjects.compared.program.argv.empty();
  const Figures* other = &subjects.compared.figures;
  if (compared) {
    AddMeasureRows(table, &Figures::content,
                   {{"(compared) --compare launcher", other}},
                   {{"(compared) --compare / launcher", other, launcher},
                    {"(compared) --compare / minimal Qt", other, minimal},
                    {"(compared) --compare / fair reference", other, fair}});
  }

  table.Heading("Content drawn, cold: the page cache dropped before every run");
  // Shared by both branches, so the target keeps its name whether or not it was measured.
  const std::string cold_target =
      "Linux, content drawn, cold: launcher / minimal Qt";
  if (!subjects.cold_skipped.empty()) {
    AddMissingRow(table, "ashveil-launcher", subjects.cold_skipped);
    // The target is listed even without a figure, with its limit "<= 0.85" and the reason in place
    // of a result.
    table.AddTarget(Target{cold_target, "-",
                           "<= " + Format("%.2f", kMaxColdContentRatioMinimal),
                           subjects.cold_skipped});
  } else {
    const Figures* cold_launcher = &subjects.cold_launcher.figures;
    const Figures* cold_minimal = &subjects.cold_minimal.figures;
    const Figures* cold_fair = &subjects.cold_fair.figures;
    AddMeasureRows(table, &Figures::content,
                   {{"ashveil-launcher", cold_launcher},
                    {"minimal Qt window", cold_minimal},
                    {"fair Qt reference", cold_fair}},
                   {{"launcher / minimal Qt", cold_launcher, cold_minimal,
                     kMaxColdContentRatioMinimal, cold_target},
                    {"launcher / fair reference", cold_launcher, cold_fair}});
    if (compared) {
      const Figures* cold_other = &subjects.cold_compared.figures;
      AddMeasureRows(
          table, &Figures::content,
          {{"(compared) --compare launcher", cold_other}},
          {{"(compared) --compare / launcher", cold_other, cold_launcher},
           {"(compared) --compare / minimal Qt", cold_other, cold_minimal}});
    }
  }

  const std::vector<RatioSpec> information = {
      {"launcher / minimal Qt", launcher, minimal},
      {"launcher / fair reference", launcher, fair}};
  table.Heading("(information) Time to window: execve to the window mapped");
  AddMeasureRows(table, &Figures::window, programs, information);
  table.Heading(
      "(information) Time to first drawing: execve to the first DAMAGE event");
  AddMeasureRows(table, &Figures::paint, programs, information);

  table.Heading("Resident memory (VmRSS) once the window has settled");
  table.AddSeries("ashveil-launcher", launcher->memory, "MiB", "%.2f");
  table.AddSeries("minimal Qt window", minimal->memory, "MiB", "%.2f");
  table.AddSeries("fair Qt reference", fair->memory, "MiB", "%.2f");
  // Computed once for both the row and the target, so the two cannot disagree.
  const std::optional<double> memory =
      MedianOfRatios(launcher->memory, minimal->memory);
  table.Add(RatioRow("launcher / minimal Qt", memory));
  if (compared) {
    table.AddSeries("(compared) --compare launcher", other->memory, "MiB",
                    "%.2f");
    table.Add(RatioRow("(compared) --compare / launcher",
                       MedianOfRatios(other->memory, launcher->memory)));
  }
  // Three decimals, because at two a ratio of 1.054 would read 1.05 and seem to meet the limit.
  table.AddTarget("Linux, resident memory: launcher / minimal Qt", memory,
                  kMaxMemoryRatio, "%.3f", "");

  table.Heading(
      "Click on \"Play Ashveil\": from the button's release (XTest) to");
  table.AddSeries("first instruction of the tool", launcher->click_to_tool,
                  "ms", "%.2f");
  table.AddSeries("launcher's process ended", launcher->click_to_gone, "ms",
                  "%.2f");
  table.AddTarget("Linux, click on Play to the tool's first instruction",
                  MedianOf(launcher->click_to_tool), kMaxClickToToolMs, "%.2f",
                  "ms");
  table.AddTarget("Linux, click on Play to the launcher's end",
                  MedianOf(launcher->click_to_gone), kMaxClickToGoneMs, "%.2f",
                  "ms");

  // Warm and cold rounds of a program must end on one picture.
  table.Heading(
      "Settled frame: hash of the window's pixels (FNV-1a), warm and cold "
      "rounds");
  // Entries 0 and 4 are picked by index below, so the four fixed ones must keep their number and
  // the launcher its place at the front. Most entries point to a warm and a cold list of hashes; a
  // cold list without runs is empty and adds nothing to the tally. A picture that differs only
  // when cold makes the program's row say DIFFERS.
  std::vector<FrameProgram> frames = {
      {"ashveil-launcher",
       {&launcher->frame, &subjects.cold_launcher.figures.frame}},
      {"minimal Qt window",
       {&minimal->frame, &subjects.cold_minimal.figures.frame}},
      {"fair Qt reference", {&fair->frame, &subjects.cold_fair.figures.frame}},
      {"bare Xlib window", {&bare->frame}}};
  if (compared) {
    frames.push_back({"--compare launcher",
                      {&other->frame, &subjects.cold_compared.figures.frame}});
  }
  std::vector<FrameComparison> comparisons;
  if (compared) {
    // Addresses are taken only after the last push_back, since a growing vector moves its elements
    // and would leave the pointers dangling. The compared launcher is at 4, right after the four
    // fixed entries.
    comparisons.push_back({"(compared) --compare launcher against the launcher",
                           &frames[4], &frames[0]});
  }
  AddFrameRows(table, frames, comparisons);
}

}  // namespace ashveil::bench
