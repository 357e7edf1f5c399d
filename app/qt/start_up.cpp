#include "app/qt/start_up.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ashveil {

namespace {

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
// started, and dropped when it could not, where one line says it all.
std::vector<std::string>& Held() {
  static std::vector<std::string> held;
  return held;
}

void HoldMessages(QtMsgType type, const QMessageLogContext& context,
                  const QString& message) {
  if (type != QtFatalMsg) {
    Held().push_back(qFormatLogMessage(type, context, message).toStdString());
    return;
  }
  // Qt gives up only when no platform plugin could reach a display; its
  // own words ("Reinstalling the application may fix this problem") would
  // send the player the wrong way.
  const std::string display = Variable("DISPLAY");
  if (!display.empty()) {
    NoDesktop("cannot connect to display \"" + display + "\"");
  }
  NoDesktop("cannot connect to the Wayland display \"" +
            Variable("WAYLAND_DISPLAY") + "\"");
}

}  // namespace

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free number, which is `fd` itself: the lower
    // ones are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

void WatchToolkitStart() {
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

void StartedToolkit() {
  qInstallMessageHandler(nullptr);
  for (const std::string& line : Held()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  Held().clear();
}

}  // namespace ashveil
