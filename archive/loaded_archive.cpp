/*
 * Reads an archive into a page buffer and opens a reader over it, the two living together in one
 * heap object.
 */
#include "archive/loaded_archive.h"

#include "archive/atomic_file.h"
#include "archive/format.h"

namespace marrowick::archive {

Result<std::unique_ptr<LoadedArchive>> LoadedArchive::Read(const std::filesystem::path& path) {
  std::unique_ptr<LoadedArchive> loaded(new LoadedArchive());
  Result<std::size_t> filled = ReadWholeFileInto(path, MaxArchiveFileSize, [&loaded](std::size_t size) {
    loaded->bytes_ = PageBuffer(size);
    return loaded->bytes_.bytes();
  });
  if (!filled) return filled.error();
  // Must come before Open: the reader keeps a span of this content, which has to match the bytes
  // read.
  loaded->bytes_.Resize(*filled);
  Result<ArchiveReader> reader = ArchiveReader::Open(loaded->bytes_.bytes());
  if (!reader) return reader.error();
  loaded->reader_.emplace(std::move(reader).value());
  return loaded;
}

}  // namespace marrowick::archive
