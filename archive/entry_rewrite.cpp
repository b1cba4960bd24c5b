#include "archive/entry_rewrite.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/byte_order.h"
#include "archive/file_content.h"
#include "archive/format.h"
#include "archive/path.h"
#include "archive/reader.h"
#include "archive/stored_data.h"
#include "archive/writer.h"

namespace marrowick::archive {
namespace {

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

// The archive's header and directory block, as stored: what ArchiveReader needs to
// walk the tree. Shorter when the file ends before the block does, which the reader
// then refuses.
Result<std::vector<std::byte>> ReadHead(const ArchiveFile& file) {
  std::byte header[HeaderSize] = {};
  const std::uint64_t headerBytes = std::min<std::uint64_t>(file.size(), HeaderSize);
  if (Status read = file.Read(0, std::span<std::byte>(header, static_cast<std::size_t>(headerBytes))); !read)
    return read.error();
  const std::uint64_t directoryEnd = headerBytes == HeaderSize ? LoadU32(header + 8) : 0;
  return file.Read(0, std::clamp<std::uint64_t>(directoryEnd, headerBytes, file.size()));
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

// The content hash of a file of the archive, decoded from its stored data (read through
// the archive file already open, with its key layer off).
Result<ContentHash> HashOf(const ArchiveFile& file, const FileRecord& record) {
  const Result<StoredExtent> extent = LocateStoredData(file, record);
  if (!extent) return extent.error();
  Result<std::vector<std::byte>> stored = file.Read(extent->offset, extent->size);
  if (!stored) return stored.error();
  FileRecord here = record;
  here.dataOffset = 0;  // the stored data on its own, as if it began the archive
  ChunkDecoder decoder;
  Result<std::vector<std::byte>> plain = ReadFileContent(*stored, KeyLayer(0), here, MaxFileSize, decoder);
  if (!plain) return plain.error();
  return ContentHashOf(*plain);
}

// Whether the files of the path hold what the caller expects: nothing when they do,
// else the Changed report that says what they hold instead.
std::optional<RewriteReport> CheckExpected(const ExpectedEntry& expected, const ArchiveFile& file,
                                           const ArchiveReader& reader, std::string_view entryPath,
                                           const std::vector<bool>& matches, std::size_t matchCount) {
  RewriteReport changed;
  changed.outcome = RewriteOutcome::Changed;
  if (matchCount == 0) {
    if (!expected.exists) return std::nullopt;
    changed.cause = Error{"no file " + std::string(entryPath) + " in the archive", ErrorKind::NoSuchEntry};
    return changed;
  }
  for (std::uint32_t i = 0; i < matches.size(); ++i) {
    if (!matches[i]) continue;
    const Result<ContentHash> hash = HashOf(file, reader.entry(i).file);
    if (!hash) {
      changed.cause = Error{reader.FullPath(i) + " cannot be read: " + hash.message(), ErrorKind::Damaged};
      changed.causePath = reader.FullPath(i);
      return changed;
    }
    if (!expected.exists) {
      changed.found = *hash;
      changed.cause = Error{reader.FullPath(i) + " is in the archive already"};
      changed.causePath = reader.FullPath(i);
      return changed;
    }
    if (*hash != expected.hash) {
      changed.found = *hash;
      changed.cause = Error{"the content hash of " + reader.FullPath(i) + " is " + hash->Hex() + ", not " +
                            expected.hash.Hex()};
      changed.causePath = reader.FullPath(i);
      return changed;
    }
  }
  return std::nullopt;
}

}  // namespace

RewriteReport RewriteEntry(const std::filesystem::path& archivePath, std::string_view entryPath,
                           std::span<const std::byte> content, MissingEntry missing, unsigned threads) {
  RewriteOptions options;
  options.missing = missing;
  options.threads = threads;
  return RewriteEntry(archivePath, entryPath, content, options);
}

RewriteReport RewriteEntry(const std::filesystem::path& archivePath, std::string_view entryPath,
                           std::span<const std::byte> content, const RewriteOptions& rewrite) {
  const MissingEntry missing = rewrite.missing;
  if (content.size() > MaxFileSize)
    return Failed(RewriteOutcome::NotWritten,
                  Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"});

  // The lock comes first: what is read below is what the writer before this one left.
  const ArchiveLock lock = ArchiveLock::Take(archivePath, rewrite.lock);
  if (lock.state() == ArchiveLock::State::Busy) {
    RewriteReport busy = Failed(RewriteOutcome::Busy, lock.error());
    busy.holder = lock.holder();
    return busy;
  }
  if (!lock.mayWrite()) return Failed(RewriteOutcome::NotWritten, lock.error());

  // Only the header and the directory block are read whole; file data is read where it
  // lies, a file at a time, and copied to the new archive without being held.
  Result<ArchiveFile> opened = ArchiveFile::Open(archivePath, MaxArchiveFileSize);
  if (!opened) return Failed(RewriteOutcome::NotOpened, opened.error());
  ArchiveFile& file = *opened;
  Result<std::vector<std::byte>> head = ReadHead(file);
  if (!head) return Failed(RewriteOutcome::NotOpened, head.error());
  Result<ArchiveReader> parsed = ArchiveReader::Open(*head);
  if (!parsed) return Failed(RewriteOutcome::NotOpened, parsed.error());
  const ArchiveReader& reader = *parsed;
  file.SetHeaderKey(reader.headerKey());

  std::size_t matchCount = 0;
  const std::vector<bool> matches = MatchingFiles(reader, entryPath, matchCount);
  if (rewrite.expected) {
    if (std::optional<RewriteReport> changed =
            CheckExpected(*rewrite.expected, file, reader, entryPath, matches, matchCount))
      return std::move(*changed);
  }
  if (matchCount == 0 && missing == MissingEntry::Refuse)
    return Failed(RewriteOutcome::NoSuchEntry,
                  Error{"no file " + std::string(entryPath) + " in the archive", ErrorKind::NoSuchEntry});

  RewriteReport report;
  ArchiveWriter writer;
  StoredDataChecks checks;  // made as the carried data is copied, so it is read once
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
    const Result<StoredExtent> extent = LocateStoredData(file, entry.file);
    if (!extent) {
      // Data that cannot even be located cannot be carried over: the save would lose it.
      RewriteReport failed = Failed(RewriteOutcome::CannotCarry, extent.error());
      failed.causePath = reader.FullPath(i);
      return failed;
    }
    checks.Expect(i, *extent, entry.file);
    nodes[i] = writer.CarryFile(parent, entry.name,
                                StoredFileData{&file, extent->offset, extent->size,
                                               static_cast<Compression>(entry.file.compression), entry.file.fileSize});
  }

  if (matchCount == 0) {
    if (Status added = writer.AddFile(entryPath, content, ArchiveMethod(reader)); !added)
      return Failed(RewriteOutcome::CannotAdd, added.error());
    report.added = std::string(entryPath);
  }

  WriteOptions options;
  options.threads = rewrite.threads;
  options.inspectCarried = [&checks](std::uint64_t offset, std::span<const std::byte> bytes) {
    checks.See(offset, bytes);
  };
  if (Status written = writer.WriteTo(lock, options); !written)
    return Failed(RewriteOutcome::NotWritten, written.error());
  // A file whose chunks cannot be decoded is kept as it was, and told of.
  for (auto& [index, cause] : checks.Failures())
    report.keptDamaged.push_back({reader.FullPath(static_cast<std::uint32_t>(index)), std::move(cause)});
  report.newHash = ContentHashOf(content);
  report.linkCount = file.linkCount();
  report.outcome = RewriteOutcome::Written;
  return report;
}

}  // namespace marrowick::archive
