// A folder that an extraction writes into, reached only through itself: every level
// below it is opened from the folder's own descriptor without following a symbolic
// link, so that a link already inside the folder (say "units" -> /etc) can never lead
// a file outside it. Files written in one extraction are remembered, so that a later
// entry that the file system takes for the same name (on a folder that ignores letter
// case, or a name holding "/") cannot silently overwrite an earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/result.h"
#include "archive/system/file_descriptor.h"

namespace marrowick::archive {

class ExtractFolder {
 public:
  // Opens an existing folder (a link given as the folder itself is followed: it is the
  // user's choice). On failure, osError (when given) receives the system's error number.
  static Result<ExtractFolder> Open(const std::filesystem::path& folder, int* osError = nullptr);

  // `levels` is a path below the folder, one name a level; `shown` is how messages
  // name it ("cannot create out/units: File exists").

  // Creates the last level as a folder; the levels above it must be folders already.
  // An existing folder is fine; a link is refused.
  Status MakeDirectory(std::span<const std::string_view> levels, const std::string& shown);

  // Writes `content` as the file at the last level: a new file, or one that replaces
  // (by rename) a file or link already there, unless this extraction wrote that file
  // itself. The levels above it must be folders already, and none may be a link.
  Status WriteFile(std::span<const std::string_view> levels, std::span<const std::byte> content,
                   const std::string& shown);

 private:
  explicit ExtractFolder(int fd) : fd_(fd) {}
  // A descriptor of the folder that holds the last level, or an error.
  Result<int> OpenParent(std::span<const std::string_view> levels, const std::string& shown) const;

  FileDescriptor fd_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> written_;  // device and inode of each file written
};

}  // namespace marrowick::archive
