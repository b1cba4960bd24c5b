// Reading an archive through the archive library's reader, with each failure turned
// into a CommandFailure whose text names the archive and the cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/reader.h"

namespace marrowick::cli {

struct ArchiveEntry {
  std::uint32_t Index = 0;  // the reader's entry index
  std::string Path;         // full path inside the archive, "\" between levels
  bool IsDirectory = false;
  std::uint32_t Size = 0;   // plain size of a file; 0 for a directory
};

class ReadableArchive {
 public:
  // Reads and opens the archive; throws CommandFailure when it is missing, unreadable
  // or not an archive.
  explicit ReadableArchive(const std::string& path);
  ReadableArchive(const ReadableArchive&) = delete;
  ReadableArchive& operator=(const ReadableArchive&) = delete;

  const std::string& Path() const { return path_; }

  // Every entry in the archive's order; a directory comes before what it holds.
  std::vector<ArchiveEntry> AllEntries() const;

  // The entries of one directory (not those of its subdirectories), with full paths;
  // none when the archive has no such directory. The lookup ignores letter case.
  std::vector<ArchiveEntry> DirectoryEntries(const std::string& directory) const;

  // The entry at path (letter case ignored, "/" read as "\"), if there is one.
  std::optional<ArchiveEntry> Find(const std::string& path) const;

  // The plain content of a file entry; throws CommandFailure for a damaged entry.
  std::string Read(const ArchiveEntry& entry) const;

 private:
  ArchiveEntry EntryAt(std::uint32_t index) const;

  std::string path_;
  std::vector<std::byte> bytes_;  // the reader looks into these
  std::optional<archive::ArchiveReader> reader_;
};

}  // namespace marrowick::cli
