// Reading an archive through the archive library's one reading path (LoadedArchive),
// with each failure turned into a CommandFailure whose text names the archive and the
// cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/read/loaded_archive.h"

namespace marrowick::cli {

// An entry of an archive as the commands show it.
struct ListedEntry {
  std::uint32_t Index = 0;  // the reader's entry index
  std::string Path;         // full path inside the archive, "\" between levels
  bool IsDirectory = false;
  std::uint32_t Size = 0;  // plain size of a file; 0 for a directory
};

class ReadableArchive {
 public:
  // Reads and opens the archive; throws CommandFailure with the words of the window's
  // message ("Could not open P: the file is empty") when it cannot.
  explicit ReadableArchive(const std::string& path);
  ReadableArchive(const ReadableArchive&) = delete;
  ReadableArchive& operator=(const ReadableArchive&) = delete;

  const std::string& Path() const { return path_; }
  const archive::ArchiveReader& Reader() const { return loaded_->reader(); }

  // Every entry in the archive's order; a directory comes before what it holds.
  std::vector<ListedEntry> AllEntries() const;

  // The entry at path (letter case ignored, "/" read as "\"; of several that differ only
  // in letter case, the one spelled so), if there is one.
  std::optional<ListedEntry> Find(const std::string& path) const;

  // The plain content of a file entry; throws CommandFailure for a damaged entry.
  std::string Read(const ListedEntry& entry) const;

 private:
  ListedEntry EntryAt(std::uint32_t index) const;

  std::string path_;
  std::unique_ptr<archive::LoadedArchive> loaded_;
};

}  // namespace marrowick::cli
