#ifndef ASHVEIL_BASE_SPAWN_POSIX_H_
#define ASHVEIL_BASE_SPAWN_POSIX_H_

// Starting other programs on a POSIX system: the one place where the
// launcher calls posix_spawn, for the tools as for the desktop's opener.

#include <string>
#include <vector>

namespace ashveil {

struct SpawnRequest {
  // How messages name the program to the player, as "Could not start"
  // goes on: `the game engine "/games/ashveil/distr/eduke32.exe"`.
  std::string name;
  // The file to run. Used as given: a relative path is relative to
  // `working_directory`, and PATH is never searched.
  std::string program;
  // The program's argv, argv[0] included.
  std::vector<std::string> argv;
  // The folder the program starts in; empty for the launcher's own.
  std::string working_directory;
};

// Starts `request` detached from the launcher, which never waits for it:
// in a session of its own, with no signal blocked or ignored and with
// standard input, output and error as its only descriptors. Returns 0, or
// the system's error number when the program could not be started (glibc
// reports a failed exec through posix_spawn's result). Throws RuntimeError
// when the start cannot even be prepared, and for an argument that holds a
// NUL byte, which no program can receive.
int Spawn(const SpawnRequest& request);

// The first absolute entry of PATH that holds an executable regular file
// called `name`, joined with it; empty when there is none. Empty and
// relative entries are skipped: they would run whatever program of that
// name lies in the folder the launcher happens to be started from.
std::string FindOnPath(const std::string& name);

}  // namespace ashveil

#endif  // ASHVEIL_BASE_SPAWN_POSIX_H_
