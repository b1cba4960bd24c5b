#include "archive/system/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "archive/system/file_descriptor.h"
#include "archive/system/os_error.h"
#include "archive/system/signal_cleanup.h"

namespace marrowick::archive {
namespace {

constexpr std::string_view TemporaryPrefix = ".marrowick-";
constexpr std::string_view TemporarySuffix = ".tmp";

Error Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return OsError(what + " " + path.string(), error);
}

// Writes the pieces in order. Pieces that follow each other in memory are written as
// one, and the rest go out in batches of one writev call each.
bool WriteAll(int fd, std::span<const std::span<const std::byte>> pieces, int& error) {
  std::vector<iovec> vectors;
  vectors.reserve(pieces.size());
  for (std::span<const std::byte> piece : pieces) {
    if (piece.empty()) continue;
    if (!vectors.empty()) {
      iovec& last = vectors.back();
      if (static_cast<const std::byte*>(last.iov_base) + last.iov_len == piece.data()) {
        last.iov_len += piece.size();
        continue;
      }
    }
    vectors.push_back(iovec{const_cast<std::byte*>(piece.data()), piece.size()});
  }
  std::size_t next = 0;
  while (next < vectors.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
    const ssize_t written = ::writev(fd, vectors.data() + next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    // Step past what went out; a short write leaves the rest of one piece.
    auto left = static_cast<std::size_t>(written);
    while (next < vectors.size() && left >= vectors[next].iov_len) left -= vectors[next++].iov_len;
    if (left > 0) {
      vectors[next].iov_base = static_cast<std::byte*>(vectors[next].iov_base) + left;
      vectors[next].iov_len -= left;
    }
  }
  return true;
}

std::filesystem::path TemporaryName(const std::filesystem::path& folder) { return folder / TemporaryFileName(); }

// The writing process's id in a temporary file's name; nothing for other names. The
// name holds three numbers between its prefix and suffix: the pid, a serial number
// and a random one.
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
  if (!name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix)) return std::nullopt;
  if (name.size() < TemporaryPrefix.size() + TemporarySuffix.size()) return std::nullopt;
  std::string_view rest =
      name.substr(TemporaryPrefix.size(), name.size() - TemporaryPrefix.size() - TemporarySuffix.size());
  unsigned long long numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (rest.empty() || rest.front() != '-') return std::nullopt;
      rest.remove_prefix(1);
    }
    const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), numbers[i]);
    if (error != std::errc() || stop == rest.data()) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(stop - rest.data()));
  }
  if (!rest.empty() || numbers[0] == 0 || numbers[0] > static_cast<unsigned long long>(INT_MAX)) return std::nullopt;
  return static_cast<pid_t>(numbers[0]);
}

// Refuses to replace an existing file that the process may not write. The probe opens
// the file for writing without truncating it, which changes nothing, and fails for a
// missing write permission, an immutable file and a read-only file system alike. A
// file without any write bit is refused as well, although root's open would pass.
Status CheckWritable(const std::filesystem::path& target, const struct stat& info) {
  if ((info.st_mode & 0222) == 0)
    return Error{target.string() + " is read-only: its permissions allow no writing", ErrorKind::ReadOnly};
  FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (probe.get() < 0) return Describe("cannot write", target, errno);
  return {};
}

