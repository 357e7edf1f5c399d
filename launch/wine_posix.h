#ifndef ASHVEIL_LAUNCH_WINE_POSIX_H_
#define ASHVEIL_LAUNCH_WINE_POSIX_H_

// What can be told of the Wine that starts a Windows tool on Linux before
// it is started: whether it has the part that runs 32-bit programs.

#include <string>

namespace ashveil {

enum class Wine32Bit {
  kRuns,        // It runs 32-bit programs.
  kMissing,     // It would run a 32-bit program without its 32-bit part.
  kCannotTell,  // Anything else: the tool is started as ever.
};

// Whether the `wine` at `wine` (as FindOnPath found it) can run a 32-bit
// Windows program. Only Debian's and Ubuntu's wrapper script is known well
// enough to say "missing": it picks the 32-bit loader it names when that is
// executable, and the 64-bit one, with a hint on standard error that the
// launcher's player never sees, when only that one is. A 32-bit ELF `wine`
// runs them; every other layout (a 64-bit loader that may run them itself,
// as Wine's new WoW64 builds do, WineHQ's packages under /opt, an unknown
// script) cannot be told, and is never refused.
Wine32Bit WineRuns32Bit(const std::string& wine);

}  // namespace ashveil

#endif  // ASHVEIL_LAUNCH_WINE_POSIX_H_
