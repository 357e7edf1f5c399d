#include "bench/window_watcher.h"

#include <X11/Xatom.h>
#include <errno.h>
#include <poll.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ashveil::bench {

WindowWatcher::WindowWatcher() : display_(client_.display()) {
  if (!client_.ok()) {
    throw std::runtime_error("cannot open the display, or it has no XTEST");
  }
  int damage_error_base = 0;
  if (!XDamageQueryExtension(display_, &damage_event_base_,
                             &damage_error_base)) {
    throw std::runtime_error("the X server has no DAMAGE extension");
  }
  shared_memory_ = XShmQueryExtension(display_) == True;
  root_ = client_.root();
  wm_name_ = XA_WM_NAME;
  net_wm_name_ = client_.AtomOf("_NET_WM_NAME");
  XSelectInput(display_, root_, SubstructureNotifyMask);
  XSync(display_, False);
}

WindowWatcher::~WindowWatcher() {
  for (auto& [window, tracked] : tracked_) ReleaseSharedImage(tracked);
}

void WindowWatcher::Reset() {
  for (auto& [window, tracked] : tracked_) {
    if (tracked.damage != 0) XDamageDestroy(display_, tracked.damage);
    ReleaseSharedImage(tracked);
  }
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
  }
  tracked_.clear();
  found_.reset();
  wanted_title_.clear();
}

WindowWatcher::PumpEnd WindowWatcher::Pump(Nanoseconds deadline, int abort_fd,
                                           const std::function<bool()>& done) {
  const int x_fd = ConnectionNumber(display_);
  for (;;) {
    // Events already read are handled first; XPending also reads what the
    // socket holds, so the clock is read as close to arrival as Xlib allows.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Handle(event, MonotonicNow());
      if (done()) return PumpEnd::kDone;
    }
    if (done()) return PumpEnd::kDone;
    const Nanoseconds left = deadline - MonotonicNow();
    if (left <= 0) return PumpEnd::kDeadline;
    pollfd watched[2] = {{x_fd, POLLIN, 0}, {abort_fd, POLLIN, 0}};
    const int count = abort_fd >= 0 ? 2 : 1;
    // Rounded up, so that a wait for a quiet period never ends early.
    const int ready =
        poll(watched, count,
             static_cast<int>((left + kMillisecond - 1) / kMillisecond));
    if (ready < 0 && errno != EINTR) {
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    if (ready < 0)
      return PumpEnd::kAborted;  // A signal: the run is being stopped.
    if (count == 2 && (watched[1].revents & POLLIN) != 0) {
      // The program ended; one last look at what it left in the queue.
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event, MonotonicNow());
      }
      return done() ? PumpEnd::kDone : PumpEnd::kAborted;
    }
  }
}

std::optional<MappedWindow> WindowWatcher::WaitForMap(const std::string& title,
                                                      Nanoseconds deadline,
                                                      int abort_fd) {
  wanted_title_ = title;
  // A window created while nobody was waiting may have been mapped already.
  for (auto& [window, tracked] : tracked_) {
    if (!found_ && tracked.mapped && HasTitle(window)) {
      Found(window, tracked, tracked.mapped_at);
    }
  }
  if (Pump(deadline, abort_fd, [this] { return found_.has_value(); }) !=
      PumpEnd::kDone) {
    return std::nullopt;
  }
  return found_;
}

