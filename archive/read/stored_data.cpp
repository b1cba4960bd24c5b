/*
 * Finds how far a file's stored data reaches and checks its chunks without decoding them.
 * LocateStoredData bounds the extent against the archive, and CheckStoredData relies on those
 * bounds when it indexes the bytes. StoredDataChecks applies the same check to a stream: Expect
 * registers extents, See matches each piece against them, and Check records a result once a file's
 * bytes are complete. Register the files before the first See, pass the pieces in rising offset
 * order, and ask for Failures at the end.
 */
#include "archive/read/stored_data.h"

#include <algorithm>
#include <string>

#include "archive/format/byte_order.h"
#include "archive/format/chunk.h"
#include "archive/format/format.h"

namespace marrowick::archive {
namespace {

// Rounds up, so one byte more than two full chunks gives 3, and an empty file gives 0. Widening to
// 64 bits keeps the addition from wrapping for sizes near the 32-bit limit.
std::uint64_t ChunkCount(std::uint32_t fileSize) {
  return (std::uint64_t{fileSize} + ChunkPlainSize - 1) / ChunkPlainSize;
}

std::string Chunk(std::uint64_t k) { return "chunk " + std::to_string(k); }

}  // namespace

Result<StoredExtent> LocateStoredData(const ArchiveFile& archive, const FileRecord& record) {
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
      // Starts just past the table, which holds four bytes per chunk. Checking this before the
      // read keeps the table's allocation within the archive's size.
      std::uint64_t end = begin + 4 * count;
      if (end > archive.size()) return Error{"chunk table runs past the end of the archive", ErrorKind::Damaged};
      Result<std::vector<std::byte>> table = archive.Read(begin, 4 * count);
      if (!table) return table.error();
      // With begin 1000 and chunks of 50, 60 and 70 bytes, end goes from 1012 to 1192 and the
      // extent is 192 bytes from 1000.
      for (std::uint64_t k = 0; k < count; ++k) end += LoadU32(table->data() + 4 * k);
      if (end > archive.size()) return Error{"file data runs past the end of the archive", ErrorKind::Damaged};
      return StoredExtent{begin, end - begin};
    }
    default: return Error{"file uses unknown compression " + std::to_string(record.compression), ErrorKind::Damaged};
  }
}

// Data must be exactly the extent located for this same record: the table and chunk positions are
// used without comparing them to data.size().
Status CheckStoredData(std::span<const std::byte> data, const FileRecord& record, std::uint32_t maxFileSize) {
  if (Status size = CheckFileSize(record, maxFileSize); !size) return size;
  if (record.compression == static_cast<std::uint8_t>(Compression::Stored)) return {};
  const std::uint64_t count = ChunkCount(record.fileSize);
  std::uint64_t position = 4 * count;
  for (std::uint64_t k = 0; k < count; ++k) {
    const std::uint32_t onDisk = LoadU32(data.data() + 4 * k);
    if (onDisk < ChunkHeaderSize) return Error{Chunk(k) + " is shorter than its header", ErrorKind::Damaged};
    const std::span<const std::byte> chunk = data.subspan(position, onDisk);
    const ChunkHeader h = ParseChunkHeader(chunk.first<ChunkHeaderSize>());
    // Every chunk but the last must be full; the last holds the rest. A file ten bytes longer than
    // two full chunks expects 10 in chunk 2, while an exact multiple expects a full last chunk.
    const std::uint64_t expected =
        k + 1 < count ? ChunkPlainSize : record.fileSize - static_cast<std::uint64_t>(k) * ChunkPlainSize;
    if (h.marker != ChunkMarker) return Error{Chunk(k) + " does not start with SQSH", ErrorKind::Damaged};
    if (h.decompressedSize != expected)
      return Error{Chunk(k) + " holds " + std::to_string(h.decompressedSize) + " bytes where " +
                       std::to_string(expected) + " are expected",
                   ErrorKind::Damaged};
    // A chunk's method is judged on its own and need not equal the record's compression; Stored is
    // accepted too.
    if (h.method > static_cast<std::uint8_t>(Compression::Zlib))
      return Error{Chunk(k) + " uses unknown method " + std::to_string(h.method), ErrorKind::Damaged};
    // The subtraction cannot wrap, as onDisk was found to cover the header. A payload shorter than
    // its room passes, and the checksum leaves out the spare bytes.
    if (h.compressedSize > onDisk - ChunkHeaderSize)
      return Error{Chunk(k) + ": chunk payload runs past its chunk", ErrorKind::Damaged};
    if (ChunkChecksum(chunk.subspan(ChunkHeaderSize, h.compressedSize)) != h.checksum)
      return Error{Chunk(k) + ": chunk checksum does not match", ErrorKind::Damaged};
    position += onDisk;
  }
  return {};
}

