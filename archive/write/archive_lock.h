// Writers of one archive take turns. Each holds an advisory lock (flock) for the whole
// of its rewrite: taken before it reads the archive, released after the new file has
// replaced the old one. The archive's own file cannot carry the lock, since a rewrite
// replaces it by rename; the lock is on a file beside it that stays put while the
// archive is replaced: ".NAME.marrowick-lock" in the archive's folder. Its holder writes
// who it is into it (program, command, process id), so that a writer that must wait can
// say for whom, and removes it when it is done. The system drops a lock when its
// process ends, however it ends, so the file that a killed writer leaves behind blocks
// nobody: the next writer takes it over and removes it.
//
// Every process that rewrites an archive through this library takes the lock; a
// program that writes the archive some other way is not held back by it. A writer that
// holds the lock and asks for it again (a second ArchiveLock, or a rewrite that takes
// its own) waits for itself: a write under a held lock goes through
// ArchiveWriter::WriteTo(const ArchiveLock&). Where the folder takes no new file, or the
// file system takes no locks, writers go on unlocked (WithoutLock).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "archive/result.h"
#include "archive/system/file_descriptor.h"

namespace marrowick::archive {

// A writer as the lock file names it.
struct LockHolder {
  std::string program;  // "marrowick-cli"; for a writer: empty means the process's own name
  std::string command;  // "put"; may be empty
  long pid = 0;         // 0 where the lock file does not tell

  bool operator==(const LockHolder&) const = default;

  // "marrowick-cli put (process 1234)"; "another program" when nothing is known.
  std::string Described() const;
};

struct LockOptions {
  // Who this writer is, written into the lock file; the process id is filled in.
  LockHolder self;
  // Without waiting, a lock that another writer holds ends the attempt (Busy).
  bool wait = true;
  // Told, before the wait, that the lock is held and by whom; told again when another
  // writer takes it over meanwhile. Runs on the thread that takes the lock.
  std::function<void(const LockHolder& holder)> onWait;
  // Asked about every 20 ms while waiting; false gives up the wait (Busy). Without it
  // the wait blocks until the lock is free.
  std::function<bool()> keepWaiting;
};

class ArchiveLock {
 public:
  enum class State {
    Held,         // this writer holds the lock
    WithoutLock,  // the folder takes no new file (read-only, missing, full): no writer
                  // can write there, so this one goes on unlocked and meets that failure;
                  // or the file system takes no locks at all
    Busy,         // another writer holds it, and this one did not wait for it
    Failed,       // the lock file cannot be used: error() says why
  };

  // Takes the lock of the archive at `archive` (which need not exist yet). A symbolic
  // link given as the archive is followed, as a rewrite follows it, so that every
  // name of the archive's folder and file takes the same lock.
  static ArchiveLock Take(const std::filesystem::path& archive, const LockOptions& options = {});

  ArchiveLock(ArchiveLock&& other) noexcept;
  ArchiveLock& operator=(ArchiveLock&& other) noexcept;
  ArchiveLock(const ArchiveLock&) = delete;
  ArchiveLock& operator=(const ArchiveLock&) = delete;
  // Releases a held lock: removes the lock file, then lets the lock go.
  ~ArchiveLock();

  State state() const { return state_; }
  // Whether the writer may go on: Held or WithoutLock.
  bool mayWrite() const { return state_ == State::Held || state_ == State::WithoutLock; }
  // The file that a rewrite replaces: the archive, a link at its path followed.
  const std::filesystem::path& target() const { return target_; }
  // Busy: the writer that holds the lock, as its lock file tells.
  const LockHolder& holder() const { return holder_; }
  // Busy: "mod.ufo is being written by marrowick-cli put (process 1234)", of kind
  // Busy, naming the archive as it was given. Failed: why the lock file cannot be used.
  const Error& error() const { return error_; }

 private:
  ArchiveLock() = default;
  void Release();

  State state_ = State::Failed;
  std::filesystem::path target_;
  std::filesystem::path lockPath_;
  FileDescriptor fd_;
  LockHolder holder_;
  Error error_;
};

// ".mod.ufo.marrowick-lock" for the archive "mod.ufo" (a very long name is shortened and
// given its hash, so that the lock file's name stays within the system's limit).
std::string LockFileName(std::string_view archiveName);

// Whether a file name has the form of a lock file, so that a pack can leave it out.
bool IsLockFileName(std::string_view name);

}  // namespace marrowick::archive
