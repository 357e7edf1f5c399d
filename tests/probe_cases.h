#ifndef ASHVEIL_TESTS_PROBE_CASES_H_
#define ASHVEIL_TESTS_PROBE_CASES_H_

// The existence test's answers for the places both systems have, as one
// table for the Linux and the Windows platform tests, so that the two
// cannot drift apart. Each platform test builds the same folder first
// (MakeProbeFolder) and may add cases of its own (links on Linux, names
// Windows cannot take).

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "base/file_system.h"
#include "tests/named_cases.h"

namespace ashveil {

struct ProbeCase : NamedCase {
  // Relative to the fixture folder, with "/" between names; the Windows
  // test writes "\" instead.
  const char* path;
  Probe expected;
  // For a link that leads nowhere: what it leads to, relative to the
  // fixture folder as `path` is.
  const char* missing_target = "";
};

// A failed comparison shows the answer in words, not its bytes.
inline void PrintTo(const ProbeResult& result, std::ostream* out) {
  static const char* const kAnswers[] = {"found", "not found", "a folder",
                                         "a link to nothing", "failed"};
  *out << kAnswers[static_cast<int>(result.answer)];
  if (!result.missing_target.empty())
    *out << " (" << result.missing_target << ")";
}

inline const std::vector<ProbeCase>& SharedProbeCases() {
  static const std::vector<ProbeCase> cases = {
      {"RegularFile", "distr/eduke32.exe", Probe::kFound},
      {"DoubleSeparatorIsTheSamePlace", "distr//eduke32.exe", Probe::kFound},
      {"Missing", "distr/mapster32.exe", Probe::kNotFound},
      {"MissingFolder", "nothing/eduke32.exe", Probe::kNotFound},
      {"FolderNamedLikeToolIsAFolder", "distr/folder.exe", Probe::kFolder},
      {"PathThroughAFile", "distr/eduke32.exe/x.exe", Probe::kNotFound},
  };
  return cases;
}

// The folder every case is looked for in, under `root`: distr/eduke32.exe,
// a file, and distr/folder.exe, a folder.
inline void MakeProbeFolder(const std::filesystem::path& root) {
  std::filesystem::create_directory(root / "distr");
  std::ofstream(root / "distr" / "eduke32.exe") << "engine";
  std::filesystem::create_directory(root / "distr" / "folder.exe");
}

// The shared cases followed by a platform's own.
inline std::vector<ProbeCase> ProbeCases(const std::vector<ProbeCase>& own) {
  std::vector<ProbeCase> cases = SharedProbeCases();
  cases.insert(cases.end(), own.begin(), own.end());
  return cases;
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_PROBE_CASES_H_
