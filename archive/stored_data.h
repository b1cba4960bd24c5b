// A file's data as it lies in an archive, told without decoding it: where it starts
// and how many bytes it takes (FileSize stored bytes, or the chunk-size table and the
// chunks), and whether its chunks hold together. A rewrite carries such data over as
// it is; the checks find what a read would refuse at the cost of one sum over it.
#pragma once

#include <cstdint>
#include <span>

#include "archive/file_content.h"
#include "archive/result.h"

namespace marrowick::archive {

struct StoredExtent {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// `archive` holds the archive's bytes with the file-level key layer removed. Fails when
// the file record names an unknown compression or the data does not lie wholly inside
// the archive: then where the file's data ends cannot be told.
Result<StoredExtent> LocateStoredData(std::span<const std::byte> archive, const FileRecord& record);

// Checks the data that LocateStoredData found: each chunk is at least a header long,
// starts with "SQSH", holds the block size its place in the file asks for, uses a known
// method, fits its payload and carries the checksum of its payload; the file is within
// the read limit. A stored file (Compression 0) has nothing to check.
Status CheckStoredData(std::span<const std::byte> data, const FileRecord& record, std::uint32_t maxFileSize);

}  // namespace marrowick::archive
