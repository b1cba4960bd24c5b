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

enum class Durability {
  Flushed,  // the new file reaches the disk before it replaces the old one
  Visible,  // the rename alone: readers never see a partial file, a crash may lose it
};

// Writes `bytes` to a new file in the folder of `target`, flushes it to the disk (when
// asked) and only then renames it over `target`, following a symbolic link to the
// file it names. On any failure the new file is removed and `target` stays as it was.
Status ReplaceFile(const std::filesystem::path& target, std::span<const std::byte> bytes,
                   Durability durability = Durability::Flushed);

}  // namespace marrowick::archive
