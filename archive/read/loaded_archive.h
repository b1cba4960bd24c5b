// An archive file on disk opened by the reader: the one route by which everything that
// lists or decodes an archive reads it. The store's loads and its extraction, the
// archive operations of archive/hpi.h and marrowick-cli go through it (the reader's
// Find, Children and DecodeFile); only a rewrite reads piece by piece on its own
// (archive/read/archive_file.h), since it copies what it does not change.
//
// Opening reads the header and the directory; a file's data is read when the file is
// decoded, through a window that serves the small files of a folder, read in the order
// they lie, with a few reads of the archive (archive/read/archive_source.h). So listing the
// definitions of a mod takes the memory and time of the definitions, not of the
// models, textures and sounds beside them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "archive/read/archive_source.h"
#include "archive/read/reader.h"
#include "archive/result.h"

namespace marrowick::archive {

class LoadedArchive {
 public:
  // Opens the file and reads its header and directory. A failure carries its kind:
  // NotFound, PermissionDenied, Empty, NotArchive, UnsupportedVersion, SavedGame or
  // Damaged where it is one of those.
  static Result<std::unique_ptr<LoadedArchive>> Read(const std::filesystem::path& path);

  LoadedArchive(const LoadedArchive&) = delete;
  LoadedArchive& operator=(const LoadedArchive&) = delete;

  const ArchiveReader& reader() const { return *reader_; }

 private:
  LoadedArchive() = default;

  std::unique_ptr<FileSource> source_;  // the reader reads through it
  std::optional<ArchiveReader> reader_;
};

}  // namespace marrowick::archive
