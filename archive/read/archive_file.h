// An archive file on disk, read piece by piece at the offsets asked for, with the
// file-level key layer taken off what is read once the archive's header key is set. A
// rewrite reads the directory and the chunk-size tables this way and copies the rest of
// the file without holding it in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "archive/format/key_layer.h"
#include "archive/result.h"
#include "archive/system/file_descriptor.h"

namespace marrowick::archive {

class FileSink;

// Sees data as it is copied: the bytes, key layer off, and the offset in their source
// file where they begin.
using DataInspector = std::function<void(std::uint64_t offset, std::span<const std::byte> bytes)>;

class ArchiveFile {
 public:
  // Opens a regular file for reading, refusing one larger than maxSize. A named pipe
  // is refused without blocking.
  static Result<ArchiveFile> Open(const std::filesystem::path& path, std::uint64_t maxSize);

  const std::filesystem::path& path() const { return path_; }
  std::uint64_t size() const { return size_; }
  // How many names (hard links) the file had when it was opened.
  std::uint64_t linkCount() const { return linkCount_; }

  // From now on the key layer of this header key comes off every byte from offset 20 on.
  void SetHeaderKey(std::uint32_t headerKey) { keys_ = KeyLayer(headerKey); }

  // Fills `out` with the bytes at `offset`; an error when they do not all lie inside the
  // file or cannot be read.
  Status Read(std::uint64_t offset, std::span<std::byte> out) const;
  Result<std::vector<std::byte>> Read(std::uint64_t offset, std::uint64_t count) const;
  // As Read, but stops where the file ends now (it may have become shorter since it was
  // opened): how many bytes it filled.
  Result<std::size_t> ReadUpTo(std::uint64_t offset, std::span<std::byte> out) const;

  // Appends `size` bytes at `offset` to the sink, key layer off, copied inside the
  // system where it can be.
  Status CopyTo(FileSink& sink, std::uint64_t offset, std::uint64_t size) const;

  // As CopyTo, but the bytes are read whole into the start of `buffer`, which must hold
  // them (the caller reuses it from call to call), and `inspect` sees all of them before
  // they are written.
  Status CopyThrough(FileSink& sink, std::uint64_t offset, std::uint64_t size, std::span<std::byte> buffer,
                     const DataInspector& inspect) const;

 private:
  ArchiveFile(int fd, std::filesystem::path path, std::uint64_t size) : fd_(fd), path_(std::move(path)), size_(size) {}

  FileDescriptor fd_;
  std::filesystem::path path_;
  std::uint64_t size_ = 0;
  std::uint64_t linkCount_ = 1;
  KeyLayer keys_{0};
};

}  // namespace marrowick::archive
