// Test helper: writes an archive from in-memory entries and reads every entry back,
// both through the twelve archive operations only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "archive/hpi.h"

namespace marrowick::fixtures {

// One entry of an archive: a directory when IsDir is set, else a file with Bytes.
struct ArchiveEntry {
  std::string Path;  // "\" between levels
  std::string Bytes;
  bool IsDir = false;

  bool operator==(const ArchiveEntry&) const = default;
};

inline ArchiveEntry Directory(std::string path) { return {std::move(path), {}, true}; }
inline ArchiveEntry File(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), false};
}

// Writes entries, in order, to a new archive at path (stored chunks keep it quick).
inline void WriteArchive(const std::string& path, const std::vector<ArchiveEntry>& entries) {
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  if (pack == 0) throw std::runtime_error("HPICreate failed for " + path);
  for (const ArchiveEntry& entry : entries) {
    const std::int32_t done =
        entry.IsDir ? hpi::HPICreateDirectory(pack, entry.Path.c_str())
                    : hpi::HPIAddFileFromMemory(pack, entry.Path.c_str(), entry.Bytes.data(),
                                                static_cast<std::int32_t>(entry.Bytes.size()));
    if (done == 0) throw std::runtime_error("cannot add " + entry.Path);
  }
  if (hpi::HPIPackArchive(pack, hpi::CompressLz77) == 0)
    throw std::runtime_error("HPIPackArchive failed for " + path);
}

// Every entry of the archive at path, in the library's order.
inline std::vector<ArchiveEntry> ReadArchive(const std::string& path) {
  std::vector<ArchiveEntry> entries;
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  if (archive == 0) throw std::runtime_error("HPIOpen failed for " + path);
  std::vector<char> name(hpi::NameBufferSize);
  std::int32_t kind = 0;
  std::int32_t size = 0;
  for (std::int32_t cursor = hpi::HPIGetFiles(archive, 0, name.data(), &kind, &size);
       cursor != 0; cursor = hpi::HPIGetFiles(archive, cursor, name.data(), &kind, &size)) {
    ArchiveEntry entry{name.data(), {}, kind != hpi::KindFile};
    if (!entry.IsDir) {
      const std::uint32_t file = hpi::HPIOpenFile(archive, entry.Path.c_str());
      if (file == 0) throw std::runtime_error("HPIOpenFile failed for " + entry.Path);
      entry.Bytes.resize(static_cast<std::size_t>(size));
      if (size > 0) hpi::HPIGet(entry.Bytes.data(), file, 0, size);
      hpi::HPICloseFile(file);
    }
    entries.push_back(std::move(entry));
  }
  hpi::HPIClose(archive);
  return entries;
}

}  // namespace marrowick::fixtures
