// A file's data as it lies in an archive, told without decoding it: where it starts
// and how many bytes it takes (FileSize stored bytes, or the chunk-size table and the
// chunks), and whether its chunks hold together. A rewrite carries such data over as
// it is; the checks find what a read would refuse at the cost of one sum over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "archive/read/archive_file.h"
#include "archive/read/file_content.h"
#include "archive/result.h"

namespace marrowick::archive {

struct StoredExtent {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Reads only the chunk-size table (`archive` has its header key set). Fails when the
// file record names an unknown compression or the data does not lie wholly inside the
// archive: then where the file's data ends cannot be told.
Result<StoredExtent> LocateStoredData(const ArchiveFile& archive, const FileRecord& record);

// Checks the data that LocateStoredData found, read with the key layer off: each chunk is at least a header long,
// starts with "SQSH", holds the block size its place in the file asks for, uses a known
// method, fits its payload and carries the checksum of its payload; the file is within
// the read limit. A stored file (Compression 0) has nothing to check.
Status CheckStoredData(std::span<const std::byte> data, const FileRecord& record, std::uint32_t maxFileSize);

// The checks of CheckStoredData for many files of one source archive, made on the bytes
// as they stream past in pieces of any size (as a copy reads them), so that the data is
// read once. A file is checked once all of its bytes have been seen.
class StoredDataChecks {
 public:
  // A file to check: where its data lies and its record; `id` names it in Failures().
  void Expect(std::size_t id, const StoredExtent& extent, const FileRecord& record);

  // Bytes of the source archive, key layer off, that begin at `offset`.
  void See(std::uint64_t offset, std::span<const std::byte> bytes);

  // The files whose check failed, with the cause, in the order they were expected.
  std::vector<std::pair<std::size_t, Error>> Failures() const;

 private:
  struct File {
    std::size_t id = 0;
    StoredExtent extent;
    FileRecord record;
    std::vector<std::byte> partial;  // the start of a file that spans pieces
    bool done = false;
    Status result;
  };
  void Check(File& file, std::span<const std::byte> data);

  std::vector<File> files_;
  bool sorted_ = true;
  std::size_t firstOpen_ = 0;  // files before it, in offset order, are all checked
};

}  // namespace marrowick::archive
