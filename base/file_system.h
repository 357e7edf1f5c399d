#ifndef ASHVEIL_BASE_FILE_SYSTEM_H_
#define ASHVEIL_BASE_FILE_SYSTEM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace ashveil {

// The answer of an existence test. kFolder and kBrokenLink say that
// something other than a program lies there: a folder bearing the name, or
// a symbolic link whose target is not there. kFailed means the test itself
// could not be carried out (no permission to look, a loop of links, ...),
// which is not the same as a file that is not there.
enum class Probe { kFound, kNotFound, kFolder, kBrokenLink, kFailed };

// What an existence test found: the answer and, for kBrokenLink, the full
// path of what the link leads to and is not there, so that a player can be
// told which file or drive is missing. Made from a bare answer where no
// target goes with it.
struct ProbeResult {
  ProbeResult(Probe answer = Probe::kNotFound,
              std::string missing_target = std::string())
      : answer(answer), missing_target(std::move(missing_target)) {}

  bool operator==(const ProbeResult& other) const {
    return answer == other.answer && missing_target == other.missing_target;
  }

  Probe answer;
  std::string missing_target;
};

// The folder that holds the running executable, with no trailing separator
// except at the root ("/" here, "C:\" on Windows). Throws RuntimeError when
// the system will not say.
std::string ApplicationFolder();

// What a player can do when the launcher's folder cannot be found.
inline constexpr char kStartFromTheGamesFolder[] =
    "Start the launcher again from the game's folder.";

// Whether a regular file exists at `path`, links followed, and if not,
// whether a folder or a link to nothing bears its name. The path is used as
// given, never normalised.
ProbeResult ProbeFile(const std::string& path);

// The first `limit` bytes of the file at `path`, links followed: fewer
// when the file is shorter, none when it cannot be opened or read. For
// telling what kind of file it is from its header; a file that cannot be
// read is left to whoever opens it next to report.
std::string FileStart(const std::string& path, std::size_t limit);

// The separator this system joins folder and file names with.
std::string_view PathSeparator();

}  // namespace ashveil

#endif  // ASHVEIL_BASE_FILE_SYSTEM_H_
