#include "store/load_archive.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "archive/hpi.h"
#include "store/archive_handles.h"
#include "store/errors.h"
#include "store/number_text.h"
#include "store/process_archive.h"
#include "store/user_interface.h"

namespace marrowick {
namespace {

// The name the library wrote: the bytes before the first NUL, or the whole buffer.
std::string NameIn(const std::vector<char>& buffer) {
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// Reads a file entry's bytes into slot. Returns false, with the cause in failure, when
// the library cannot open the file; the slot then holds no bytes and stays free.
bool ReadFileInto(UnPacked& slot, std::uint32_t archive, std::int32_t size, archive::Error& failure) {
  OpenArchiveFile file(archive, slot.UnpackedFile.c_str());
  slot.Changed = 0;
  slot.IsDir = 0;
  if (file.Handle() == 0) {
    slot.Data.clear();
    failure = file.Failure();
    return false;
  }
  if (size < 0) throw RangeError();
  slot.Data.assign(static_cast<std::size_t>(size), '\0');
  // An empty file is read as a null block of 0 bytes, as the library expects.
  hpi::HPIGet(size == 0 ? nullptr : slot.Data.data(), file.Handle(), 0, size);
  return true;
}

}  // namespace

LoadReport LoadArchive(AllUnpacked& table, const std::string& archivePath,
                       const std::string& directory) {
  const OpenArchive archive(archivePath.c_str());
  return LoadArchive(table, archive, archivePath, directory);
}

LoadReport LoadArchive(AllUnpacked& table, const OpenArchive& archive, const std::string& archivePath,
                       const std::string& directory) {
  return LoadArchive(table, archive, archivePath, directory, std::numeric_limits<std::int64_t>::max());
}

LoadReport LoadArchive(AllUnpacked& table, const OpenArchive& archive, const std::string& archivePath,
                       const std::string& directory, std::int64_t maxFileSize,
                       const std::function<void(UnPacked&)>& fileLoaded) {
  LoadReport report;
  if (archive.Handle() == 0) {
    report.OpenFailure = archive.Failure();
    return report;
  }
  report.Opened = true;

  const bool wholeArchive = directory == AllFiles;
  std::vector<char> name(hpi::NameBufferSize, '\0');
  std::int32_t cursor = 0;
  for (;;) {
    std::int32_t kind = 0;
    std::int32_t size = 0;
    std::string path;
    if (wholeArchive) {
      cursor = hpi::HPIGetFiles(archive.Handle(), cursor, name.data(), &kind, &size);
      path = NameIn(name);
    } else {
      CurrentUserInterface().EnableCloseCommands();
      cursor = hpi::HPIDir(archive.Handle(), cursor, directory.c_str(), name.data(), &kind, &size);
      path = directory + "\\" + NameIn(name);
    }

    // The path goes into the free slot on every step, the last one included, so a
    // table whose 2049 slots are all in use fails here even when the enumeration
    // has ended: a finished load never leaves more than 2048 entries.
    UnPacked& slot = SlotAt(table, table.Count);
    slot.UnpackedFile = std::move(path);
    if (cursor == 0) break;

    slot.PFileSize = size;
    slot.ParentFile = archivePath;
    if (kind != hpi::KindFile) {
      slot.IsDir = DirectoryMark;
      slot.Changed = 0;
      slot.Data.clear();
      IncrementCounter(table.Count);
    } else if (size > maxFileSize) {
      report.UnreadableFiles.push_back({slot.UnpackedFile, {GroupedDigits(size) + " bytes", archive::ErrorKind::Other}, true});
    } else if (archive::Error failure; ReadFileInto(slot, archive.Handle(), size, failure)) {
      IncrementCounter(table.Count);
      if (fileLoaded) fileLoaded(slot);
    } else {
      // The next step reuses the slot, so the table has no gap.
      report.UnreadableFiles.push_back({slot.UnpackedFile, std::move(failure)});
    }
  }
  return report;
}

}  // namespace marrowick
