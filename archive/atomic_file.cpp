/*
 * Reads whole files into memory and writes them back through POSIX calls. ReplaceFile fills a
 * temporary file beside the target and renames it into place, so a reader finds the old content or
 * the new, not a mixture. WriteNewOrReplace first tries to create the target directly and turns to
 * ReplaceFile when something, even a dangling link, is there already. Both writers close their
 * file by hand before they report success, because close can return a write error that the
 * FileDescriptor destructor would drop.
 */
#include "archive/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace marrowick::archive {
namespace {

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

// Closes a descriptor on every path out of a scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Gives up ownership, so that the caller can close the descriptor and see the result without the
  // destructor closing the same number again.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const std::byte> bytes, int& error) {
  // One write may take fewer bytes than asked, so the span shrinks by what was taken: of 10 bytes
  // with 4 written, the last 6 go to the next round.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// The process id keeps running processes apart and the counter keeps the calls and threads of this
// one apart. The random part makes a clash unlikely with a file left by an earlier process of the
// same id.
std::filesystem::path TemporaryName(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  return folder / (".marrowick-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                   std::to_string(random() & 0xFFFFFF) + ".tmp");
}

}  // namespace

Result<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxSize) {
  // Non-blocking, so that a named pipe given as an archive cannot stall the open.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Error{Describe("cannot open", path, errno)};
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Error{Describe("cannot examine", path, errno)};
  if (!S_ISREG(info.st_mode)) return Error{path.string() + " is not a regular file"};
  if (static_cast<std::uint64_t>(info.st_size) > maxSize) return Error{path.string() + " is too large"};
  // The size is fixed here: bytes appended to the file later are not read, so the result stays
  // within maxSize.
  std::vector<std::byte> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error{Describe("cannot read", path, errno)};
    }
    if (got == 0) break;  // the file shrank while it was read
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

Status ReplaceFile(const std::filesystem::path& requested, std::span<const std::byte> bytes,
                   const ReplaceOptions& options) {
  if (requested.empty()) return Error{"no file name given"};
  std::filesystem::path target = requested;
  std::error_code ec;
  if (options.followLinks && std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::canonical(requested, ec);
    if (ec) return Error{"cannot follow the link " + requested.string() + ": " + ec.message()};
  }

  struct stat old {};
  bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) exists = false;  // replaced as a link, not followed
  if (exists && !S_ISREG(old.st_mode)) return Error{target.string() + " exists and is not a regular file"};

  // The temporary file shares the target's folder because rename cannot cross file systems. A bare
  // file name has an empty parent path, so the current folder stands in.
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(folder);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Error{Describe("cannot create a file in", folder, errno)};
  }
  if (fd < 0) return Error{"cannot find a free temporary name in " + folder.string()};
  FileDescriptor file(fd);

  // The error number comes in as an argument, since the close and unlink in here may overwrite
  // errno.
  auto fail = [&](const std::string& what, int error) -> Status {
    ::close(file.release());
    ::unlink(temporary.c_str());
    return Error{Describe(what, target, error)};
  };

  int error = 0;
  if (!WriteAll(file.get(), bytes, error)) return fail("cannot write", error);
  // The umask limits the mode given to open but not fchmod, so under a umask of 022 an old mode of
  // 0664 is kept, while a new target gets 0644.
  if (exists && ::fchmod(file.get(), old.st_mode & 07777) != 0) return fail("cannot set the mode of", errno);
  const bool flush = options.flush;
  // This comes before the rename, so that after a crash the target's name does not stand for
  // content that never reached the disk.
  if (flush && ::fsync(file.get()) != 0) return fail("cannot flush", errno);
  if (::close(file.release()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return Error{Describe("cannot close", target, error)};
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return Error{Describe("cannot replace", target, error)};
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
    if (errno != EEXIST) return Error{Describe("cannot create", target, errno)};
    ReplaceOptions options;
    options.flush = false;
    options.followLinks = false;
    return ReplaceFile(target, bytes, options);
  }
  FileDescriptor file(fd);
  int error = 0;
  bool written = WriteAll(file.get(), bytes, error);
  // The file is closed even after a failed write, but a close error counts only when the write
  // succeeded, so the first cause is the one reported.
  if (::close(file.release()) != 0 && written) {
    error = errno;
    written = false;
  }
  if (!written) {
    ::unlink(target.c_str());
    return Error{Describe("cannot write", target, error)};
  }
  return {};
}

}  // namespace marrowick::archive
