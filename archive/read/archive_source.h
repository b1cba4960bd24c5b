// Where the reader finds an archive's bytes when it does not hold them all in memory:
// a source that copies out the bytes asked for, so that a load reads the header, the
// directory and the files it decodes, and nothing else. A source gives the bytes as
// they are stored (the key layer is the reader's to take off).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>

#include "archive/read/archive_file.h"
#include "archive/result.h"

namespace marrowick::archive {

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;

  virtual std::uint64_t size() const = 0;

  // Fills `out` with the bytes at `offset`: an error when they do not all lie inside the
  // archive or cannot be read. Safe to call from several threads at once.
  virtual Status Read(std::uint64_t offset, std::span<std::byte> out) const = 0;
};

// The bytes of an archive in memory, borrowed: for tests and fuzzing, which read
// through a source what they also read as a span.
class MemorySource final : public ArchiveSource {
 public:
  explicit MemorySource(std::span<const std::byte> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  Status Read(std::uint64_t offset, std::span<std::byte> out) const override;

 private:
  std::span<const std::byte> bytes_;
};

// An archive file on disk, read a window at a time: a read that the last window holds
// is copied from it, any other fills a new window from where it starts, so that the
// small files of a folder, read in the order they lie, cost one read of the file for
// many of them. A read larger than the window goes to the file directly.
class FileSource final : public ArchiveSource {
 public:
  static constexpr std::size_t WindowSize = 256 * 1024;

  // Opens a regular file (ArchiveFile::Open, with its failures).
  static Result<std::unique_ptr<FileSource>> Open(const std::filesystem::path& path, std::uint64_t maxSize);

  std::uint64_t size() const override { return file_.size(); }
  Status Read(std::uint64_t offset, std::span<std::byte> out) const override;

 private:
  explicit FileSource(ArchiveFile file) : file_(std::move(file)) {}

  ArchiveFile file_;  // without a header key: the bytes as stored
  mutable std::mutex mutex_;
  mutable std::unique_ptr<std::byte[]> window_;  // made on the first read, of WindowSize at most
  mutable std::uint64_t windowStart_ = 0;
  mutable std::size_t windowFilled_ = 0;
};

}  // namespace marrowick::archive
