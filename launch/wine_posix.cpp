#include "launch/wine_posix.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>

#include "base/file_system.h"

namespace ashveil {

namespace {

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    line.remove_prefix(1);
  while (!line.empty() &&
         (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// The loaders Debian's wrapper (/usr/bin/wine-stable, which /usr/bin/wine
// leads to through the alternatives system) chooses between. Debian 12 and
// 13 and Ubuntu 22.04 and 24.04 ship the same script, which says:
//
//   wine32=/usr/lib/wine/wine
//   wine64=/usr/lib/wine/wine64
//   ...
//   if test -x $wine32; then
//       wine=$wine32
//   elif test -x $wine64; then
//       wine=$wine64
//       ...
//           wine32_hint >&2
//
// Each of the lines it decides with must be there, with absolute paths, or
// the script is another one.
struct DebianLoaders {
  std::string wine32;
  std::string wine64;
};

bool ReadDebianLoaders(const std::string& script, DebianLoaders* loaders) {
  bool tests_wine32 = false;
  bool tests_wine64 = false;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string_view text = Trimmed(line);
    if (text.rfind("wine32=/", 0) == 0)
      loaders->wine32 = std::string(text.substr(7));
    if (text.rfind("wine64=/", 0) == 0)
      loaders->wine64 = std::string(text.substr(7));
    tests_wine32 |= text == "if test -x $wine32; then";
    tests_wine64 |= text == "elif test -x $wine64; then";
  }
  return tests_wine32 && tests_wine64 && !loaders->wine32.empty() &&
         !loaders->wine64.empty() &&
         loaders->wine32.find_first_of(" \t\"'$`;") == std::string::npos &&
         loaders->wine64.find_first_of(" \t\"'$`;") == std::string::npos;
}

}  // namespace

Wine32Bit WineRuns32Bit(const std::string& wine) {
  // Enough for the wrapper script, a few kilobytes.
  const std::string start = FileStart(wine, 64 * 1024);
  // An ELF program's class byte: 1 for 32-bit, which is the 32-bit loader
  // itself, as older WineHQ packages have it.
  if (start.rfind("\x7f"
                  "ELF",
                  0) == 0) {
    return start.size() > 4 && start[4] == 1 ? Wine32Bit::kRuns
                                             : Wine32Bit::kCannotTell;
  }
  DebianLoaders loaders;
  if (start.rfind("#!", 0) != 0 || !ReadDebianLoaders(start, &loaders)) {
    return Wine32Bit::kCannotTell;
  }
  // The very tests the script makes: `test -x` is access(X_OK).
  if (access(loaders.wine32.c_str(), X_OK) == 0) return Wine32Bit::kRuns;
  if (access(loaders.wine64.c_str(), X_OK) == 0) return Wine32Bit::kMissing;
  // Neither: the script ends with a message of its own, as it does today.
  return Wine32Bit::kCannotTell;
}

}  // namespace ashveil
