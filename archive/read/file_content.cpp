/*
 * Turns one file record into plain bytes. DecodeFileContent applies the size limit, picks the
 * stored or the chunked route by the compression byte and marks a failure of either route as
 * damage; ReadFileContent wraps it around a vector. Both routes check the layout first, then ask
 * `memory` once for the whole content, then copy or decode into it. Apply is told the archive
 * offset of the first byte it gets, so a piece copied out of the archive must be passed with the
 * offset it came from.
 */
#include "archive/read/file_content.h"

#include <algorithm>
#include <array>
#include <string>

#include "archive/format/byte_order.h"
#include "archive/format/format.h"

namespace marrowick::archive {
namespace {

Status ReadStored(std::span<const std::byte> archive, const KeyLayer& keys, const FileRecord& record,
                  const ContentMemory& memory) {
  // Added in 64 bits: an offset of 0xFFFFFFF0 and a size of 0x20 give 0x100000010, where a 32-bit
  // sum would wrap to 0x10 and pass the check.
  const std::uint64_t end = std::uint64_t{record.dataOffset} + record.fileSize;
  if (end > archive.size()) return Error{"file data runs past the end of the archive"};
  const std::span<std::byte> content = memory(record.fileSize);
  std::copy(archive.begin() + record.dataOffset, archive.begin() + static_cast<std::ptrdiff_t>(end), content.begin());
  // The archive's bytes are read-only, so the key layer comes off the copy.
  keys.Apply(content, record.dataOffset);
  return {};
}

Status ReadChunked(std::span<const std::byte> archive, const KeyLayer& keys, const FileRecord& record,
                   ChunkDecoder& decoder, const ContentMemory& memory) {
  // Rounds up: a file one byte longer than ChunkPlainSize has two chunks. An empty file has none,
  // so both loops are skipped and `memory` is asked for zero bytes.
  const std::uint64_t chunkCount = (std::uint64_t{record.fileSize} + ChunkPlainSize - 1) / ChunkPlainSize;
  const std::uint64_t tableEnd = record.dataOffset + 4 * chunkCount;
  if (tableEnd > archive.size()) return Error{"chunk table runs past the end of the archive"};
  // The table and every chunk header take 23 bytes per chunk, so this bound keeps the
  // table's allocation backed by the archive.
  if (record.dataOffset + chunkCount * (4 + ChunkHeaderSize) > archive.size())
    return Error{"file claims more chunks than the archive holds"};

  std::vector<std::byte> table(archive.begin() + record.dataOffset,
                               archive.begin() + static_cast<std::ptrdiff_t>(tableEnd));
  keys.Apply(table, record.dataOffset);
  auto onDiskSize = [&](std::uint64_t k) { return LoadU32(table.data() + 4 * k); };
  // Each chunk but the last is full; the last holds what is left, which is 1 byte for a file of
  // ChunkPlainSize + 1.
  auto blockSize = [&](std::uint64_t k) -> std::size_t {
    return (k + 1 < chunkCount) ? ChunkPlainSize : record.fileSize - static_cast<std::size_t>(k) * ChunkPlainSize;
  };

  // First check where every chunk lies and what its header claims, so that the
  // content is reserved only for a file whose layout holds together.
  std::uint64_t position = tableEnd;
  for (std::uint64_t k = 0; k < chunkCount; ++k) {
    const std::uint32_t onDisk = onDiskSize(k);
    // This check and the next together prove that a whole header lies at `position`, so both must
    // come before the copy below.
    if (onDisk < ChunkHeaderSize) return Error{"chunk " + std::to_string(k) + " is shorter than its header"};
    if (position + onDisk > archive.size())
      return Error{"chunk " + std::to_string(k) + " runs past the end of the archive"};
    std::array<std::byte, ChunkHeaderSize> header;
    std::copy_n(archive.begin() + static_cast<std::ptrdiff_t>(position), ChunkHeaderSize, header.begin());
    keys.Apply(header, position);
    const ChunkHeader h = ParseChunkHeader(header);
    if (h.marker != ChunkMarker) return Error{"chunk " + std::to_string(k) + " does not start with SQSH"};
    // The second loop cuts the content by blockSize, so a chunk that claims another size would not
    // fit the piece its decoder is given.
    if (h.decompressedSize != blockSize(k))
      return Error{"chunk " + std::to_string(k) + " holds " + std::to_string(h.decompressedSize) + " bytes where " +
                   std::to_string(blockSize(k)) + " are expected"};
    position += onDisk;
  }

  const std::span<std::byte> content = memory(record.fileSize);
  std::vector<std::byte> unkeyed;  // a chunk with the key layer removed, where there is one
  // Goes over the same chunks again with the same table, so the bounds proved above still hold for
  // each subspan.
  position = tableEnd;
  std::size_t filled = 0;
  for (std::uint64_t k = 0; k < chunkCount; ++k) {
    const std::uint32_t onDisk = onDiskSize(k);
    std::span<const std::byte> chunk = archive.subspan(static_cast<std::size_t>(position), onDisk);
    if (keys.active()) {
      unkeyed.assign(chunk.begin(), chunk.end());
      keys.Apply(unkeyed, position);
      chunk = unkeyed;
    }
    if (Status s = decoder.Decode(chunk, content.subspan(filled, blockSize(k))); !s)
      return Error{"chunk " + std::to_string(k) + ": " + s.message()};
    filled += blockSize(k);
    position += onDisk;
  }
  return {};
}

}  // namespace

Status CheckFileSize(const FileRecord& record, std::uint32_t maxFileSize) {
  if (record.fileSize > maxFileSize)
    return Error{"file of " + std::to_string(record.fileSize) + " bytes is larger than the limit of " +
                 std::to_string(maxFileSize)};
  return {};
}

Status DecodeFileContent(std::span<const std::byte> archive, const KeyLayer& keys, const FileRecord& record,
                         std::uint32_t maxFileSize, ChunkDecoder& decoder, const ContentMemory& memory) {
  if (Status size = CheckFileSize(record, maxFileSize); !size) return size;
  // Stands as the result unless a known compression replaces it below.
  Status decoded = Error{"file uses unknown compression " + std::to_string(record.compression)};
  switch (record.compression) {
    case static_cast<std::uint8_t>(Compression::Stored): decoded = ReadStored(archive, keys, record, memory); break;
    case static_cast<std::uint8_t>(Compression::Lz77):
    case static_cast<std::uint8_t>(Compression::Zlib):
      decoded = ReadChunked(archive, keys, record, decoder, memory);
      break;
    default: break;
  }
  // Gives each layout or decoding failure the Damaged kind. The refusal by size returned earlier,
  // so it keeps its own kind.
  if (!decoded) return Error{decoded.message(), ErrorKind::Damaged};
  return {};
}

Result<std::vector<std::byte>> ReadFileContent(std::span<const std::byte> archive, const KeyLayer& keys,
                                               const FileRecord& record, std::uint32_t maxFileSize,
                                               ChunkDecoder& decoder) {
  std::vector<std::byte> content;
  const ContentMemory memory = [&content](std::size_t size) {
    content.resize(size);
    return std::span<std::byte>(content);
  };
  if (Status decoded = DecodeFileContent(archive, keys, record, maxFileSize, decoder, memory); !decoded)
    return decoded.error();
  return content;
}

}  // namespace marrowick::archive
