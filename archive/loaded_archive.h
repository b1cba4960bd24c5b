// An archive file read whole from disk and opened by the reader: the one route by which
// everything that lists or decodes an archive reads it. The store's loads and its
// extraction, the archive operations of archive/hpi.h and marrowick-cli go through it
// (the reader's Find, Children and DecodeFile); only a rewrite reads piece by piece
// instead (archive/archive_file.h), since it copies what it does not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "archive/page_buffer.h"
#include "archive/reader.h"
#include "archive/result.h"

namespace marrowick::archive {

class LoadedArchive {
 public:
  // Reads the file whole and opens it. A failure carries its kind: NotFound,
  // PermissionDenied, Empty, NotArchive, UnsupportedVersion, SavedGame or Damaged where
  // it is one of those.
  static Result<std::unique_ptr<LoadedArchive>> Read(const std::filesystem::path& path);

  LoadedArchive(const LoadedArchive&) = delete;
  LoadedArchive& operator=(const LoadedArchive&) = delete;

  const ArchiveReader& reader() const { return *reader_; }
  std::span<const std::byte> bytes() const { return bytes_.bytes(); }

 private:
  LoadedArchive() = default;

  PageBuffer bytes_;  // the reader looks into these
  std::optional<ArchiveReader> reader_;
};

}  // namespace marrowick::archive