// Notes when offsets arrive out of order so that See sorts before its first use. Call it before
// streaming begins: firstOpen_ is a position in the sorted list, and a file sorted in ahead of it
// would be skipped.
void StoredDataChecks::Expect(std::size_t id, const StoredExtent& extent, const FileRecord& record) {
  File file;
  file.id = id;
  file.extent = extent;
  file.record = record;
  if (!files_.empty() && files_.back().extent.offset > extent.offset) sorted_ = false;
  files_.push_back(std::move(file));
  // A file without data has nothing to stream past.
  if (extent.size == 0) Check(files_.back(), {});
}

void StoredDataChecks::Check(File& file, std::span<const std::byte> data) {
  file.result = CheckStoredData(data, file.record, MaxFileSize);
  file.done = true;
  // Swapping with an empty vector gives up the capacity, which clear() would keep, so finished
  // files don't hold memory during a long stream.
  std::vector<std::byte>().swap(file.partial);
}

void StoredDataChecks::See(std::uint64_t offset, std::span<const std::byte> bytes) {
  if (!sorted_) {
    std::stable_sort(files_.begin(), files_.end(),
                     [](const File& a, const File& b) { return a.extent.offset < b.extent.offset; });
    sorted_ = true;
  }
  const std::uint64_t end = offset + bytes.size();
  while (firstOpen_ < files_.size() && files_[firstOpen_].done) ++firstOpen_;
  // Offset order lets the loop stop at the first file that begins at or after the end of this
  // piece.
  for (std::size_t i = firstOpen_; i < files_.size() && files_[i].extent.offset < end; ++i) {
    File& file = files_[i];
    const std::uint64_t fileEnd = file.extent.offset + file.extent.size;
    // Finished files can still lie after firstOpen_, for instance when a longer file before them
    // is incomplete.
    if (file.done || fileEnd <= offset) continue;
    // A file wholly inside the piece is checked in place, without a copy.
    if (file.partial.empty() && file.extent.offset >= offset && fileEnd <= end) {
      Check(file, bytes.subspan(static_cast<std::size_t>(file.extent.offset - offset),
                                static_cast<std::size_t>(file.extent.size)));
      continue;
    }
    // The file spans pieces: its bytes are gathered until the last one has passed.
    const std::uint64_t next = file.extent.offset + file.partial.size();
    // A repeated piece or one after a gap adds nothing; the file stays open until the piece
    // holding its next byte comes.
    if (next < offset || next >= end) continue;  // not the piece that continues it
    // For a file at 100 of size 50 and pieces 64 to 128 and 128 to 192, the first adds 28 bytes
    // and the second 22, which completes it.
    const std::uint64_t stop = std::min(fileEnd, end);
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(next - offset);
    file.partial.insert(file.partial.end(), from, from + static_cast<std::ptrdiff_t>(stop - next));
    if (file.partial.size() == file.extent.size) {
      // Moved to a local so that the span Check reads doesn't point into the buffer it empties.
      const std::vector<std::byte> data = std::move(file.partial);
      Check(file, data);
    }
  }
}

// Files whose bytes never fully passed are not listed, so absence means passed or unfinished.
// Sorting by id undoes the offset order of files_; it matches the order of Expect when ids were
// given in rising order.
std::vector<std::pair<std::size_t, Error>> StoredDataChecks::Failures() const {
  std::vector<std::pair<std::size_t, Error>> failures;
  for (const File& file : files_)
    if (file.done && !file.result) failures.emplace_back(file.id, file.result.error());
  std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return failures;
}

}  // namespace marrowick::archive