// Gives the new file the old one's owner and group. Only a privileged process may give
// a file away, so an owner that cannot be set is left as it is; the group alone may
// still be set to one of the process's own.
void KeepOwner(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

Result<std::size_t> ReadWholeFileInto(const std::filesystem::path& path, std::uint64_t maxSize,
                                      const std::function<std::span<std::byte>(std::size_t size)>& memory) {
  // Non-blocking, so that a named pipe given as an archive cannot stall the open.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Describe("cannot open", path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Describe("cannot examine", path, errno);
  if (!S_ISREG(info.st_mode)) return Error{path.string() + " is not a regular file"};
  if (static_cast<std::uint64_t>(info.st_size) > maxSize) return Error{path.string() + " is too large"};
  const std::span<std::byte> bytes = memory(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Describe("cannot read", path, errno);
    }
    if (got == 0) break;  // the file shrank while it was read
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

Result<std::vector<std::byte>> ReadToEnd(const std::filesystem::path& path, std::uint64_t limit) {
  // Blocking, unlike the archive reads: a pipe is read as its writer fills it.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Describe("cannot open", path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Describe("cannot examine", path, errno);
  if (S_ISDIR(info.st_mode)) return Describe("cannot read", path, EISDIR);
  // The size the system reports is only where the buffer starts; the end of the file
  // is where a read gives nothing more.
  constexpr std::uint64_t Step = 64 * 1024;
  const std::uint64_t reported = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) + 1 : Step;
  std::vector<std::byte> bytes(static_cast<std::size_t>(std::min(reported, limit)));
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == bytes.size())
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(2 * filled, Step), limit)));
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Describe("cannot read", path, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

Result<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxSize) {
  std::vector<std::byte> bytes;
  Result<std::size_t> filled = ReadWholeFileInto(path, maxSize, [&bytes](std::size_t size) {
    bytes.resize(size);
    return std::span<std::byte>(bytes);
  });
  if (!filled) return filled.error();
  bytes.resize(*filled);
  return bytes;
}

Status ReplaceFile(const std::filesystem::path& requested, std::span<const std::byte> bytes,
                   const ReplaceOptions& options) {
  const std::span<const std::byte> pieces[] = {bytes};
  return ReplaceFile(requested, pieces, options);
}

Status ReplaceFile(const std::filesystem::path& requested, std::span<const std::span<const std::byte>> pieces,
                   const ReplaceOptions& options) {
  return ReplaceFile(
      requested, [pieces](FileSink& sink) { return sink.Write(pieces); }, options);
}

Result<std::filesystem::path> FollowedTarget(const std::filesystem::path& requested) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(requested, ec)) return requested;
  std::filesystem::path target = std::filesystem::canonical(requested, ec);
  if (ec) return Error{"cannot follow the link " + requested.string() + ": " + ec.message(), KindOfErrno(ec.value())};
  return target;
}

Status ReplaceFile(const std::filesystem::path& requested, const ContentWriter& content,
                   const ReplaceOptions& options) {
  if (requested.empty()) return Error{"no file name given"};
  std::filesystem::path target = requested;
  if (options.followLinks) {
    Result<std::filesystem::path> followed = FollowedTarget(requested);
    if (!followed) return followed.error();
    target = std::move(followed).value();
  }

  struct stat old {};
  bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) exists = false;  // replaced as a link, not followed
  if (exists && !S_ISREG(old.st_mode)) return Error{target.string() + " exists and is not a regular file"};
  if (exists) {
    if (Status writable = CheckWritable(target, old); !writable) return writable;
  }

  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (options.removeOrphans) RemoveOrphanedTemporaryFiles(folder);

  // The new file is created with no more permissions than the old one has, and given
  // its owner and group while it is still empty: a save that is killed part way leaves a
  // file that nobody reads who could not read the old one.
  const mode_t createMode = exists ? (old.st_mode & 0666) : 0666;
  std::filesystem::path temporary;
  // Pending before it is created, so that no signal finds it made and not yet known;
  // released once it is renamed into place or removed, on every path out of here.
  std::optional<PendingTemporaryFile> pending;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(folder);
    pending.emplace(temporary);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd >= 0) break;
    const int error = errno;
    pending.reset();  // the name is not ours
    if (error != EEXIST) return Describe("cannot create a file in", folder, error);
  }
  if (fd < 0) return Error{"cannot find a free temporary name in " + folder.string()};
  FileDescriptor file(fd);
  if (exists) KeepOwner(file.get(), old);

  auto fail = [&](const std::string& what, int error) -> Status {
    ::close(file.release());
    ::unlink(temporary.c_str());
    return Describe(what, target, error);
  };

  FileSink sink(file.get(), target, options.flush);
  if (Status written = content(sink); !written) {
    ::close(file.release());
    ::unlink(temporary.c_str());
    return written;
  }
  int error = 0;
  // After the owner and the content: both clear the set-user and set-group bits.
  if (exists && ::fchmod(file.get(), old.st_mode & 07777) != 0) return fail("cannot set the mode of", errno);
  const bool flush = options.flush;
  if (flush && ::fsync(file.get()) != 0) return fail("cannot flush", errno);
  if (::close(file.release()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return Describe("cannot close", target, error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return Describe("cannot replace", target, error);
  }
  if (flush) {
    // Make the rename itself durable; the new file is complete whatever happens here.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
  }
  return {};
}

Status WriteNewOrReplace(const std::filesystem::path& target, std::span<const std::byte> bytes) {
  if (target.empty()) return Error{"no file name given"};
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno != EEXIST) return Describe("cannot create", target, errno);
    ReplaceOptions options;
    options.flush = false;
    options.followLinks = false;
    options.removeOrphans = false;  // many files go to one folder; one look is enough
    return ReplaceFile(target, bytes, options);
  }
  FileDescriptor file(fd);
  int error = 0;
  const std::span<const std::byte> pieces[] = {bytes};
  bool written = WriteAll(file.get(), pieces, error);
  if (::close(file.release()) != 0 && written) {
    error = errno;
    written = false;
  }
  if (!written) {
    ::unlink(target.c_str());
    return Describe("cannot write", target, error);
  }
  return {};
}

