/*
 * Gets the plain bytes of one file out of an archive held in memory. ReadFileContent refuses a
 * file over the caller's limit, then hands the record to one of two readers by its compression:
 * stored data is a single run of bytes, compressed data a table of chunk sizes followed by the
 * chunks. The archive bytes are not written to: each piece is copied first, and the key layer is
 * taken off the copy with the piece's absolute offset in the archive, since the transform depends
 * on position.
 */
#include "archive/file_content.h"

#include <algorithm>
#include <array>
#include <string>

#include "archive/byte_order.h"
#include "archive/format.h"

namespace marrowick::archive {
namespace {

Result<std::vector<std::byte>> ReadStored(std::span<const std::byte> archive, const KeyLayer& keys,
                                          const FileRecord& record) {
  // Added in 64 bits, so that a large offset and size cannot wrap round and pass the check:
  // 0xFFFFFFF0 + 0x20 gives 0x100000010, not 0x10.
  const std::uint64_t end = std::uint64_t{record.dataOffset} + record.fileSize;
  if (end > archive.size()) return Error{"file data runs past the end of the archive"};
  std::vector<std::byte> content(archive.begin() + record.dataOffset, archive.begin() + static_cast<std::ptrdiff_t>(end));
  keys.Apply(content, record.dataOffset);
  return content;
}

Result<std::vector<std::byte>> ReadChunked(std::span<const std::byte> archive, const KeyLayer& keys,
                                           const FileRecord& record, ChunkDecoder& decoder) {
  // Rounds up: 65537 bytes need (65537 + 65535) / 65536 = 2 chunks. An empty file has 0, so both
  // loops are skipped and the result is empty.
  const std::uint64_t chunkCount = (std::uint64_t{record.fileSize} + ChunkPlainSize - 1) / ChunkPlainSize;
  const std::uint64_t tableEnd = record.dataOffset + 4 * chunkCount;
  if (tableEnd > archive.size()) return Error{"chunk table runs past the end of the archive"};
  // The table and every chunk header take 23 bytes per chunk, so this bound keeps the
  // table's allocation backed by the archive.
  if (record.dataOffset + chunkCount * (4 + ChunkHeaderSize) > archive.size())
    return Error{"file claims more chunks than the archive holds"};

  std::vector<std::byte> table(archive.begin() + record.dataOffset, archive.begin() + static_cast<std::ptrdiff_t>(tableEnd));
  keys.Apply(table, record.dataOffset);
  auto onDiskSize = [&](std::uint64_t k) { return LoadU32(table.data() + 4 * k); };
  // Each block is full but the last, which takes what is left: for 65537 bytes, 65536 and then 1.
  auto blockSize = [&](std::uint64_t k) -> std::size_t {
    return (k + 1 < chunkCount) ? ChunkPlainSize : record.fileSize - static_cast<std::size_t>(k) * ChunkPlainSize;
  };

  // First check where every chunk lies and what its header claims, so that the
  // content is reserved only for a file whose layout holds together.
  std::uint64_t position = tableEnd;
  for (std::uint64_t k = 0; k < chunkCount; ++k) {
    const std::uint32_t onDisk = onDiskSize(k);
    // Together with the next check, this keeps the header copy below inside the archive.
    if (onDisk < ChunkHeaderSize) return Error{"chunk " + std::to_string(k) + " is shorter than its header"};
    if (position + onDisk > archive.size())
      return Error{"chunk " + std::to_string(k) + " runs past the end of the archive"};
    std::array<std::byte, ChunkHeaderSize> header;
    std::copy_n(archive.begin() + static_cast<std::ptrdiff_t>(position), ChunkHeaderSize, header.begin());
    keys.Apply(header, position);
    const ChunkHeader h = ParseChunkHeader(header);
    if (h.marker != ChunkMarker) return Error{"chunk " + std::to_string(k) + " does not start with SQSH"};
    if (h.decompressedSize != blockSize(k))
      return Error{"chunk " + std::to_string(k) + " holds " + std::to_string(h.decompressedSize) + " bytes where " +
                   std::to_string(blockSize(k)) + " are expected"};
    position += onDisk;
  }

  // Reserving only claims address space; pages are filled chunk by chunk as they decode.
  std::vector<std::byte> content;
  content.reserve(record.fileSize);
  std::vector<std::byte> chunk;
  position = tableEnd;
  for (std::uint64_t k = 0; k < chunkCount; ++k) {
    const std::uint32_t onDisk = onDiskSize(k);
    chunk.assign(archive.begin() + static_cast<std::ptrdiff_t>(position),
                 archive.begin() + static_cast<std::ptrdiff_t>(position + onDisk));
    keys.Apply(chunk, position);
    const std::size_t filled = content.size();
    // Stays within the reserved capacity, as the block sizes add up to fileSize; the decoder gets
    // exactly this block's room and refuses a chunk of another size.
    content.resize(filled + blockSize(k));
    if (Status s = decoder.Decode(chunk, std::span<std::byte>(content).subspan(filled)); !s)
      return Error{"chunk " + std::to_string(k) + ": " + s.message()};
    position += onDisk;
  }
  return content;
}

}  // namespace

Result<std::vector<std::byte>> ReadFileContent(std::span<const std::byte> archive, const KeyLayer& keys,
                                               const FileRecord& record, std::uint32_t maxFileSize,
                                               ChunkDecoder& decoder) {
  if (record.fileSize > maxFileSize)
    return Error{"file of " + std::to_string(record.fileSize) + " bytes is larger than the limit of " +
                 std::to_string(maxFileSize)};
  Result<std::vector<std::byte>> content = Error{"file uses unknown compression " + std::to_string(record.compression)};
  switch (record.compression) {
    case static_cast<std::uint8_t>(Compression::Stored):
      content = ReadStored(archive, keys, record);
      break;
    // Both take the same path: the record only tells that the data is chunked, and the decoder
    // goes by the method in each chunk's header.
    case static_cast<std::uint8_t>(Compression::Lz77):
    case static_cast<std::uint8_t>(Compression::Zlib):
      content = ReadChunked(archive, keys, record, decoder);
      break;
    default:
      break;
  }
  // Marks failures of both readers and an unknown compression as damage; the refusal by size has
  // returned before this.
  if (!content) return Error{content.message(), ErrorKind::Damaged};
  return content;
}

}  // namespace marrowick::archive
