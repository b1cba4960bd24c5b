// A reader of the archive format written from docs/archive-format.md alone, without
// the archive library: for tests that read back what the library wrote by a second
// reading of the format, so that a fault that the library's writer and reader share
// does not hide itself. It walks the directory, removes the key layer, and decodes each
// chunk (stored, LZ77, zlib through zlib itself) after checking its header and checksum.
// Anything that does not hold together throws std::runtime_error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marrowick::fixtures {

struct ReadEntry {
  std::string Path;  // "\" between levels, names as stored
  bool IsDir = false;
  int Compression = 0;  // files: the file record's
  std::string Content;  // files: the plain content
  std::string Stored;   // files: the data as it lies, key layer off (table and chunks, or the bytes)

  bool operator==(const ReadEntry&) const = default;
};

// Every entry of the archive, a folder before what it holds, in stored order.
std::vector<ReadEntry> ReadIndependently(const std::string& archiveBytes);

}  // namespace marrowick::fixtures
