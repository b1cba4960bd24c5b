// Whole-file reads and safe replacement of a file on disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "archive/result.h"

namespace marrowick::archive {

// Reads a regular file whole. Refuses files larger than `maxSize`.
Result<std::vector<std::byte>> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxSize);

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

// Writes `bytes` to a new file in the folder of `target` and only then renames it over
// `target`. An existing target that the process may not write (no write permission,
// an immutable file, a read-only file system, or no write bit at all) is refused before
// anything is written. The new file keeps the old one's mode, and its owner and group
// where the process may set them. On any failure the new file is removed and `target`
// stays as it was.
Status ReplaceFile(const std::filesystem::path& target, std::span<const std::byte> bytes,
                   const ReplaceOptions& options = {});

// As above, with the new content given as pieces written one after the other, so that
// a caller need not join them in memory first.
Status ReplaceFile(const std::filesystem::path& target, std::span<const std::span<const std::byte>> pieces,
                   const ReplaceOptions& options = {});

// Creates `target` with `bytes` when nothing is there yet (a link there counts as
// something); otherwise replaces it as ReplaceFile does without following links. A
// failed write removes what it created. For extraction, where the destinations are
// new and many: it saves the temporary name and the rename for each file.
Status WriteNewOrReplace(const std::filesystem::path& target, std::span<const std::byte> bytes);

// Whether a file name has the form of the temporary files that ReplaceFile writes
// (".marrowick-<pid>-<n>-<random>.tmp"), so that a pack can leave them out.
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files in `folder` whose writing process no longer runs: what
// a save or pack killed part way leaves behind. Files of this process and of processes
// that still run, or whose state cannot be told, are left alone. Returns how many it
// removed.
std::size_t RemoveOrphanedTemporaryFiles(const std::filesystem::path& folder);

}  // namespace marrowick::archive
