/*
 * Keeps a list of archives in which different paths to one file count as the same archive, and
 * reads a file's identity, size and modification time from stat. Contains and Forget match by
 * canonical path first and by device and inode second; Record relies on Contains to avoid
 * duplicates.
 */
#include "store/load/archive_identity.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace marrowick {

// stat follows symbolic links, so a link and its target give the same identity, as do hard links.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.Identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  stamp.Size = static_cast<std::uint64_t>(info.st_size);
  // The cast comes before the multiplication so that the product is computed in 64 bits. 2 s and 5
  // ns give 2,000,000,005.
  stamp.ModifiedNanoseconds =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// weakly_canonical accepts a path whose last parts do not exist, so a missing file still gets a
// comparable name.
std::string CanonicalPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  return error ? path : canonical.string();
}

bool ArchiveIdentities::Contains(const std::string& path) const {
  const std::string canonical = CanonicalPath(path);
  if (std::find(canonical_.begin(), canonical_.end(), canonical) != canonical_.end()) return true;
  const std::optional<FileIdentity> identity = IdentityOf(path);
  // Without this return, a missing file would equal any recorded file that is also missing, since
  // two empty optionals compare equal.
  if (!identity) return false;
  return std::any_of(canonical_.begin(), canonical_.end(),
                     [&](const std::string& recorded) { return IdentityOf(recorded) == identity; });
}

void ArchiveIdentities::Record(const std::string& path) {
  if (!Contains(path)) canonical_.push_back(CanonicalPath(path));
}

// Tests identity for presence first, for the same reason as Contains, and removes every match.
void ArchiveIdentities::Forget(const std::string& path) {
  const std::string canonical = CanonicalPath(path);
  const std::optional<FileIdentity> identity = IdentityOf(path);
  std::erase_if(canonical_, [&](const std::string& recorded) {
    return recorded == canonical || (identity && IdentityOf(recorded) == identity);
  });
}

}  // namespace marrowick
