// pack FOLDER ARCHIVE [--compression C]: a new archive of everything below FOLDER.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "archive/format/format.h"
#include "archive/format/path.h"
#include "archive/system/atomic_file.h"
#include "archive/write/archive_lock.h"
#include "archive/write/writer.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/support/write_turn.h"
#include "store/write/entry_save.h"

namespace marrowick::cli {
namespace fs = std::filesystem;
namespace {

struct PackRequest {
  std::string Folder;
  std::string Archive;
  archive::Compression Compression = archive::Compression::Lz77;
};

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
  return archive::CompareNamesThenBytes(first, second) < 0;
}

[[noreturn]] void ThrowFileError(const fs::path& path, const std::string& cause) {
  throw CommandFailure(path.string() + ": " + cause);
}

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
    return ::stat(entry.path().c_str(), &file) == 0 && file.st_dev == archive_.st_dev &&
           file.st_ino == archive_.st_ino;
  }

 private:
  fs::path name_;
  struct stat archive_ {};
  bool exists_;
};

// Appends the entries below folder in pre-order (each directory before what it holds),
// the names of one folder in case-insensitive order. The archive being written is
// left out when it lies inside the folder, so that an old copy never packs itself, and
// so are the temporary files and lock files of saves and packs.
void CollectFolder(const fs::path& folder, const std::string& prefix, const ArchiveOnDisk& archive,
                   std::vector<PackItem>& items) {
  std::vector<fs::directory_entry> children;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    children.push_back(*it);
  }
  if (error) ThrowFileError(folder, error.message());
  std::sort(children.begin(), children.end(), NameOrder);

  for (const fs::directory_entry& child : children) {
    const fs::path& path = child.path();
    const std::string name = path.filename().string();
    // Inside an archive "\" separates levels, so a name cannot hold one.
    if (name.find('\\') != std::string::npos) ThrowFileError(path, "a name in an archive cannot hold \"\\\"");
    // Neither the archive being written nor what writers leave beside an archive (the
    // half-written file of a killed save or pack, the lock file of a writer at work)
    // belongs in the new one.
    if (archive.Is(child) || archive::IsTemporaryFileName(name) || archive::IsLockFileName(name)) continue;

    PackItem item;
    item.ArchivePath = prefix + name;
    item.DiskPath = path;
    if (child.is_directory(error)) {
      item.IsDirectory = true;
      items.push_back(std::move(item));
      CollectFolder(path, prefix + name + "\\", archive, items);
    } else if (child.is_regular_file(error)) {
      items.push_back(std::move(item));
    } else {
      ThrowFileError(path, "neither a file nor a folder");
    }
  }
}

int PackFolder(const PackRequest& request) {
  const fs::path folder = request.Folder;
  const fs::path archivePath = request.Archive;
  archive::WriteOptions options;
  options.compression = request.Compression;

  std::error_code error;
  if (!fs::is_directory(folder, error)) ThrowFileError(folder, error ? error.message() : "not a folder");

  std::vector<PackItem> items;
  CollectFolder(folder, "", ArchiveOnDisk(archivePath), items);

  // Each file is read while the archive is written, on the writer's threads, so that
  // reading overlaps compressing. A file that cannot be read ends the pack with the
  // reader's own message, which names the file.
  std::mutex failureMutex;
  std::optional<std::string> readFailure;
  archive::ArchiveWriter writer;
  for (const PackItem& item : items) {
    const archive::Status added =
        item.IsDirectory ? writer.AddDirectory(item.ArchivePath)
                         : writer.AddFile(item.ArchivePath, [&item, &failureMutex, &readFailure] {
                             auto content = archive::ReadWholeFile(item.DiskPath, archive::MaxFileSize);
                             if (!content) {
                               std::lock_guard lock(failureMutex);
                               if (!readFailure) readFailure = content.message();
                             }
                             return content;
                           });
    if (!added) ThrowFileError(item.DiskPath, added.message());
  }
  // The new archive goes to a file beside the old one and replaces it only when it
  // is complete, so a failure here leaves the old archive as it was. Other writers of
  // the archive wait meanwhile, and so does this one for them.
  const archive::ArchiveLock turn = archive::ArchiveLock::Take(archivePath, WriteTurn("pack", request.Archive));
  if (!turn.mayWrite()) ThrowFileError(archivePath, turn.error().message);
  struct stat old {};
  const nlink_t names = ::stat(turn.target().c_str(), &old) == 0 ? old.st_nlink : 1;
  if (const archive::Status written = writer.WriteTo(turn, options); !written) {
    std::lock_guard lock(failureMutex);
    if (readFailure) throw CommandFailure(*readFailure);
    ThrowFileError(archivePath, written.message());
  }
  if (names > 1) ReportLine(HardLinkWarning(request.Archive, names));
  return 0;
}

}  // namespace

void AddPackCommand(CommandSet& commands) {
  auto request = std::make_shared<PackRequest>();
  commands
      .Add("pack",
           "A new archive of every folder and file below FOLDER, in case-insensitive\n"
           "name order. ARCHIVE is replaced only when the new archive is complete.\n"
           "Writers of one archive take turns, as with put; the lock files and the\n"
           "temporary files that writers leave beside archives are not packed.",
           [request] { return PackFolder(*request); })
      .Operand("FOLDER", request->Folder, "the folder to pack")
      .Operand("ARCHIVE", request->Archive, "the archive to write")
      .Choice("--compression", request->Compression,
              Choices<archive::Compression>{{"lz77", archive::Compression::Lz77},
                                            {"zlib", archive::Compression::Zlib},
                                            {"none", archive::Compression::Stored}},
              "how chunks are compressed (default lz77, which every install of the game reads)");
}

}  // namespace marrowick::cli
