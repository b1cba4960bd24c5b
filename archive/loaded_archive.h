// An archive file read whole from disk and opened by the reader: the one reading path
// that the archive operations and marrowick-cli share. Every such read is counted, so
// that tests and benchmarks can check that an archive is read once per use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "archive/page_buffer.h"
#include "archive/reader.h"
#include "archive/result.h"

namespace marrowick::archive {

class LoadedArchive {
 public:
  // Reads the file whole and opens it. A failure carries its kind: NotFound,
  // PermissionDenied, Empty, NotArchive, UnsupportedVersion, SavedGame or Damaged where
  // it is one of those.
  static Result<std::unique_ptr<LoadedArchive>> Read(const std::filesystem::path& path);

  LoadedArchive(const LoadedArchive&) = delete;
  LoadedArchive& operator=(const LoadedArchive&) = delete;

  const ArchiveReader& reader() const { return *reader_; }
  std::span<const std::byte> bytes() const { return bytes_.bytes(); }

 private:
  LoadedArchive() = default;

  PageBuffer bytes_;  // the reader looks into these
  std::optional<ArchiveReader> reader_;
};

// How many archive files LoadedArchive::Read has read (successfully or not) since the
// last reset. Counted for the whole process; tests and benchmarks reset it first.
std::size_t ArchiveReadCount();
void ResetArchiveReadCount();

}  // namespace marrowick::archive
