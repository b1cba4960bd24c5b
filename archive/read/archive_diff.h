// The files that differ between two archives: added, removed, or holding other content
// (by content hash, archive/format/content_hash.h, so that a file stored anew with
// another compression is the same file). Files are matched by their full path, letter case
// aside, as the game finds them; of two files of one path in an archive, the first
// counts. Folders are not compared.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/read/reader.h"
#include "archive/result.h"

namespace marrowick::archive {

enum class FileDifferenceKind { Added, Removed, Changed };

struct FileDifference {
  FileDifferenceKind kind = FileDifferenceKind::Changed;
  std::string path;                    // as the newer archive spells it (a removed file: as the older one did)
  std::optional<ContentHash> oldHash;  // nothing for an added file
  std::optional<ContentHash> newHash;  // nothing for a removed file
  std::uint32_t oldSize = 0;
  std::uint32_t newSize = 0;
};

// A file whose content could not be read, so that whether it changed is not known.
struct UnreadFile {
  std::string path;
  bool inOlder = true;  // of the older archive, else of the newer
  Error cause;
};

struct FileDifferences {
  std::vector<FileDifference> files;  // by path, letter case aside
  std::vector<UnreadFile> unread;
};

// The files of older and newer that differ, of those for which `compared` is true (all
// when it is empty).
FileDifferences CompareArchiveFiles(const ArchiveReader& older, const ArchiveReader& newer,
                                    const std::function<bool(std::string_view path)>& compared = {});

}  // namespace marrowick::archive
