/*
 * Opens the file as a source, then lets ArchiveReader read the header and directory through it.
 * The source is stored in the heap object first, because the reader keeps a pointer to it.
 */
#include "archive/read/loaded_archive.h"

#include "archive/format/format.h"

namespace marrowick::archive {

Result<std::unique_ptr<LoadedArchive>> LoadedArchive::Read(const std::filesystem::path& path) {
  std::unique_ptr<LoadedArchive> loaded(new LoadedArchive());
  Result<std::unique_ptr<FileSource>> source = FileSource::Open(path, MaxArchiveFileSize);
  if (!source) return source.error();
  loaded->source_ = std::move(source).value();
  Result<ArchiveReader> reader = ArchiveReader::Open(*loaded->source_);
  if (!reader) return reader.error();
  loaded->reader_.emplace(std::move(reader).value());
  return loaded;
}

}  // namespace marrowick::archive
