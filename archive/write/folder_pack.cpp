#include "archive/write/folder_pack.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "archive/format/path.h"
#include "archive/system/atomic_file.h"
#include "archive/write/writer.h"

namespace marrowick::archive {
namespace fs = std::filesystem;
namespace {

struct PackItem {
  std::string ArchivePath;  // "\" between levels
  fs::path DiskPath;
  bool IsDirectory = false;
};

bool NameOrder(const fs::directory_entry& a, const fs::directory_entry& b) {
  const std::string first = a.path().filename().string();
  const std::string second = b.path().filename().string();
  // a-z read as A-Z, the folding that Marrowick's sort uses too; names equal that way
  // keep their byte order.
  return CompareNamesThenBytes(first, second) < 0;
}

Error FileError(const fs::path& path, const std::string& cause) { return Error{path.string() + ": " + cause}; }

// The archive being written as the file system knows it, taken once. An entry of the
// folder can be that file only when it is a link, or has the archive's name, or when
// the archive has other names (hard links) that may lie anywhere: only those are looked
// at, so that packing a folder of thousands of files costs no look at each of them.
class ArchiveOnDisk {
 public:
  explicit ArchiveOnDisk(const fs::path& archive)
      : name_(archive.filename()), exists_(::stat(archive.c_str(), &archive_) == 0) {}

  bool Is(const fs::directory_entry& entry) const {
    if (!exists_) return false;
    std::error_code error;
    if (archive_.st_nlink < 2 && !entry.is_symlink(error) && entry.path().filename() != name_) return false;
    struct stat file {};
    return ::stat(entry.path().c_str(), &file) == 0 && file.st_dev == archive_.st_dev && file.st_ino == archive_.st_ino;
  }

 private:
  fs::path name_;
  struct stat archive_ {};
  bool exists_;
};

// Appends the entries below folder in pre-order (each directory before what it holds),
// the names of one folder in case-insensitive order.
Status CollectFolder(const fs::path& folder, const std::string& prefix, const ArchiveOnDisk& archive,
                     std::vector<PackItem>& items) {
  std::vector<fs::directory_entry> children;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    children.push_back(*it);
  }
  if (error) return FileError(folder, error.message());
  std::sort(children.begin(), children.end(), NameOrder);

  for (const fs::directory_entry& child : children) {
    const fs::path& path = child.path();
    const std::string name = path.filename().string();
    // Inside an archive "\" separates levels, so a name cannot hold one.
    if (name.find('\\') != std::string::npos) return FileError(path, "a name in an archive cannot hold \"\\\"");
    // Neither the archive being written nor what writers leave beside an archive (the
    // half-written file of a killed save or pack, the lock file of a writer at work)
    // belongs in the new one.
    if (archive.Is(child) || IsTemporaryFileName(name) || IsLockFileName(name)) continue;

    PackItem item;
    item.ArchivePath = prefix + name;
    item.DiskPath = path;
    if (child.is_directory(error)) {
      item.IsDirectory = true;
      items.push_back(std::move(item));
      if (Status collected = CollectFolder(path, prefix + name + "\\", archive, items); !collected) return collected;
    } else if (child.is_regular_file(error)) {
      items.push_back(std::move(item));
    } else {
      return FileError(path, "neither a file nor a folder");
    }
  }
  return {};
}

}  // namespace

Result<FolderPack> PackFolder(const fs::path& folder, const fs::path& archivePath, const FolderPackOptions& options) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return FileError(folder, error ? error.message() : "not a folder");

  std::vector<PackItem> items;
  if (Status collected = CollectFolder(folder, "", ArchiveOnDisk(archivePath), items); !collected)
    return collected.error();

  // Each file is read while the archive is written, on the writer's threads, so that
  // reading overlaps compressing. A file that cannot be read ends the pack with the
  // reader's own message, which names the file.
  std::mutex failureMutex;
  std::optional<Error> readFailure;
  ArchiveWriter writer;
  for (const PackItem& item : items) {
    const Status added = item.IsDirectory ? writer.AddDirectory(item.ArchivePath)
                                          : writer.AddFile(item.ArchivePath, [&item, &failureMutex, &readFailure] {
                                              auto content = ReadWholeFile(item.DiskPath, MaxFileSize);
                                              if (!content) {
                                                std::lock_guard lock(failureMutex);
                                                if (!readFailure) readFailure = content.error();
                                              }
                                              return content;
                                            });
    if (!added) return FileError(item.DiskPath, added.message());
  }
  // The new archive goes to a file beside the old one and replaces it only when it
  // is complete, so a failure here leaves the old archive as it was. Other writers of
  // the archive wait meanwhile, and so does this one for them.
  const ArchiveLock turn = ArchiveLock::Take(archivePath, options.lock);
  if (!turn.mayWrite()) return FileError(archivePath, turn.error().message);
  struct stat old {};
  FolderPack pack;
  pack.linkCount = ::stat(turn.target().c_str(), &old) == 0 ? old.st_nlink : 1;
  WriteOptions write;
  write.compression = options.compression;
  if (const Status written = writer.WriteTo(turn, write); !written) {
    std::lock_guard lock(failureMutex);
    if (readFailure) return *readFailure;
    return FileError(archivePath, written.message());
  }
  return pack;
}

}  // namespace marrowick::archive
