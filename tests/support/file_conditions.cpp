/*
 * Puts the process or a path into a condition that makes file writes fail, and undoes it when the
 * object is destroyed. Each constructor records in active_ whether the condition took hold, since
 * most need privileges. User ids, limits and signal handling are process-wide, so they affect all
 * code running within the scope.
 */
#include "tests/support/file_conditions.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace marrowick::fixtures {
namespace {

constexpr uid_t Nobody = 65534;

// Sets or clears a file's immutable attribute; false when that is not allowed.
bool SetImmutable(const std::filesystem::path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // Reading the flags first keeps the file's other attributes.
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

UnprivilegedScope::UnprivilegedScope() {
  if (::geteuid() != 0) return;
  // The group goes first: once the user is no longer root, changing it would be refused.
  active_ = ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
}

UnprivilegedScope::~UnprivilegedScope() {
  if (::geteuid() != 0 && ::seteuid(0) == 0) (void)::setegid(0);
}

ImmutableScope::ImmutableScope(const std::filesystem::path& file) : file_(file), active_(SetImmutable(file, true)) {}

ImmutableScope::~ImmutableScope() {
  if (active_) SetImmutable(file_, false);
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  struct sigaction ignore {};
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG.
  ignore.sa_handler = SIG_IGN;
  if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0 || ::sigaction(SIGXFSZ, &ignore, &previous_) != 0) return;
  rlimit limit = saved_;
  // Only the soft limit drops, so it can be raised again.
  limit.rlim_cur = bytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!active_) ::sigaction(SIGXFSZ, &previous_, nullptr);
}

FileSizeLimit::~FileSizeLimit() {
  if (!active_) return;
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  ::sigaction(SIGXFSZ, &previous_, nullptr);
}

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  active_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  // Detaches even while files there are open.
  if (active_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace marrowick::fixtures
