// libFuzzer target: opens an archive from the input bytes and reads every entry, as
// a load does (full path, lookup by that path, content), both from the bytes in memory
// and through a source that copies out what is asked for, as a file on disk is read:
// the two must open alike and read the same. Then feeds the same bytes to the LZ77
// decoder directly, since chunk checksums keep most mutations away from it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/format/lz77.h"
#include "archive/read/archive_source.h"
#include "archive/read/reader.h"

using namespace marrowick::archive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data), size);

  Result<ArchiveReader> reader = ArchiveReader::Open(input);
  const MemorySource source(input);
  Result<ArchiveReader> throughSource = ArchiveReader::Open(source);
  if (reader.ok() != throughSource.ok()) __builtin_trap();
  if (reader) {
    ChunkDecoder decoder;
    for (std::uint32_t i = 0; i < reader->entries().size(); ++i) {
      const DirectoryEntry& entry = reader->entry(i);
      const std::string path = reader->FullPath(i);
      (void)reader->Find(path, entry.isDirectory ? EntryKind::Directory : EntryKind::File);
      if (entry.isDirectory) {
        (void)reader->Children(i);
        continue;
      }
      Result<std::vector<std::byte>> content = reader->ReadFile(i, decoder);
      if (content && content->size() != entry.file.fileSize) __builtin_trap();
      Result<std::vector<std::byte>> read = throughSource->ReadFile(i, decoder);
      if (read.ok() != content.ok() || (read && *read != *content)) __builtin_trap();
      if (throughSource->CheckFile(i).ok() != reader->CheckFile(i).ok()) __builtin_trap();
    }
  }

  std::vector<std::byte> out(size > 0 ? (static_cast<std::size_t>(data[0]) << 8 | (size > 1 ? data[1] : 0)) : 0);
  (void)Lz77Decode(input, out);
  return 0;
}