std::optional<DrawnWindow> WindowWatcher::WaitForSettled(Window window,
                                                         Nanoseconds quiet,
                                                         Nanoseconds deadline,
                                                         int abort_fd,
                                                         std::string& failure) {
  for (;;) {
    auto it = tracked_.find(window);
    if (it == tracked_.end()) {
      failure = "the window went away before it had settled";
      return std::nullopt;
    }
    Tracked& tracked = it->second;
    if (!tracked.read_back_failure.empty()) {
      failure = tracked.read_back_failure;
      return std::nullopt;
    }
    const Nanoseconds now = MonotonicNow();
    const bool drawn = !tracked.frames.empty();
    if (drawn && now >= tracked.last_drawing + quiet) break;
    if (now >= deadline) {
      failure = drawn ? "the window did not settle within the time allowed"
                      : "the window drew nothing within the time allowed";
      return std::nullopt;
    }
    const Nanoseconds until =
        drawn ? std::min(deadline, tracked.last_drawing + quiet) : deadline;
    // Every new drawing moves the end of the quiet period, so the wait
    // starts over after each.
    const size_t frames = tracked.frames.size();
    const auto drew_again = [this, window, frames] {
      const auto found = tracked_.find(window);
      return found == tracked_.end() || found->second.frames.size() != frames ||
             !found->second.read_back_failure.empty();
    };
    if (Pump(until, abort_fd, drew_again) == PumpEnd::kAborted) {
      failure = "the program ended before its window had settled";
      return std::nullopt;
    }
  }

  Tracked& tracked = tracked_[window];
  DrawnWindow drawn;
  drawn.first_drawing = tracked.painted_at;
  drawn.settled_at = MonotonicNow();
  drawn.frames = static_cast<int>(tracked.frames.size());
  drawn.distinct_frames = tracked.distinct_frames;
  drawn.slowest_read_back = tracked.slowest_read_back;
  // Walk back over the frames that equal the settled one; the earliest of
  // that unbroken run is when the window came to look as it stays.
  const std::string& settled = tracked.frames.back().pixels;
  size_t first = tracked.frames.size() - 1;
  while (first > 0 && tracked.frames[first - 1].pixels == settled) --first;
  drawn.content_drawn = tracked.frames[first].at;
  // The size in front of the pixels (see ReadPixels) is not a pixel.
  drawn.settled_pixels = settled.substr(settled.find(':') + 1);
  FrameImage& format = drawn.settled_format;
  format.width = tracked.width;
  format.height = tracked.height;
  format.bits_per_pixel = tracked.bits_per_pixel;
  format.bytes_per_line = tracked.bytes_per_line;
  if (tracked.visual != nullptr) {
    format.red_mask = static_cast<std::uint32_t>(tracked.visual->red_mask);
    format.green_mask = static_cast<std::uint32_t>(tracked.visual->green_mask);
    format.blue_mask = static_cast<std::uint32_t>(tracked.visual->blue_mask);
  }
  FrameImage image = format;
  image.pixels = drawn.settled_pixels;
  drawn.settled_hash = HashFrame(image);
  tracked.frames.clear();
  return drawn;
}

void WindowWatcher::Handle(const XEvent& event, Nanoseconds now) {
  if (event.type == damage_event_base_ + XDamageNotify) {
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    const auto it = tracked_.find(damage.drawable);
    if (it == tracked_.end()) return;
    Tracked& tracked = it->second;
    if (tracked.painted_at == 0) tracked.painted_at = now;
    // Only the program's own window is read back; any other window keeps
    // its damage, which is therefore reported once.
    if (found_ && found_->window == damage.drawable) {
      ReadBack(damage.drawable, tracked, now);
    }
    return;
  }
  switch (event.type) {
    case CreateNotify:
      if (event.xcreatewindow.parent == root_ &&
          !event.xcreatewindow.override_redirect) {
        Track(event.xcreatewindow.window, now);
      }
      break;
    case MapNotify: {
      // Without a window manager a child of the root reports its map twice,
      // to the root and to itself; the first report counts.
      const auto it = tracked_.find(event.xmap.window);
      if (it == tracked_.end() || it->second.mapped) break;
      it->second.mapped = true;
      it->second.mapped_at = now;
      if (!found_ && HasTitle(event.xmap.window)) {
        Found(event.xmap.window, it->second, now);
      }
      break;
    }
    case PropertyNotify: {
      // A program may name its window after mapping it; then the name's
      // arrival is the moment the window becomes recognisable.
      if (event.xproperty.atom != wm_name_ &&
          event.xproperty.atom != net_wm_name_) {
        break;
      }
      const auto it = tracked_.find(event.xproperty.window);
      if (it == tracked_.end() || !it->second.mapped) break;
      if (!found_ && HasTitle(event.xproperty.window)) {
        Found(event.xproperty.window, it->second, now);
      }
      break;
    }
    case ConfigureNotify: {
      const auto it = tracked_.find(event.xconfigure.window);
      if (it != tracked_.end()) {
        it->second.width = event.xconfigure.width;
        it->second.height = event.xconfigure.height;
      }
      break;
    }
    case DestroyNotify:
      // The server frees the window's DAMAGE object with it.
      Forget(event.xdestroywindow.window);
      break;
    default:
      break;
  }
}

void WindowWatcher::Track(Window window, Nanoseconds now) {
  XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
  Tracked& tracked = tracked_[window];
  // Reports the first drawing only: the watcher never subtracts the
  // damage, so no later drawing is reported.
  tracked.damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
  // The selection takes effect from here on; a map that happened between
  // the window's creation and now would be missed, so look once.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) {
    tracked_.erase(window);
    return;
  }
  tracked.width = attributes.width;
  tracked.height = attributes.height;
  tracked.depth = attributes.depth;
  tracked.visual = attributes.visual;
  if (attributes.map_state != IsUnmapped) {
    tracked.mapped = true;
    tracked.mapped_at = now;
    if (!found_ && HasTitle(window)) Found(window, tracked, now);
  }
}

void WindowWatcher::Found(Window window, Tracked& tracked, Nanoseconds now) {
  found_ = MappedWindow{window, now};
  // A drawing that came before the window was recognised left its damage
  // in place, and no further event would come; reading the window now
  // takes that drawing in and starts the reports again.
  if (tracked.painted_at != 0) ReadBack(window, tracked, now);
}

