/*
 * Builds table slots in memory and lists what a folder holds, so that tests can compare both
 * without going through an archive.
 */
#include "store_test_support.h"

#include <algorithm>
#include <cstdint>

namespace marrowick::store_test {
namespace fs = std::filesystem;

std::vector<std::string> TreeBelow(const fs::path& root) {
  std::vector<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    paths.push_back(fs::relative(item.path(), root).generic_string());
  }
  // Directory iteration has no fixed order, so sorting makes the list comparable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

UnPacked FileSlot(std::string path, std::string content) {
  UnPacked slot;
  slot.UnpackedFile = std::move(path);
  // The size must be read before the next line moves content away.
  slot.PFileSize = static_cast<std::int32_t>(content.size());
  slot.Data = std::move(content);
  return slot;
}

UnPacked DirSlot(std::string path) {
  UnPacked slot;
  slot.UnpackedFile = std::move(path);
  slot.IsDir = DirectoryMark;
  return slot;
}

}  // namespace marrowick::store_test
