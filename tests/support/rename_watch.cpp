/*
 * Turns an inotify watch into running totals of renames per file name. The constructor puts one
 * watch on the folder, the kernel queues events from then on, and RenamesOnto empties the queue
 * into renames_, so totals grow from call to call.
 */
#include "rename_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace marrowick::fixtures {

RenameWatch::RenameWatch(const std::filesystem::path& folder) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
  if (::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0) {
    // Copied first because close may change errno. The destructor does not run after a throw here,
    // so the descriptor is closed by hand.
    const std::string cause = std::strerror(errno);
    ::close(fd_);
    throw std::runtime_error("inotify_add_watch " + folder.string() + ": " + cause);
  }
}

RenameWatch::~RenameWatch() {
  if (fd_ >= 0) ::close(fd_);
}

std::map<std::string, int> RenameWatch::RenamesOnto() {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: every event so far is read
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0) ++renames_[event->name];
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return renames_;
}

}  // namespace marrowick::fixtures
