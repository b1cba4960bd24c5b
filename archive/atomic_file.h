// Whole-file reads and safe replacement of a file on disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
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
};

// Writes `bytes` to a new file in the folder of `target` and only then renames it over
// `target`, keeping the old file's permissions. On any failure the new file is
// removed and `target` stays as it was.
Status ReplaceFile(const std::filesystem::path& target, std::span<const std::byte> bytes,
                   const ReplaceOptions& options = {});

// Creates `target` with `bytes` when nothing is there yet (a link there counts as
// something); otherwise replaces it as ReplaceFile does without following links. A
// failed write removes what it created. For extraction, where the destinations are
// new and many: it saves the temporary name and the rename for each file.
Status WriteNewOrReplace(const std::filesystem::path& target, std::span<const std::byte> bytes);

}  // namespace marrowick::archive
