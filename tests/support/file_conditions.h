// Conditions of the file system that tests put files in for the length of a scope:
// another identity, an immutable file, a file-size limit, a small file system. Each
// says whether it took hold, so that a test that cannot set it up is skipped, and each
// gives back what it changed on every path.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <filesystem>

namespace marrowick::fixtures {

// Root writes into read-only folders and files anyway; a test run as root takes the
// identity of an unprivileged user (nobody) for the scope. Not active when the test
// does not run as root or the identity cannot be taken.
class UnprivilegedScope {
 public:
  UnprivilegedScope();
  ~UnprivilegedScope();
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Sets the immutable attribute of a file (as chattr +i does) and clears it at the end.
// Not active where the file system or the process's privileges do not allow it.
class ImmutableScope {
 public:
  explicit ImmutableScope(const std::filesystem::path& file);
  ~ImmutableScope();
  ImmutableScope(const ImmutableScope&) = delete;
  ImmutableScope& operator=(const ImmutableScope&) = delete;
  bool active() const { return active_; }

 private:
  std::filesystem::path file_;
  bool active_ = false;
};

// A limit on the size of the files that the process writes: a write beyond it fails
// as on a full disk (EFBIG; the signal it would raise is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  struct sigaction previous_ {};
  bool active_ = false;
};

// A tmpfs of the given size mounted on an empty folder, so that a write beyond it
// fails with "No space left on device". Needs the privilege to mount.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool active() const { return active_; }

 private:
  std::filesystem::path folder_;
  bool active_ = false;
};

}  // namespace marrowick::fixtures
