#include "store/load/load_archive.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/read/reader.h"
#include "store/load/process_archive.h"
#include "store/messages/number_text.h"
#include "store/messages/open_failure.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// A file's size as a table slot records it: its PFileSize is 32-bit and signed.
std::int32_t SlotSize(const archive::DirectoryEntry& entry) {
  if (entry.isDirectory) return 0;
  return static_cast<std::int32_t>(std::min<std::uint32_t>(entry.file.fileSize, 0x7FFFFFFF));
}

// Decodes a file entry's bytes straight into slot's Data. Returns the cause when the
// file cannot be decoded; the slot then holds no bytes and stays free.
std::optional<archive::Error> ReadFileInto(UnPacked& slot, const archive::ArchiveReader& reader, std::uint32_t index,
                                           archive::ChunkDecoder& decoder) {
  slot.Changed = 0;
  slot.IsDir = 0;
  const archive::ContentMemory memory = [&slot](std::size_t size) {
    slot.Data.resize(size);
    return std::as_writable_bytes(std::span(slot.Data.data(), size));
  };
  if (archive::Status decoded = reader.DecodeFile(index, decoder, memory); !decoded) {
    slot.Data = std::string();  // gives back what a damaged file took part way
    return decoded.error();
  }
  return std::nullopt;
}

}  // namespace

archive::Outcome<LoadOutcome> NotOpened(const std::string& archivePath, archive::Error cause) {
  std::string sentence = OpenFailureText(archivePath, cause);
  return {LoadOutcome::NotOpened, std::move(sentence), std::move(cause)};
}

LoadReport LoadArchive(AllUnpacked& table, const std::string& archivePath, const std::string& directory) {
  archive::Result<std::unique_ptr<archive::LoadedArchive>> read = archive::LoadedArchive::Read(archivePath);
  if (!read) {
    LoadReport report;
    report.outcome = NotOpened(archivePath, read.error());
    return report;
  }
  return LoadArchive(table, **read, archivePath, directory);
}

LoadReport LoadArchive(AllUnpacked& table, const archive::LoadedArchive& archive, const std::string& archivePath,
                       const std::string& directory, std::int64_t maxFileSize, const FileLoaded& fileLoaded) {
  LoadReport report;
  report.outcome.kind = LoadOutcome::Opened;
  const archive::ArchiveReader& reader = archive.reader();

  const bool wholeArchive = directory == AllFiles;
  std::vector<std::uint32_t> children;
  // The game finds a folder whatever its letter case, so every folder of that name is
  // the directory ("UNITS" beside "units"); one that the archive lacks lists nothing.
  // Of one folder, the files are named under the directory as asked; of several, each
  // under its folder's own spelling, so that every file keeps a path of its own.
  bool ownSpelling = false;
  if (!wholeArchive) {
    const std::vector<std::uint32_t> folders = reader.FindAll(directory, archive::EntryKind::Directory);
    ownSpelling = folders.size() > 1;
    for (const std::uint32_t folder : folders) {
      const std::span<const std::uint32_t> files = reader.Children(folder);
      children.insert(children.end(), files.begin(), files.end());
    }
  }
  const std::size_t entryCount = wholeArchive ? reader.entries().size() : children.size();

  archive::ChunkDecoder decoder;
  for (std::size_t step = 0;; ++step) {
    if (step == entryCount) break;
    // The free slot after the entries; the table makes it when it has none.
    UnPacked& slot = SlotAt(table, table.Count);

    const std::uint32_t index = wholeArchive ? static_cast<std::uint32_t>(step) : children[step];
    const archive::DirectoryEntry& entry = reader.entry(index);
    slot.UnpackedFile =
        wholeArchive || ownSpelling ? reader.FullPath(index) : directory + "\\" + std::string(entry.name);
    slot.PFileSize = SlotSize(entry);
    slot.ParentFile = archivePath;
    if (entry.isDirectory) {
      slot.IsDir = DirectoryMark;
      slot.Changed = 0;
      slot.Data.clear();
      IncrementCounter(table.Count);
    } else if (slot.PFileSize > maxFileSize) {
      report.UnreadableFiles.push_back(
          {slot.UnpackedFile, {GroupedDigits(slot.PFileSize) + " bytes", archive::ErrorKind::Other}, true});
    } else if (std::optional<archive::Error> failure = ReadFileInto(slot, reader, index, decoder)) {
      // The next step reuses the slot, so the table has no gap.
      report.UnreadableFiles.push_back({slot.UnpackedFile, std::move(*failure)});
    } else {
      IncrementCounter(table.Count);
      if (fileLoaded) fileLoaded(slot);
    }
  }
  return report;
}

}  // namespace marrowick
