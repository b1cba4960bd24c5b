// Counts how often the files of one folder are opened, as the system reports it
// (inotify), so that tests and benchmarks can check that an archive is read once per use
// without anything in the program counting for them. Header-only, so that benchmarks
// use it without the tests' libraries.
#pragma once

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace marrowick::fixtures {

class FileOpenCounter {
 public:
  // Watches folder (which must exist) from now on.
  explicit FileOpenCounter(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) return;
    // Closes are watched too, so that two opens one after the other are two events: the
    // system merges an event into an identical one still unread, so two opens with no
    // close between them (the same file held open twice at once) count as one.
    if (inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) < 0) return;
    // The folder's own opening shows whether this file system reports opens at all.
    const int probe = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (probe >= 0) ::close(probe);
    Drain();
    works_ = folderOpened_;
    opens_.clear();
  }
  ~FileOpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileOpenCounter(const FileOpenCounter&) = delete;
  FileOpenCounter& operator=(const FileOpenCounter&) = delete;

  // Whether the system reports the opens of the folder's files here; when it does not
  // (no inotify, a file system without it), every count is 0.
  bool Works() const { return works_; }

  // How often the file of this name in the folder was opened since the counter was made
  // or last reset.
  std::size_t Opens(const std::string& name) {
    Drain();
    const auto found = opens_.find(name);
    return found == opens_.end() ? 0 : found->second;
  }

  // Forgets the opens counted so far.
  void Reset() {
    Drain();
    opens_.clear();
  }

 private:
  void Drain() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) return;
      for (ssize_t at = 0; at < length;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof(inotify_event);
        if (event.mask & IN_OPEN) {
          if (event.len == 0) {
            folderOpened_ = true;
          } else if (!(event.mask & IN_ISDIR)) {
            ++opens_[std::string(name, strnlen(name, event.len))];
          }
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      }
    }
  }

  int fd_;
  bool works_ = false;
  bool folderOpened_ = false;
  std::map<std::string, std::size_t> opens_;
};

}  // namespace marrowick::fixtures
