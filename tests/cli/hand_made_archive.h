// Archives written byte by byte, for what the archive library's writer refuses to
// produce: entry names that climb out of a folder, and entries whose data is damaged.
#pragma once

#include <string>
#include <vector>

namespace marrowick::clitest {

struct HandMadeEntry {
  std::vector<std::string> Levels;  // the path, one name a level; any bytes
  bool IsDirectory = false;
  std::string Content;           // files only
  bool DamagedChecksum = false;  // files only: one LZ77 chunk whose checksum is off by one
};

// A version-1 archive without obfuscation. Directories named by a file's levels are
// created as needed; files are stored, or chunked when damaged. Entries keep the order
// in which they are given.
std::string HandMadeArchive(const std::vector<HandMadeEntry>& entries);

}  // namespace marrowick::clitest
