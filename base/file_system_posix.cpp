#include "base/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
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
                           "the executable's path has no folder",
                           kStartFromTheGamesFolder);
      }
      // Keep the root's own slash; drop the separator anywhere else.
      path.resize(slash == 0 ? 1 : slash);
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// The target a symbolic link names, as it is written in the link; empty
// when `path` is no link or cannot be read. readlink does not say how long
// the target is, so the buffer grows until it fits.
std::string LinkTarget(const std::string& path) {
  std::vector<char> buffer(256);
  while (true) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Where the link at `path`, whose chain of links ends at nothing, leads:
// the first target along the chain that is not there, with a relative
// target joined to the folder of the link that names it, as the system
// reads it. A player can then look for that file, or for the drive it
// lay on, by its full name.
std::string MissingTarget(const std::string& path) {
  // The system follows at most 40 links in a row (Linux's MAXSYMLINKS);
  // a longer chain is a loop, which the existence test reports itself.
  std::string link = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::string target = LinkTarget(link);
    if (target.empty()) return link;
    if (target.front() != '/') {
      const std::size_t slash = link.rfind('/');
      if (slash != std::string::npos)
        target = link.substr(0, slash + 1) + target;
    }
    struct stat info;
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return target;
    link = std::move(target);
  }
  return link;
}

}  // namespace

ProbeResult ProbeFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // A missing file, or a path through something that is not a folder,
    // is a plain "no", unless a link bears the name and leads nowhere:
    // `ls` shows that one, so the player is told where it leads. Anything
    // else means we could not look.
    if (errno != ENOENT && errno != ENOTDIR) return Probe::kFailed;
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return ProbeResult(Probe::kBrokenLink, MissingTarget(path));
    }
    return Probe::kNotFound;
  }
  if (S_ISDIR(info.st_mode)) return Probe::kFolder;
  return S_ISREG(info.st_mode) ? Probe::kFound : Probe::kNotFound;
}

std::string FileStart(const std::string& path, std::size_t limit) {
  std::string bytes;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return bytes;
  bytes.resize(limit);
  std::size_t have = 0;
  while (have < limit) {
    const ssize_t got = read(file, bytes.data() + have, limit - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  close(file);
  bytes.resize(have);
  return bytes;
}

std::string_view PathSeparator() { return "/"; }

}  // namespace ashveil
