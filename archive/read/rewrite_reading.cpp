/*
 * Reads the front of an archive in two steps, lets ArchiveReader walk it, and decodes single files
 * from their stored bytes. OpenArchiveHead gives the file its header key only after the reader has
 * parsed the header. StoredContent and StoredContentHash need a file in that state, because they
 * locate and read data with the key layer off. The remaining functions choose a compression from a
 * record or from the reader's entries and read nothing from disk.
 */
#include "archive/read/rewrite_reading.h"

#include <algorithm>
#include <span>

#include "archive/format/byte_order.h"
#include "archive/format/key_layer.h"
#include "archive/read/stored_data.h"

namespace marrowick::archive {

Result<std::vector<std::byte>> ReadArchiveHead(const ArchiveFile& file) {
  std::byte header[HeaderSize] = {};
  const std::uint64_t headerBytes = std::min<std::uint64_t>(file.size(), HeaderSize);
  if (Status read = file.Read(0, std::span<std::byte>(header, static_cast<std::size_t>(headerBytes))); !read)
    return read.error();
  // Zero stands for a header cut short, so the clamp below falls back to the bytes that exist. A
  // 12-byte file gives clamp(0, 12, 12) = 12; a directory end of 5000 in a 3000-byte file gives
  // 3000.
  const std::uint64_t directoryEnd = headerBytes == HeaderSize ? LoadU32(header + 8) : 0;
  return file.Read(0, std::clamp<std::uint64_t>(directoryEnd, headerBytes, file.size()));
}

Result<std::unique_ptr<ArchiveHead>> OpenArchiveHead(const std::filesystem::path& archivePath) {
  Result<ArchiveFile> opened = ArchiveFile::Open(archivePath, MaxArchiveFileSize);
  if (!opened) return opened.error();
  Result<std::vector<std::byte>> bytes = ReadArchiveHead(*opened);
  if (!bytes) return bytes.error();
  // The bytes reach their final place on the heap before the reader opens on them, since it keeps
  // a view and no copy of its own.
  auto head = std::make_unique<ArchiveHead>(ArchiveHead{std::move(*opened), std::move(*bytes), std::nullopt});
  Result<ArchiveReader> parsed = ArchiveReader::Open(head->bytes);
  if (!parsed) return parsed.error();
  head->reader.emplace(std::move(*parsed));
  head->file.SetHeaderKey(head->reader->headerKey());
  return head;
}

Result<std::vector<std::byte>> StoredContent(const ArchiveFile& file, const FileRecord& record, ChunkDecoder& decoder) {
  const Result<StoredExtent> extent = LocateStoredData(file, record);
  if (!extent) return extent.error();
  Result<std::vector<std::byte>> stored = file.Read(extent->offset, extent->size);
  if (!stored) return stored.error();
  // The caller's offset counts from the start of the archive, but the buffer holds only this
  // extent: data at 9000 of size 500 sits at 0 to 500 here.
  FileRecord here = record;
  here.dataOffset = 0;  // the stored data on its own, as if it began the archive
  return ReadFileContent(*stored, KeyLayer(0), here, MaxFileSize, decoder);
}

Result<ContentHash> StoredContentHash(const ArchiveFile& file, const FileRecord& record, ChunkDecoder& decoder) {
  const Result<std::vector<std::byte>> plain = StoredContent(file, record, decoder);
  if (!plain) return plain.error();
  return ContentHashOf(*plain);
}

Compression RecompressionOf(const FileRecord& record) {
  // Relies on Zlib being the highest known value. A file held as Stored stays Stored.
  if (record.compression <= static_cast<std::uint8_t>(Compression::Zlib))
    return static_cast<Compression>(record.compression);
  return Compression::Lz77;
}

Compression AddedFileCompression(const ArchiveReader& reader) {
  for (const DirectoryEntry& entry : reader.entries()) {
    if (entry.isDirectory) continue;
    // Stored files and unknown methods are passed over, so entries of Stored, Zlib, Lz77 in that
    // order give Zlib.
    if (entry.file.compression == static_cast<std::uint8_t>(Compression::Lz77) ||
        entry.file.compression == static_cast<std::uint8_t>(Compression::Zlib))
      return static_cast<Compression>(entry.file.compression);
  }
  return Compression::Lz77;
}

}  // namespace marrowick::archive
