#include "app/qt/input_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ashveil {

namespace {

// Where the kernel's input devices have their device files.
constexpr char kInputDevices[] = "/dev/input";

// Whether the input device file `path` is a game controller's, as far as
// the launcher may read it (and so may SDL).
bool IsGameControllerFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char bits[(KEY_CNT + 7) / 8] = {};
  const bool read = ioctl(fd, EVIOCGBIT(EV_KEY, sizeof bits), bits) >= 0;
  close(fd);
  if (!read) return false;
  InputKeys keys;
  for (std::size_t code = 0; code < keys.size(); ++code) {
    keys[code] = (bits[code / 8] >> (code % 8)) & 1;
  }
  return HasGameControllerButtons(keys);
}

// Empties a descriptor that has something to read; false once it has
// nothing more to give (an unplugged device).
bool Drain(int fd) {
  char buffer[1024];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

}  // namespace

bool HasGameControllerButtons(const InputKeys& keys) {
  // The kernel's joystick and gamepad buttons (BTN_JOYSTICK up to
  // BTN_DIGI), a D-pad of buttons, and the extra buttons of dance pads,
  // guitars and drums (BTN_TRIGGER_HAPPY...). A keyboard, a mouse or a
  // touchpad has none of them.
  const auto any = [&](int first, int last) {
    for (int code = first; code <= last; ++code) {
      if (keys[static_cast<std::size_t>(code)]) return true;
    }
    return false;
  };
  return any(BTN_JOYSTICK, BTN_DIGI - 1) || any(BTN_DPAD_UP, BTN_DPAD_RIGHT) ||
         any(BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY40);
}

std::vector<std::string> EventDeviceFiles() {
  std::vector<std::string> files;
  if (DIR* folder = opendir(kInputDevices)) {
    while (const dirent* entry = readdir(folder)) {
      if (std::strncmp(entry->d_name, "event", 5) == 0) {
        files.push_back(std::string(kInputDevices) + "/" + entry->d_name);
      }
    }
    closedir(folder);
  }
  return files;
}

bool AnyGameControllerDevice() {
  for (const std::string& file : EventDeviceFiles()) {
    if (IsGameControllerFile(file)) return true;
  }
  return false;
}

DeviceSleeper::DeviceSleeper(int wake)
    : wake_(wake), folder_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (folder_ >= 0 && inotify_add_watch(folder_, kInputDevices,
                                        IN_CREATE | IN_DELETE | IN_ATTRIB |
                                            IN_MOVED_FROM | IN_MOVED_TO) < 0) {
    // No device folder (a container, say): no controllers either.
    close(folder_);
    folder_ = -1;
  }
}

DeviceSleeper::~DeviceSleeper() {
  WatchDevices({});
  if (folder_ >= 0) close(folder_);
}

void DeviceSleeper::WatchDevices(const std::vector<std::string>& files) {
  for (const int fd : devices_) close(fd);
  devices_.clear();
  for (const std::string& file : files) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) devices_.push_back(fd);
  }
}

DeviceSleeper::Woken DeviceSleeper::Sleep() {
  std::vector<pollfd> watched;
  watched.push_back({wake_, POLLIN, 0});
  if (folder_ >= 0) watched.push_back({folder_, POLLIN, 0});
  for (const int fd : devices_) watched.push_back({fd, POLLIN, 0});
  Woken woken;
  if (poll(watched.data(), watched.size(), -1) < 0) return woken;

  std::vector<int> alive;
  for (const pollfd& entry : watched) {
    const bool device = entry.fd != wake_ && entry.fd != folder_;
    if (entry.revents == 0) {
      if (device) alive.push_back(entry.fd);
      continue;
    }
    const bool gone = (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    const bool drained = !gone && Drain(entry.fd);
    if (entry.fd == folder_) woken.folder_changed = true;
    if (entry.fd == wake_) woken.asked = true;
    if (!device) continue;
    // An unplugged controller's file would wake the thread for ever.
    if (drained) {
      alive.push_back(entry.fd);
    } else {
      close(entry.fd);
    }
  }
  devices_ = alive;
  return woken;
}

}  // namespace ashveil
