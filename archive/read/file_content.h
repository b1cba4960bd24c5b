// Decodes one file's plain content from the archive bytes: stored data, or the
// chunk-size table and its chunks. Every offset and size is checked against the
// archive before it is used, and the content grows chunk by chunk, so that nothing
// is allocated that the archive cannot back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "archive/format/chunk.h"
#include "archive/format/key_layer.h"
#include "archive/result.h"

namespace marrowick::archive {

struct FileRecord {
  std::uint32_t dataOffset = 0;
  std::uint32_t fileSize = 0;
  std::uint8_t compression = 0;
};

// Gives the memory that a file's content is decoded into, exactly `size` bytes: asked
// once, after the file's layout has been checked against the archive. The memory need
// not be initialised; every byte of it is written.
using ContentMemory = std::function<std::span<std::byte>(std::size_t size)>;

// Refuses a file whose plain content is larger than maxFileSize, before anything is read
// or allocated for it.
Status CheckFileSize(const FileRecord& record, std::uint32_t maxFileSize);

// `archive` is the whole archive as stored; `maxFileSize` refuses larger claims before
// anything is allocated. `decoder` carries zlib state between calls. Chunks are decoded
// from the archive's own bytes where no key layer is on, without a copy.
Status DecodeFileContent(std::span<const std::byte> archive, const KeyLayer& keys, const FileRecord& record,
                         std::uint32_t maxFileSize, ChunkDecoder& decoder, const ContentMemory& memory);

// The same, into a vector of its own.
Result<std::vector<std::byte>> ReadFileContent(std::span<const std::byte> archive, const KeyLayer& keys,
                                               const FileRecord& record, std::uint32_t maxFileSize,
                                               ChunkDecoder& decoder);

}  // namespace marrowick::archive
