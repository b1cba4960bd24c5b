// A new archive of every folder and file below a folder on disk: each folder's entries
// in case-insensitive name order (names equal so keep their byte order), a folder
// before what it holds. Left out: the archive being written, where it lies inside the
// folder (under any name: a link, another hard link), and what writers leave beside an
// archive (the temporary files of killed saves and packs, lock files). Each file is
// read while the archive is written, on the writer's threads. The archive is replaced
// only once the new one is complete; it takes its turn with other writers of it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "archive/format/format.h"
#include "archive/result.h"
#include "archive/write/archive_lock.h"

namespace marrowick::archive {

struct FolderPackOptions {
  Compression compression = Compression::Lz77;
  LockOptions lock;
};

struct FolderPack {
  std::uint64_t linkCount = 1;  // how many names the archive's old file had (hard links)
};

// Packs folder into archive. A failure names its file and cause ("mod/units: not a
// folder", "mod/x: neither a file nor a folder", a file that cannot be read by the
// reader's own message) and leaves the archive as it was.
Result<FolderPack> PackFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                              const FolderPackOptions& options = {});

}  // namespace marrowick::archive