void WindowWatcher::ReadBack(Window window, Tracked& tracked,
                             Nanoseconds drawn_at) {
  tracked.last_drawing = drawn_at;
  // Emptying the damage first means that a drawing which lands while the
  // window is being read is reported again, so no drawing goes unread.
  XDamageSubtract(display_, tracked.damage, None, None);
  const Nanoseconds start = MonotonicNow();
  std::string pixels;
  if (!ReadPixels(window, tracked, pixels)) {
    // Neither read works when the window is not wholly on the screen or
    // not viewable; then there is no frame to compare, and the run says so.
    if (tracked.read_back_failure.empty()) {
      tracked.read_back_failure = "the window could not be read back";
    }
    return;
  }
  tracked.slowest_read_back =
      std::max(tracked.slowest_read_back, MonotonicNow() - start);
  if (tracked.frames.empty() || tracked.frames.back().pixels != pixels) {
    ++tracked.distinct_frames;
  }
  tracked.frames.push_back(Frame{drawn_at, std::move(pixels)});
}

bool WindowWatcher::ReadPixels(Window window, Tracked& tracked,
                               std::string& pixels) {
  // The size goes in front of the pixels, so that frames of different
  // sizes never compare equal; every byte of the window is compared.
  pixels = std::to_string(tracked.width) + "x" +
           std::to_string(tracked.height) + ":";
  if (PrepareSharedImage(tracked) &&
      XShmGetImage(display_, window, tracked.shared_image, 0, 0, AllPlanes)) {
    const XImage* image = tracked.shared_image;
    tracked.bits_per_pixel = image->bits_per_pixel;
    tracked.bytes_per_line = image->bytes_per_line;
    pixels.append(image->data, static_cast<size_t>(image->bytes_per_line) *
                                   static_cast<size_t>(image->height));
    return true;
  }
  XImage* image =
      XGetImage(display_, window, 0, 0, static_cast<unsigned>(tracked.width),
                static_cast<unsigned>(tracked.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  tracked.bits_per_pixel = image->bits_per_pixel;
  tracked.bytes_per_line = image->bytes_per_line;
  pixels.append(image->data, static_cast<size_t>(image->bytes_per_line) *
                                 static_cast<size_t>(image->height));
  XDestroyImage(image);
  return true;
}

bool WindowWatcher::PrepareSharedImage(Tracked& tracked) {
  if (!shared_memory_ || tracked.visual == nullptr) return false;
  XImage* image = tracked.shared_image;
  if (image != nullptr && image->width == tracked.width &&
      image->height == tracked.height) {
    return true;
  }
  ReleaseSharedImage(tracked);
  XShmSegmentInfo& segment = tracked.shared_segment;
  image = XShmCreateImage(
      display_, tracked.visual, static_cast<unsigned>(tracked.depth), ZPixmap,
      nullptr, &segment, static_cast<unsigned>(tracked.width),
      static_cast<unsigned>(tracked.height));
  if (image == nullptr) return false;
  segment.shmid = shmget(
      IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height,
      IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  segment.shmaddr = image->data =
      static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  const bool attached = segment.shmaddr != reinterpret_cast<char*>(-1) &&
                        XShmAttach(display_, &segment);
  XSync(display_, False);
  // Marked for removal at once: the segment then goes away with the last
  // detach, even if the harness is killed.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    segment = {};
    return false;
  }
  tracked.shared_image = image;
  return true;
}

void WindowWatcher::ReleaseSharedImage(Tracked& tracked) {
  if (tracked.shared_image == nullptr) return;
  XShmDetach(display_, &tracked.shared_segment);
  XSync(display_, False);
  shmdt(tracked.shared_segment.shmaddr);
  tracked.shared_image->data = nullptr;
  XDestroyImage(tracked.shared_image);
  tracked.shared_image = nullptr;
  tracked.shared_segment = {};
}

void WindowWatcher::Forget(Window window) {
  const auto it = tracked_.find(window);
  if (it == tracked_.end()) return;
  ReleaseSharedImage(it->second);
  tracked_.erase(it);
}

void WindowWatcher::ParkPointer() {
  XWarpPointer(display_, None, root_, 0, 0, 0, 0,
               DisplayWidth(display_, DefaultScreen(display_)) - 1,
               DisplayHeight(display_, DefaultScreen(display_)) - 1);
  XSync(display_, False);
}

bool WindowWatcher::HasTitle(Window window) {
  if (wanted_title_.empty()) return false;
  for (Atom property : {net_wm_name_, wm_name_}) {
    const std::optional<std::string> name =
        client_.TextProperty(window, property);
    if (name && *name == wanted_title_) return true;
  }
  return false;
}

}  // namespace ashveil::bench
