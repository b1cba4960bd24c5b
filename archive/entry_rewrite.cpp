#include "archive/entry_rewrite.h"

#include <optional>

#include "archive/atomic_file.h"
#include "archive/format.h"
#include "archive/key_layer.h"
#include "archive/path.h"
#include "archive/reader.h"
#include "archive/stored_data.h"
#include "archive/writer.h"

namespace marrowick::archive {
namespace {

// The largest file that the archive operations read as an archive.
constexpr std::uint64_t MaxArchiveFileSize = 0xFFFFFFFFu;

RewriteReport Failed(RewriteOutcome outcome, Error cause) {
  RewriteReport report;
  report.outcome = outcome;
  report.cause = std::move(cause);
  return report;
}

// The compression a file of this record gets when it is compressed anew: the method of
// its record, or LZ77 (which every install of the game reads) for an unknown one.
Compression MethodOf(const FileRecord& record) {
  if (record.compression <= static_cast<std::uint8_t>(Compression::Zlib))
    return static_cast<Compression>(record.compression);
  return Compression::Lz77;
}

// The compression of the archive's first compressed file, for a file that is added.
Compression ArchiveMethod(const ArchiveReader& reader) {
  for (const DirectoryEntry& entry : reader.entries()) {
    if (entry.isDirectory) continue;
    if (entry.file.compression == static_cast<std::uint8_t>(Compression::Lz77) ||
        entry.file.compression == static_cast<std::uint8_t>(Compression::Zlib))
      return static_cast<Compression>(entry.file.compression);
  }
  return Compression::Lz77;
}

// The files whose full path is entryPath: exactly, else ignoring ASCII letter case.
std::vector<bool> MatchingFiles(const ArchiveReader& reader, std::string_view entryPath, std::size_t& count) {
  const auto size = static_cast<std::uint32_t>(reader.entries().size());
  std::vector<std::string> paths(size);
  for (std::uint32_t i = 0; i < size; ++i) {
    if (!reader.entry(i).isDirectory && reader.entry(i).pathLength == entryPath.size()) paths[i] = reader.FullPath(i);
  }
  std::vector<bool> matches(size, false);
  count = 0;
  for (bool exact : {true, false}) {
    for (std::uint32_t i = 0; i < size; ++i) {
      if (reader.entry(i).isDirectory || reader.entry(i).pathLength != entryPath.size()) continue;
      if (exact ? paths[i] == entryPath : NamesEqual(paths[i], entryPath)) {
        matches[i] = true;
        ++count;
      }
    }
    if (count > 0) break;
  }
  return matches;
}

}  // namespace

RewriteReport RewriteEntry(const std::filesystem::path& archivePath, std::string_view entryPath,
                           std::span<const std::byte> content, MissingEntry missing, unsigned threads) {
  if (content.size() > MaxFileSize)
    return Failed(RewriteOutcome::NotWritten,
                  Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"});

  Result<std::vector<std::byte>> read = ReadWholeFile(archivePath, MaxArchiveFileSize);
  if (!read) return Failed(RewriteOutcome::NotOpened, read.error());
  std::vector<std::byte> bytes = std::move(read).value();
  Result<ArchiveReader> opened = ArchiveReader::Open(bytes);
  if (!opened) return Failed(RewriteOutcome::NotOpened, opened.error());
  const ArchiveReader& reader = *opened;

  std::size_t matchCount = 0;
  const std::vector<bool> matches = MatchingFiles(reader, entryPath, matchCount);
  if (matchCount == 0 && missing == MissingEntry::Refuse)
    return Failed(RewriteOutcome::NoSuchEntry,
                  Error{"no file " + std::string(entryPath) + " in the archive", ErrorKind::NoSuchEntry});

  // From here on the reader's tree is all that is used of it; the file data is read
  // from the bytes themselves, once the key layer is off them. The new archive has none,
  // so carried data is written from where it lies.
  const KeyLayer keys(reader.headerKey());
  if (keys.active()) keys.Apply(std::span<std::byte>(bytes).subspan(HeaderSize), HeaderSize);
  const std::span<const std::byte> plain(bytes);

  RewriteReport report;
  ArchiveWriter writer;
  std::vector<ArchiveWriter::NodeId> nodes(reader.entries().size());
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
    const DirectoryEntry& entry = reader.entry(i);
    const ArchiveWriter::NodeId parent = entry.parent == ArchiveReader::RootDirectory ? ArchiveWriter::RootNode
                                                                                     : nodes[entry.parent];
    if (entry.isDirectory) {
      nodes[i] = writer.CarryDirectory(parent, entry.name);
      continue;
    }
    if (matches[i]) {
      nodes[i] = writer.CarryFile(parent, entry.name, content, MethodOf(entry.file));
      report.replaced.push_back(reader.FullPath(i));
      continue;
    }
    const Result<StoredExtent> extent = LocateStoredData(plain, entry.file);
    if (!extent) {
      RewriteReport failed = Failed(RewriteOutcome::CannotCarry, extent.error());
      failed.causePath = reader.FullPath(i);
      return failed;
    }
    const std::span<const std::byte> data = plain.subspan(extent->offset, extent->size);
    if (Status checked = CheckStoredData(data, entry.file, MaxFileSize); !checked)
      report.keptDamaged.push_back({reader.FullPath(i), checked.error()});
    nodes[i] = writer.CarryFile(parent, entry.name,
                                StoredFileData{data, static_cast<Compression>(entry.file.compression),
                                               entry.file.fileSize});
  }

  if (matchCount == 0) {
    if (Status added = writer.AddFile(entryPath, content, ArchiveMethod(reader)); !added)
      return Failed(RewriteOutcome::CannotAdd, added.error());
    report.added = std::string(entryPath);
  }

  WriteOptions options;
  options.threads = threads;
  if (Status written = writer.WriteTo(archivePath, options); !written)
    return Failed(RewriteOutcome::NotWritten, written.error());
  report.outcome = RewriteOutcome::Written;
  return report;
}

}  // namespace marrowick::archive
