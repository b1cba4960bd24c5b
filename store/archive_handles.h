// Owners for the archive library's handles, so that an error raised half-way through
// a transfer (a full table, no memory) still releases what was opened.
#pragma once

#include <cstdint>

#include "archive/result.h"

namespace marrowick {

// An archive opened with HPIOpen; closed with HPIClose when the owner goes.
class OpenArchive {
 public:
  explicit OpenArchive(const char* archivePath);
  ~OpenArchive();
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;

  // The library's handle; 0 when the archive could not be opened.
  std::uint32_t Handle() const { return handle_; }
  // Why the archive could not be opened, when Handle() is 0.
  const archive::Error& Failure() const { return failure_; }

 private:
  std::uint32_t handle_;
  archive::Error failure_;
};

// A file inside an archive opened with HPIOpenFile; closed with HPICloseFile.
class OpenArchiveFile {
 public:
  OpenArchiveFile(std::uint32_t archive, const char* path);
  ~OpenArchiveFile();
  OpenArchiveFile(const OpenArchiveFile&) = delete;
  OpenArchiveFile& operator=(const OpenArchiveFile&) = delete;

  // The library's handle; 0 when the file could not be opened.
  std::uint32_t Handle() const { return handle_; }
  // Why the file could not be opened, when Handle() is 0.
  const archive::Error& Failure() const { return failure_; }

 private:
  std::uint32_t handle_;
  archive::Error failure_;
};

}  // namespace marrowick
