#ifndef ASHVEIL_BASE_FILE_SYSTEM_H_
#define ASHVEIL_BASE_FILE_SYSTEM_H_

#include <string>
#include <string_view>

namespace ashveil {

// The answer of an existence test. kFailed means the test itself could not
// be carried out (no permission to look, a loop of links, ...), which is
// not the same as a file that is not there.
enum class Probe { kFound, kNotFound, kFailed };

// The folder that holds the running executable, with no trailing separator
// except at the root ("/" here, "C:\" on Windows). Throws RuntimeError when
// the system will not say.
std::string ApplicationFolder();

// What a player can do when the launcher's folder cannot be found.
inline constexpr char kStartFromTheGamesFolder[] =
    "Start the launcher again from the game's folder.";

// Whether a regular file (not a folder) exists at `path`, links followed.
// The path is used as given, never normalised.
Probe ProbeFile(const std::string& path);

// The separator this system joins folder and file names with.
std::string_view PathSeparator();

}  // namespace ashveil

#endif  // ASHVEIL_BASE_FILE_SYSTEM_H_
