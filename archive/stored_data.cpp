/*
 * Finds a file's stored extent in an archive held in memory and checks its chunks without decoding
 * them. LocateStoredData comes first: it proves that the table and the chunks lie inside the
 * archive. CheckStoredData then takes just those bytes with the same record and walks the chunks
 * by the table's sizes, stopping at the first mismatch.
 */
#include "archive/stored_data.h"

#include <string>

#include "archive/byte_order.h"
#include "archive/chunk.h"
#include "archive/format.h"

namespace marrowick::archive {
namespace {

// Rounds up in 64-bit arithmetic: a size of one full chunk gives 1, one byte more gives 2, and
// zero gives 0, hence no table.
std::uint64_t ChunkCount(std::uint32_t fileSize) {
  return (std::uint64_t{fileSize} + ChunkPlainSize - 1) / ChunkPlainSize;
}

std::string Chunk(std::uint64_t k) { return "chunk " + std::to_string(k); }

}  // namespace

Result<StoredExtent> LocateStoredData(std::span<const std::byte> archive, const FileRecord& record) {
  const std::uint64_t begin = record.dataOffset;
  switch (record.compression) {
    case static_cast<std::uint8_t>(Compression::Stored): {
      if (begin + record.fileSize > archive.size())
        return Error{"file data runs past the end of the archive", ErrorKind::Damaged};
      return StoredExtent{begin, record.fileSize};
    }
    case static_cast<std::uint8_t>(Compression::Lz77):
    case static_cast<std::uint8_t>(Compression::Zlib): {
      const std::uint64_t count = ChunkCount(record.fileSize);
      std::uint64_t end = begin + 4 * count;
      // Must come before the loop, which reads the table straight from the archive's memory.
      if (end > archive.size()) return Error{"chunk table runs past the end of the archive", ErrorKind::Damaged};
      // The sum is kept in 64 bits, so large chunk sizes can't wrap it back below the archive's
      // size. For begin 200 and two chunks of 40 and 30 bytes, end runs 208, 248, 278, an extent
      // of 78.
      for (std::uint64_t k = 0; k < count; ++k) end += LoadU32(archive.data() + begin + 4 * k);
      if (end > archive.size()) return Error{"file data runs past the end of the archive", ErrorKind::Damaged};
      return StoredExtent{begin, end - begin};
    }
    default:
      return Error{"file uses unknown compression " + std::to_string(record.compression), ErrorKind::Damaged};
  }
}

Status CheckStoredData(std::span<const std::byte> data, const FileRecord& record, std::uint32_t maxFileSize) {
  // Exceeding the limit leaves the error's kind at Other, unlike the chunk failures below, which
  // report Damaged.
  if (record.fileSize > maxFileSize)
    return Error{"file of " + std::to_string(record.fileSize) + " bytes is larger than the limit of " +
                 std::to_string(maxFileSize)};
  if (record.compression == static_cast<std::uint8_t>(Compression::Stored)) return {};
  const std::uint64_t count = ChunkCount(record.fileSize);
  // Positions count from the start of data, where the table comes first; chunk 0 of three begins
  // at 12.
  std::uint64_t position = 4 * count;
  for (std::uint64_t k = 0; k < count; ++k) {
    const std::uint32_t onDisk = LoadU32(data.data() + 4 * k);
    if (onDisk < ChunkHeaderSize) return Error{Chunk(k) + " is shorter than its header", ErrorKind::Damaged};
    const std::span<const std::byte> chunk = data.subspan(position, onDisk);
    const ChunkHeader h = ParseChunkHeader(chunk.first<ChunkHeaderSize>());
    // Only the last chunk may be short: it holds what the full chunks before it leave of fileSize.
    const std::uint64_t expected =
        k + 1 < count ? ChunkPlainSize : record.fileSize - static_cast<std::uint64_t>(k) * ChunkPlainSize;
    if (h.marker != ChunkMarker) return Error{Chunk(k) + " does not start with SQSH", ErrorKind::Damaged};
    if (h.decompressedSize != expected)
      return Error{Chunk(k) + " holds " + std::to_string(h.decompressedSize) + " bytes where " +
                       std::to_string(expected) + " are expected",
                   ErrorKind::Damaged};
    if (h.method > static_cast<std::uint8_t>(Compression::Zlib))
      return Error{Chunk(k) + " uses unknown method " + std::to_string(h.method), ErrorKind::Damaged};
    // Needs the header-length check above, without which the unsigned subtraction could wrap and
    // let an oversized payload through.
    if (h.compressedSize > onDisk - ChunkHeaderSize)
      return Error{Chunk(k) + ": chunk payload runs past its chunk", ErrorKind::Damaged};
    if (ChunkChecksum(chunk.subspan(ChunkHeaderSize, h.compressedSize)) != h.checksum)
      return Error{Chunk(k) + ": chunk checksum does not match", ErrorKind::Damaged};
    // Advances by the table's size, not the payload's, so spare bytes after a payload are stepped
    // over.
    position += onDisk;
  }
  return {};
}

}  // namespace marrowick::archive
