// Counts how many times files of one folder are replaced by a rename onto their name,
// as every rewrite of an archive replaces it (a new file written beside it, then
// renamed over it). Watches from outside the code under test, through the system's
// file notifications, so that a test can tell how many rewrites a save made without
// any counter in the code it tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace marrowick::fixtures {

class RenameWatch {
 public:
  // Starts watching folder; throws std::runtime_error when the system cannot.
  explicit RenameWatch(const std::filesystem::path& folder);
  ~RenameWatch();
  RenameWatch(const RenameWatch&) = delete;
  RenameWatch& operator=(const RenameWatch&) = delete;

  // How many renames onto each file name there were since the watch started (names
  // that no rename reached are absent).
  std::map<std::string, int> RenamesOnto();

 private:
  int fd_ = -1;
  std::map<std::string, int> renames_;
};

}  // namespace marrowick::fixtures