Error FileSink::WriteError(int error) const { return Describe("cannot write", target_, error); }

void FileSink::Appended(std::uint64_t bytes) {
  // The disk writes the first part of a large file while the rest is still being
  // copied, instead of all of it at the flush; the flush still waits for every byte.
  constexpr std::uint64_t FlushStep = 8 << 20;
  appended_ += bytes;
  if (!flushAhead_ || appended_ - flushed_ < FlushStep) return;
  ::sync_file_range(fd_, static_cast<off64_t>(flushed_), static_cast<off64_t>(appended_ - flushed_),
                    SYNC_FILE_RANGE_WRITE);
  flushed_ = appended_;
}

Status FileSink::Write(std::span<const std::span<const std::byte>> pieces) {
  int error = 0;
  if (!WriteAll(fd_, pieces, error)) return WriteError(error);
  std::uint64_t bytes = 0;
  for (std::span<const std::byte> piece : pieces) bytes += piece.size();
  Appended(bytes);
  return {};
}

Status FileSink::Write(std::span<const std::byte> bytes) {
  const std::span<const std::byte> pieces[] = {bytes};
  return Write(pieces);
}

Status FileSink::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return WriteError(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return {};
}

Result<std::uint64_t> FileSink::CopyInSystem(int from, std::uint64_t offset, std::uint64_t size) {
  std::uint64_t copied = 0;
  while (copyInSystem_ && copied < size) {
    auto at = static_cast<off64_t>(offset + copied);
    const ssize_t done = ::copy_file_range(from, &at, fd_, nullptr, static_cast<std::size_t>(size - copied), 0);
    if (done > 0) {
      copied += static_cast<std::uint64_t>(done);
      Appended(static_cast<std::uint64_t>(done));
    } else if (done == 0) {
      break;  // the source ended early: the caller's own read tells why
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
      copyInSystem_ = false;  // this pair of files cannot be copied so; the caller copies
    } else {
      return WriteError(errno);
    }
  }
  return copied;
}

std::string TemporaryFileName() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  return std::string(TemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(random() & 0xFFFFFF) + std::string(TemporarySuffix);
}

bool IsTemporaryFileName(std::string_view name) { return TemporaryFileOwner(name).has_value(); }

std::size_t RemoveOrphanedTemporaryFiles(const std::filesystem::path& folder) {
  std::size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<pid_t> owner = TemporaryFileOwner(it->path().filename().native());
    if (!owner || *owner == ::getpid()) continue;
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
    // Only a process that is known to be gone: EPERM means it runs under another user.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace marrowick::archive
