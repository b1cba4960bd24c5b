/*
 * Turns a path given as separate names into a folder or file, working from one open descriptor and
 * passing single names to the *at calls. Both creating methods first have OpenParent walk down to
 * the folder that holds the last name, own the descriptor it returns, and then act on that name
 * alone. A new file is written in place, while an existing one is replaced through a temporary
 * file in the same folder. Parents are not made along the way, so a caller creates folders from
 * the top down before the files in them.
 */
#include "archive/system/extract_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "archive/system/atomic_file.h"
#include "archive/system/file_descriptor.h"
#include "archive/system/os_error.h"

namespace marrowick::archive {
namespace {

std::string Joined(std::span<const std::string_view> levels, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '/';
    text += levels[i];
  }
  return text;
}

// Looks at the name itself, not at what it points to; a failed lookup counts as no link, so the
// caller reports its own earlier error.
bool IsLink(int folder, std::string_view name) {
  struct stat info {};
  return ::fstatat(folder, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

Error LinkRefused(const std::string& shown, std::span<const std::string_view> levels, std::size_t count) {
  return Error{"cannot create " + shown + ": " + Joined(levels, count) +
                   " is a symbolic link, which extraction does not follow",
               ErrorKind::PermissionDenied};
}

bool WriteAll(int fd, std::span<const std::byte> bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Creates `name` in `folder` (it must not exist) and writes the content to it; removes
// it again when the write fails. Gives the new file's identity.
Status CreateWith(int folder, const std::string& name, std::span<const std::byte> content, mode_t mode,
                  const std::string& shown, struct stat& made) {
  FileDescriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (file.get() < 0) return OsError("cannot create " + shown, errno);
  int error = 0;
  bool ok = WriteAll(file.get(), content, error) && ::fstat(file.get(), &made) == 0;
  // Released before closing, so that the destructor does not close the same number again. A close
  // can still report a write that failed late, so its result counts.
  if (ok && ::close(file.release()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    // WriteAll fills in its own error; after a failed fstat it is still 0 and the cause is in
    // errno, which has to be taken before unlinkat can change it.
    if (error == 0) error = errno;
    ::unlinkat(folder, name.c_str(), 0);
    return OsError("cannot write " + shown, error);
  }
  return {};
}

}  // namespace

Result<ExtractFolder> ExtractFolder::Open(const std::filesystem::path& folder, int* osError) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (osError != nullptr) *osError = error;
    return OsError("cannot open " + folder.string(), error);
  }
  return ExtractFolder(fd);
}

Result<int> ExtractFolder::OpenParent(std::span<const std::string_view> levels, const std::string& shown) const {
  if (levels.empty()) return Error{"cannot create " + shown + ": no name given"};
  // The walk closes each descriptor it leaves, so it starts from a duplicate and fd_ stays open
  // for the next entry. For the levels a, b, c it opens a, then b, and returns b; for a single
  // level it returns the duplicate itself. The caller must close the result.
  int current = ::dup(fd_.get());
  if (current < 0) return OsError("cannot open the folder of " + shown, errno);
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    const FileDescriptor folder(current);
    const std::string name(levels[i]);
    current = ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (current < 0) {
      const int error = errno;
      // A plain file in the path can give ENOTDIR too, so the name is looked at before a link is
      // blamed. The message shows the path down to the failing level, i + 1 names.
      if ((error == ELOOP || error == ENOTDIR) && IsLink(folder.get(), name)) return LinkRefused(shown, levels, i + 1);
      return OsError("cannot create " + shown, error);
    }
  }
  return current;
}

Status ExtractFolder::MakeDirectory(std::span<const std::string_view> levels, const std::string& shown) {
  Result<int> parent = OpenParent(levels, shown);
  if (!parent) return parent.error();
  const FileDescriptor folder(*parent);
  const std::string name(levels.back());
  if (::mkdirat(folder.get(), name.c_str(), 0777) == 0) return {};
  const int error = errno;
  struct stat info {};
  // Whatever holds the name decides: a folder counts as success, so entries may repeat a folder.
  if (error == EEXIST && ::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    if (S_ISLNK(info.st_mode)) return LinkRefused(shown, levels, levels.size());
  }
  return OsError("cannot create " + shown, error);
}

Status ExtractFolder::WriteFile(std::span<const std::string_view> levels, std::span<const std::byte> content,
                                const std::string& shown) {
  Result<int> parent = OpenParent(levels, shown);
  if (!parent) return parent.error();
  const FileDescriptor folder(*parent);
  const std::string name(levels.back());
  struct stat made {};
  struct stat old {};
  if (::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return OsError("cannot create " + shown, errno);
    if (Status created = CreateWith(folder.get(), name, content, 0666, shown, made); !created) return created;
  } else {
    if (S_ISDIR(old.st_mode)) return OsError("cannot create " + shown, EISDIR);
    if (written_.contains({old.st_dev, old.st_ino})) {
      return Error{"cannot write " + shown + ": another entry of the archive was written there already"};
    }
    // A file or a link already there is replaced by rename, never written through; a
    // file keeps its permissions.
    const std::string temporary = TemporaryFileName();
    const mode_t mode = S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0666;
    if (Status created = CreateWith(folder.get(), temporary, content, mode, shown, made); !created) return created;
    // The umask may have taken bits away at creation, so the mode is set again, before the rename
    // shows the file under its final name.
    if (S_ISREG(old.st_mode)) ::fchmodat(folder.get(), temporary.c_str(), mode, 0);
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder.get(), temporary.c_str(), 0);
      return OsError("cannot replace " + shown, error);
    }
  }
  // A rename keeps the inode, so the identity taken at creation holds for both branches.
  written_.insert({made.st_dev, made.st_ino});
  return {};
}

}  // namespace marrowick::archive
