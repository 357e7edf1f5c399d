#include "base/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/runtime_error.h"

namespace ashveil {

std::string ApplicationFolder() {
  // /proc/self/exe names the executable itself, wherever it was started
  // from and whatever argv[0] says. readlink does not say how long the
  // name is, so grow the buffer until it fits.
  std::vector<char> buffer(256);
  while (true) {
    const ssize_t length =
        readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      throw RuntimeError("Could not find the launcher's folder",
                         std::strerror(errno), kStartFromTheGamesFolder);
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      const std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) {
        throw RuntimeError("Could not find the launcher's folder",
                           "the executable's path has no folder", kStartFromTheGamesFolder);
      }
      // Keep the root's own slash; drop the separator anywhere else.
      path.resize(slash == 0 ? 1 : slash);
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

Probe ProbeFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // A missing file, or a path through something that is not a folder,
    // is a plain "no". Anything else means we could not look.
    return (errno == ENOENT || errno == ENOTDIR) ? Probe::kNotFound
                                                 : Probe::kFailed;
  }
  return S_ISREG(info.st_mode) ? Probe::kFound : Probe::kNotFound;
}

std::string_view PathSeparator() { return "/"; }

}  // namespace ashveil
