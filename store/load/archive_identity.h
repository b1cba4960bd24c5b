// Which file an archive path names, whatever its spelling: "a.ufo", "./a.ufo", a link to
// it and a hard link all name one archive. A run must load each archive once, or an
// older copy of its rows could overwrite a newer save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marrowick {

// A file as the system knows it: its device and inode.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that path names, links followed; none when it cannot be
// examined (missing, no permission).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// What a file on disk is at one moment: which file, how long, when last written. Two
// stamps of one path differ once another program has written or replaced the file.
struct FileStamp {
  FileIdentity Identity;
  std::uint64_t Size = 0;
  std::int64_t ModifiedNanoseconds = 0;  // since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file that path names, links followed; none when it cannot be
// examined.
std::optional<FileStamp> StampOf(const std::string& path);

// The absolute path with links, "." and ".." resolved as far as they exist.
std::string CanonicalPath(const std::string& path);

// The archives of one run, recognised by the file they are. A save replaces an
// archive by a new file (a new inode) at the same path, so a path is also recognised
// by its canonical form, and the identity of a recorded archive is taken afresh at
// each look rather than kept from when it was recorded.
class ArchiveIdentities {
 public:
  // Whether path names an archive recorded here: the same file now, or the same
  // canonical path.
  bool Contains(const std::string& path) const;
  void Record(const std::string& path);
  // Forgets the archive that path names (another spelling of it too).
  void Forget(const std::string& path);
  void Clear() { canonical_.clear(); }

 private:
  std::vector<std::string> canonical_;
};

}  // namespace marrowick
