// Whole-file reads and safe replacement of a file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"

namespace marrowick::archive {

// Reads a regular file whole. Refuses files larger than `maxSize`.
Result<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxSize);

// Reads a file of any kind (a regular file, a pipe, a device, a file under /proc) up to
// its end, whatever size the system reports for it, which for some is 0, or until
// `limit` bytes are read: a caller that takes at most N bytes asks for N + 1 and refuses
// a file that gives that many.
Result<std::vector<std::byte>> ReadToEnd(const std::filesystem::path& path, std::uint64_t limit);

// The same into memory that `memory` gives for the file's size as the system reports it
// (ContentMemory-like: asked once, need not be initialised). Gives how many bytes were
// read: fewer where the file shrank while it was read.
Result<std::size_t> ReadWholeFileInto(const std::filesystem::path& path, std::uint64_t maxSize,
                                      const std::function<std::span<std::byte>(std::size_t size)>& memory);

struct ReplaceOptions {
  // The new file reaches the disk before it replaces the old one. Without it the
  // rename alone guarantees that nobody sees a partial file; a crash may lose it.
  bool flush = true;
  // A symbolic link at the target is followed to the file it names, which is then
  // replaced. Without it the link itself is replaced by the new file, so that a link
  // planted where a file is expected cannot redirect the write.
  bool followLinks = true;
  // Temporary files that earlier runs left beside the target when they were killed
  // part way are removed first (RemoveOrphanedTemporaryFiles).
  bool removeOrphans = true;
};

// The file that ReplaceFile (following links) replaces for `requested`: the file that
// a symbolic link there names, else `requested` itself.
Result<std::filesystem::path> FollowedTarget(const std::filesystem::path& requested);

// Writes `bytes` to a new file in the folder of `target` and only then renames it over
// `target`. An existing target that the process may not write (no write permission,
// an immutable file, a read-only file system, or no write bit at all) is refused before
// anything is written. The new file keeps the old one's mode, and its owner and group
// where the process may set them; it is created with no more permissions than the old
// one and given its owner and group before its first byte, so that a write cut short
// leaves nothing readable by anyone who could not read the old file. On any failure
// the new file is removed and `target` stays as it was.
Status ReplaceFile(const std::filesystem::path& target, std::span<const std::byte> bytes,
                   const ReplaceOptions& options = {});

// The new file that ReplaceFile fills, written from its start to its end by the
// caller's content writer. A failed write ends in an error that names the target and
// the system's cause ("cannot write a.ufo: No space left on device").
class FileSink {
 public:
  // With `flushAhead`, the system is asked to start writing what was appended to disk
  // every few megabytes, so that the flush at the end has little left to wait for.
  FileSink(int fd, std::filesystem::path target, bool flushAhead = false)
      : fd_(fd), target_(std::move(target)), flushAhead_(flushAhead) {}

  // Appends bytes; pieces that follow each other in memory are written as one.
  Status Write(std::span<const std::span<const std::byte>> pieces);
  Status Write(std::span<const std::byte> bytes);

  // Overwrites bytes already written, from `offset` of the new file on, without moving
  // where the next Write appends: for a head whose contents are known only at the end.
  Status WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);

  // Appends `size` bytes of the open file `from`, starting at `offset`, copied inside
  // the system without passing through this process where the system can do that.
  // Returns how many it copied so: fewer than `size` where the system cannot copy the
  // rest so (another file system, an older kernel), which the caller then writes itself.
  Result<std::uint64_t> CopyInSystem(int from, std::uint64_t offset, std::uint64_t size);

 private:
  Error WriteError(int error) const;
  void Appended(std::uint64_t bytes);

  int fd_;
  std::filesystem::path target_;
  bool copyInSystem_ = true;
  bool flushAhead_ = false;
  std::uint64_t appended_ = 0;  // bytes appended so far
  std::uint64_t flushed_ = 0;   // bytes whose writing to disk has been started
};

// Writes the whole new content to the sink; an error ends the replacement.
using ContentWriter = std::function<Status(FileSink&)>;

// As above, with the new content given as pieces written one after the other, or
// written by `content`, so that a caller need not join it in memory first.
Status ReplaceFile(const std::filesystem::path& target, std::span<const std::span<const std::byte>> pieces,
                   const ReplaceOptions& options = {});
Status ReplaceFile(const std::filesystem::path& target, const ContentWriter& content,
                   const ReplaceOptions& options = {});

// Creates `target` with `bytes` when nothing is there yet (a link there counts as
// something); otherwise replaces it as ReplaceFile does without following links. A
// failed write removes what it created. For extraction, where the destinations are
// new and many: it saves the temporary name and the rename for each file.
Status WriteNewOrReplace(const std::filesystem::path& target, std::span<const std::byte> bytes);

// A new name of that form, for a temporary file of this process.
std::string TemporaryFileName();

// Whether a file name has the form of the temporary files that ReplaceFile writes
// (".marrowick-<pid>-<n>-<random>.tmp"), so that a pack can leave them out.
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files in `folder` whose writing process no longer runs: what
// a save or pack killed part way leaves behind. Files of this process and of processes
// that still run, or whose state cannot be told, are left alone. Returns how many it
// removed.
std::size_t RemoveOrphanedTemporaryFiles(const std::filesystem::path& folder);

}  // namespace marrowick::archive
