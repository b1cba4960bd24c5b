#include "archive/write/archive_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <thread>
#include <utility>

#include "archive/format/content_hash.h"
#include "archive/system/atomic_file.h"
#include "archive/system/os_error.h"

namespace marrowick::archive {
namespace {

constexpr std::string_view LockSuffix = ".marrowick-lock";
// The longest archive name that goes into a lock file's name whole: with the dot and
// the suffix it stays within the 255 bytes that a name may have.
constexpr std::size_t LongestWholeName = 200;
// The most of a lock file that is read, and of each of its fields that is shown.
constexpr std::size_t HolderTextLimit = 4096;
constexpr std::size_t FieldLimit = 100;
constexpr auto PollInterval = std::chrono::milliseconds(20);
// How long a waiter gives a new holder to write its name: it writes it right after it
// takes the lock.
constexpr auto HolderWriteGrace = std::chrono::milliseconds(50);

// A field of a lock file as it may be shown: printable bytes only, and not too many,
// since the file lies in a folder that others may write.
std::string Shown(std::string_view field) {
  std::string text;
  for (const char c : field.substr(0, FieldLimit)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) text += c;
  }
  return text;
}

// The lock file's text: the process id, the program and the command, one a line.
std::string HolderText(const LockHolder& holder) {
  return std::to_string(holder.pid) + "\n" + holder.program + "\n" + holder.command + "\n";
}

LockHolder ParseHolder(std::string_view text) {
  std::string_view lines[3];
  for (std::string_view& line : lines) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      line = text;
      text = {};
    } else {
      line = text.substr(0, end);
      text.remove_prefix(end + 1);
    }
  }
  LockHolder holder;
  long pid = 0;
  const auto [stop, error] = std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), pid);
  if (error == std::errc() && stop == lines[0].data() + lines[0].size() && pid > 0) holder.pid = pid;
  holder.program = Shown(lines[1]);
  holder.command = Shown(lines[2]);
  return holder;
}

LockHolder ReadHolder(int fd) {
  std::string text(HolderTextLimit, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return ParseHolder(text);
}

bool Known(const LockHolder& holder) { return holder.pid != 0 || !holder.program.empty(); }

// Whether an open that could not create the lock file failed because the folder takes
// no new file at all, where no writer can write the archive either.
bool FolderTakesNoFile(int error, const std::filesystem::path& lockPath) {
  struct stat info {};
  if (::lstat(lockPath.c_str(), &info) == 0) return error == EROFS;  // the file is there: a failure of its own
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR ||
         error == ENOSPC || error == EDQUOT;
}

// Whether a failed flock says that the file system takes no locks at all.
bool TakesNoLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

bool SameFile(int fd, const std::filesystem::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Tries the lock without waiting: 1 taken, 0 held elsewhere, -1 a failure (errno).
int TryLock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) return -1;
  }
  return 1;
}

}  // namespace

std::string LockHolder::Described() const {
  if (!Known(*this)) return "another program";
  std::string text = program;
  if (!command.empty()) text += (text.empty() ? "" : " ") + command;
  if (pid == 0) return text;
  const std::string process = "process " + std::to_string(pid);
  return text.empty() ? process : text + " (" + process + ")";
}

std::string LockFileName(std::string_view archiveName) {
  if (archiveName.size() <= LongestWholeName) return "." + std::string(archiveName) + std::string(LockSuffix);
  const std::string hash = ContentHashOf(std::as_bytes(std::span(archiveName.data(), archiveName.size()))).Hex();
  return "." + std::string(archiveName.substr(0, LongestWholeName)) + "-" + hash + std::string(LockSuffix);
}

bool IsLockFileName(std::string_view name) {
  return name.size() > 1 + LockSuffix.size() && name.front() == '.' && name.ends_with(LockSuffix);
}

ArchiveLock::ArchiveLock(ArchiveLock&& other) noexcept
    : state_(other.state_),
      target_(std::move(other.target_)),
      lockPath_(std::move(other.lockPath_)),
      fd_(std::move(other.fd_)),
      holder_(std::move(other.holder_)),
      error_(std::move(other.error_)) {
  other.state_ = State::Failed;
}

ArchiveLock& ArchiveLock::operator=(ArchiveLock&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::exchange(other.state_, State::Failed);
    target_ = std::move(other.target_);
    lockPath_ = std::move(other.lockPath_);
    fd_ = std::move(other.fd_);
    holder_ = std::move(other.holder_);
    error_ = std::move(other.error_);
  }
  return *this;
}

ArchiveLock::~ArchiveLock() { Release(); }

void ArchiveLock::Release() {
  if (state_ != State::Held) return;
  // Removed while still held, so that no waiter takes over a file that is gone: one
  // that waited on it finds its name free or taken by a newer file, and starts again.
  ::unlink(lockPath_.c_str());
  fd_ = FileDescriptor();
  state_ = State::Failed;
}

