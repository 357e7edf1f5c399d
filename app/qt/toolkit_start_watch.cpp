#include "app/qt/toolkit_start_watch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/plain_x11_box.h"
#include "app/qt/start_up_preload.h"
#include "base/runtime_error.h"

namespace ashveil {

namespace {

// The descriptor a failed start hands its message over on, and the name of
// the memory file behind it, which tells it from whatever else a desktop
// may have left open there.
constexpr int kHandoverDescriptor = 3;
constexpr char kHandoverName[] = "ashveil-launcher-start-failure";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

[[noreturn]] void NoDesktop(const std::string& why) {
  std::fprintf(stderr, "Ashveil Launcher needs a graphical desktop: %s\n",
               why.c_str());
  std::fflush(stderr);
  // _exit, not exit or abort: nothing of the half-started toolkit runs on
  // the way out, and no core file is written for a plain missing display.
  _exit(EXIT_FAILURE);
}

// What the toolkit said while it started; shown as usual once it has
// started, and with the failure when it could not.
std::vector<std::string>& Held() {
  static std::vector<std::string> held;
  return held;
}

// main's argv, for starting again; and the message of an earlier start's
// failure when this run is the one that shows it, which never starts
// again.
char** launcher_argv = nullptr;
std::optional<std::string> handed_over_failure;

bool Holds(const std::string& lines, const char* words) {
  return lines.find(words) != std::string::npos;
}

// Starts the launcher again on X11, with `message` in a memory file on
// kHandoverDescriptor, for the run that shows it (HandedOverStartFailure).
// Returns only when that cannot be done.
void StartAgainToShow(const std::string& message) {
  WaitForPreload();
  const int file = memfd_create(kHandoverName, MFD_CLOEXEC);
  if (file < 0) return;
  std::size_t written = 0;
  while (written < message.size()) {
    const ssize_t count =
        write(file, message.data() + written, message.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    written += static_cast<std::size_t>(count);
  }
  // dup2 leaves the copy open across exec; a file that is already there
  // must lose its close-on-exec mark instead.
  if (file == kHandoverDescriptor ? fcntl(file, F_SETFD, 0) != 0
                                  : dup2(file, kHandoverDescriptor) < 0) {
    return;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  execv("/proc/self/exe", launcher_argv);
}

void HoldMessages(QtMsgType type, const QMessageLogContext& context,
                  const QString& message) {
  Held().push_back(qFormatLogMessage(type, context, message).toStdString());
  if (type != QtFatalMsg) return;

  // Qt gives up: the player reads its own words. A line of ours goes
  // first only where Qt's lines bear it out: a display that could not be
  // reached, which Qt's words ("Reinstalling the application may fix this
  // problem") do not make plain.
  std::string said;
  for (const std::string& line : Held()) {
    if (!said.empty()) said += '\n';
    said += line;
  }
  // Qt's last words end in a line break of their own.
  while (!said.empty() && (said.back() == '\n' || said.back() == ' '))
    said.pop_back();
  if (Holds(said, "could not connect to display")) {
    std::fprintf(stderr,
                 "Ashveil Launcher needs a graphical desktop: "
                 "cannot connect to display \"%s\"\n",
                 Variable("DISPLAY").c_str());
  }
  if (Holds(said, "Failed to create wl_display")) {
    std::fprintf(stderr,
                 "Ashveil Launcher needs a graphical desktop: "
                 "cannot connect to the Wayland display \"%s\"\n",
                 Variable("WAYLAND_DISPLAY").c_str());
  }
  std::fprintf(stderr, "%s\n", said.c_str());
  std::fflush(stderr);

  // A box needs a display: X11, which can be asked for by name and is
  // there on nearly every desktop, Wayland ones included (Xwayland).
  if (Variable("DISPLAY").empty()) _exit(EXIT_FAILURE);
  if (handed_over_failure) {
    // This run was started again to show that message and Qt failed on
    // X11 as well (its xcb plugin gone with the rest, say): the box is
    // drawn without Qt, and nothing is started again.
    ShowPlainX11Box(*handed_over_failure);
  } else if (QtTriesX11() ||
             Holds(said, "Could not find the Qt platform plugin \"xcb\"")) {
    // Qt failed on X11 itself, so a start again there would fail alike:
    // the box is drawn without Qt, which also shows it where no platform
    // plugin is left at all.
    ShowPlainX11Box(
        RuntimeError(
            "Could not open the launcher's window", said,
            Holds(said, "Could not find the Qt platform plugin")
                ? "To reinstall the launcher, unpack its archive into the game "
                  "folder again: it brings Qt's platform plugins, in "
                  "plugins/platforms."
                : "")
            .what());
  } else {
    // Qt failed on another platform: the launcher starts again on X11,
    // once, to show Qt's words in its message box; where it cannot, the
    // box is drawn without Qt.
    const std::string message =
        RuntimeError("Could not open the launcher's window", said,
                     "QT_QPA_PLATFORM asks Qt for \"" +
                         Variable("QT_QPA_PLATFORM") +
                         "\"; start the launcher without it, and Qt picks a "
                         "platform that works.")
            .what();
    StartAgainToShow(message);
    ShowPlainX11Box(message);
  }
  _exit(EXIT_FAILURE);
}

}  // namespace

bool QtTriesX11() {
  const std::string platforms = Variable("QT_QPA_PLATFORM");
  if (platforms.empty()) return true;
  std::size_t begin = 0;
  while (begin <= platforms.size()) {
    std::size_t end = platforms.find(';', begin);
    if (end == std::string::npos) end = platforms.size();
    const std::string platform = platforms.substr(begin, end - begin);
    if (platform.substr(0, platform.find(':')) == "xcb") return true;
    begin = end + 1;
  }
  return false;
}

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free number, which is `fd` itself: the lower
    // ones are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

std::optional<std::string> HandedOverStartFailure() {
  char target[128];
  const std::string link =
      "/proc/self/fd/" + std::to_string(kHandoverDescriptor);
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return std::nullopt;
  target[length] = '\0';
  // A memory file reads as "/memfd:<name> (deleted)".
  if (std::string(target).rfind(std::string("/memfd:") + kHandoverName + " ",
                                0) != 0) {
    return std::nullopt;
  }
  std::string message;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t count = pread(kHandoverDescriptor, buffer, sizeof buffer, at);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    message.append(buffer, static_cast<std::size_t>(count));
    at += count;
  }
  close(kHandoverDescriptor);
  handed_over_failure = message;
  return message;
}

void WatchToolkitStart(char** argv) {
  launcher_argv = argv;
  // Another platform (offscreen, say) needs no display at all.
  const std::string platform = Variable("QT_QPA_PLATFORM");
  const bool desktop_platform = platform.empty() ||
                                platform.rfind("xcb", 0) == 0 ||
                                platform.rfind("wayland", 0) == 0;
  if (desktop_platform && Variable("DISPLAY").empty() &&
      Variable("WAYLAND_DISPLAY").empty()) {
    NoDesktop("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  qInstallMessageHandler(HoldMessages);
}

void EndToolkitStartWatch() {
  qInstallMessageHandler(nullptr);
  for (const std::string& line : Held()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  Held().clear();
}

}  // namespace ashveil
