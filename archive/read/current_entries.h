// The content of some files of an archive as the disk holds it now, read piece by
// piece: the header, the directory and those files' data alone, however large the rest
// of the archive is, in blocks that hold many small files, decoded on several threads.
// Meant for a writer that holds the archive's lock (archive_lock.h) and then rewrites
// the archive in the same turn (EntriesRewriteOptions::held), so that what it read is
// what the rewrite replaces: a save that merges its changes with changes another
// program made reads the other program's text here; and for a reader that wants to
// know which of the files it shows another program changed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "archive/result.h"

namespace marrowick::archive {

struct CurrentEntry {
  bool exists = false;   // a file has the path: exactly, else ignoring ASCII letter case
  std::string path;      // exists: that file's full path as stored
  bool damaged = false;  // exists, but its content cannot be decoded: cause says why
  Error cause;
  std::vector<std::byte> content;  // exists and not damaged: the plain bytes
};

// One CurrentEntry per path ("\" between levels), in the order asked, decoded on
// `threads` threads (0: as many as the work and the processors the process may use allow). An archive that cannot be opened or read as one
// is an error; a file that cannot be decoded is not. allFiles, when given, receives the
// full path of every file the archive holds, in stored order.
Result<std::vector<CurrentEntry>> ReadCurrentEntries(const std::filesystem::path& archivePath,
                                                     std::span<const std::string> paths, unsigned threads = 0,
                                                     std::vector<std::string>* allFiles = nullptr);

}  // namespace marrowick::archive