ArchiveLock ArchiveLock::Take(const std::filesystem::path& archive, const LockOptions& options) {
  ArchiveLock lock;
  Result<std::filesystem::path> target = FollowedTarget(archive);
  if (!target || !target->has_filename()) {
    // A link that leads nowhere, or a path that names no file: the rewrite fails on it
    // with its own message.
    lock.target_ = archive;
    lock.state_ = State::WithoutLock;
    return lock;
  }
  lock.target_ = *target;
  std::filesystem::path folder = lock.target_.parent_path();
  if (folder.empty()) folder = ".";
  lock.lockPath_ = folder / LockFileName(lock.target_.filename().native());

  // A new lock file gets the archive's permissions (without execute bits), so that it
  // is as private as the archive and whoever may write the archive may lock it.
  struct stat archiveInfo {};
  const mode_t mode = ::stat(lock.target_.c_str(), &archiveInfo) == 0 ? (archiveInfo.st_mode & 0666) : 0666;
  LockHolder self = options.self;
  if (self.program.empty()) self.program = program_invocation_short_name;
  self.pid = ::getpid();

  LockHolder told;  // the holder that onWait was last told of
  for (;;) {
    bool writable = true;
    int fd = ::open(lock.lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      // A lock file that this user may not write still takes a lock; it cannot name us.
      writable = false;
      fd = ::open(lock.lockPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
      const int error = errno;
      if (FolderTakesNoFile(error, lock.lockPath_)) {
        lock.state_ = State::WithoutLock;
        return lock;
      }
      const std::string start = "cannot lock " + archive.string() + " for writing: ";
      lock.error_ = error == ELOOP
                        ? Error{start + lock.lockPath_.string() + " is a symbolic link, which is not followed"}
                        : OsError(start + "cannot open " + lock.lockPath_.string(), error);
      return lock;
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      lock.error_ = Error{"cannot lock " + archive.string() + " for writing: " + lock.lockPath_.string() +
                          " is not a regular file"};
      return lock;
    }

    int taken = TryLock(file.get());
    if (taken == 0) {
      // Held elsewhere. Its holder writes its name right after taking the lock, so an
      // empty file is given a moment before it counts as naming nobody.
      LockHolder holder = ReadHolder(file.get());
      const auto graceEnd = std::chrono::steady_clock::now() + HolderWriteGrace;
      while (!Known(holder) && taken == 0 && std::chrono::steady_clock::now() < graceEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        taken = TryLock(file.get());
        if (taken == 0) holder = ReadHolder(file.get());
      }
      if (taken == 0) {
        if (!options.wait) {
          lock.holder_ = holder;
          lock.error_ = Error{archive.string() + " is being written by " + holder.Described(), ErrorKind::Busy};
          lock.state_ = State::Busy;
          return lock;
        }
        if (options.onWait && holder != told) options.onWait(holder);
        told = holder;
        if (options.keepWaiting) {
          while ((taken = TryLock(file.get())) == 0) {
            if (!options.keepWaiting()) {
              lock.holder_ = ReadHolder(file.get());
              lock.error_ =
                  Error{archive.string() + " is being written by " + lock.holder_.Described(), ErrorKind::Busy};
              lock.state_ = State::Busy;
              return lock;
            }
            std::this_thread::sleep_for(PollInterval);
            const LockHolder now = ReadHolder(file.get());
            if (Known(now) && now != told && options.onWait) options.onWait(now);
            if (Known(now)) told = now;
          }
        } else {
          while ((taken = ::flock(file.get(), LOCK_EX) == 0 ? 1 : -1) < 0 && errno == EINTR) {
          }
        }
      }
    }
    if (taken < 0) {
      const int error = errno;
      if (TakesNoLocks(error)) {
        // A file system without locks (a network share mounted without them): writers
        // there go on unlocked, without taking turns, rather than not write at all.
        ::unlink(lock.lockPath_.c_str());
        lock.state_ = State::WithoutLock;
        return lock;
      }
      lock.error_ = OsError("cannot lock " + archive.string() + " for writing: " + lock.lockPath_.string(), error);
      return lock;
    }
    // The holder before us may have removed the file while we waited on it; only the
    // file that the name still leads to is the lock.
    if (!SameFile(file.get(), lock.lockPath_)) continue;
    if (writable) {
      const std::string text = HolderText(self);
      if (::ftruncate(file.get(), 0) == 0) {
        (void)!::pwrite(file.get(), text.data(), text.size(), 0);
      }
    }
    lock.fd_ = std::move(file);
    lock.state_ = State::Held;
    return lock;
  }
}

}  // namespace marrowick::archive
