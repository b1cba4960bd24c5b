#include "archive/write/entry_rewrite.h"

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/format/format.h"
#include "archive/format/path.h"
#include "archive/read/archive_file.h"
#include "archive/read/file_content.h"
#include "archive/read/reader.h"
#include "archive/read/rewrite_reading.h"
#include "archive/read/stored_data.h"
#include "archive/system/processors.h"
#include "archive/write/writer.h"

namespace marrowick::archive {
namespace {

// From this many checks of files' content on, a rewrite makes them on more threads.
constexpr std::size_t ChecksWorthAThread = 64;

// The files of the archive by their full path in upper case, so that each path of a
// request is found at once.
class FilesByPath {
 public:
  explicit FilesByPath(const ArchiveReader& reader) : paths_(reader.entries().size()) {
    const auto size = static_cast<std::uint32_t>(reader.entries().size());
    for (std::uint32_t i = 0; i < size; ++i) {
      if (reader.entry(i).isDirectory) continue;
      paths_[i] = reader.FullPath(i);
      byFolded_[Folded(paths_[i])].push_back(i);
    }
  }

  // The files whose full path is path: exactly, else ignoring ASCII letter case.
  std::vector<std::uint32_t> Matching(std::string_view path) const {
    const auto found = byFolded_.find(Folded(path));
    if (found == byFolded_.end()) return {};
    std::vector<std::uint32_t> exact;
    for (const std::uint32_t i : found->second)
      if (paths_[i] == path) exact.push_back(i);
    return exact.empty() ? found->second : exact;
  }

  const std::string& PathOf(std::uint32_t index) const { return paths_[index]; }

  static std::string Folded(std::string_view path) {
    std::string folded(path);
    for (char& c : folded) c = AsciiUpper(c);
    return folded;
  }

 private:
  std::vector<std::string> paths_;  // by entry index; empty for a directory
  std::unordered_map<std::string, std::vector<std::uint32_t>> byFolded_;
};

// The content hashes of the files that the checks look at, each file's bytes read with
// many others in one block rather than with reads of its own, on several threads when
// there are many. A file that cannot be decoded from its block (its data runs past it,
// or is damaged) is read on its own, which says why it cannot be read.
class CheckedHashes {
 public:
  CheckedHashes(const ArchiveFile& file, const ArchiveReader& reader, std::vector<std::uint32_t> indexes,
                unsigned threads)
      : file_(file), reader_(reader), hashes_(reader.entries().size()) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::sort(indexes.begin(), indexes.end(), [&reader](std::uint32_t a, std::uint32_t b) {
      return reader.entry(a).file.dataOffset < reader.entry(b).file.dataOffset;
    });
    // Groups of files whose data lies close together, each read as one block.
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t first = 0; first < indexes.size();) {
      std::size_t last = first + 1;
      const std::uint64_t start = reader.entry(indexes[first]).file.dataOffset;
      while (last < indexes.size() && reader.entry(indexes[last]).file.dataOffset - start < BlockSize) ++last;
      groups.emplace_back(first, last);
      first = last;
    }
    const auto hashGroups = [&](std::size_t firstGroup, std::size_t lastGroup) {
      ChunkDecoder decoder;  // reused from file to file
      std::vector<std::byte> content;
      for (std::size_t g = firstGroup; g < lastGroup; ++g) HashGroup(indexes, groups, g, decoder, content);
    };
    const std::size_t parts =
        std::max<std::size_t>(1, std::min<std::size_t>(std::max(1u, threads), indexes.size() / ChecksWorthAThread));
    const std::size_t perPart = (groups.size() + parts - 1) / std::max<std::size_t>(parts, 1);
    std::vector<std::future<void>> others;
    for (std::size_t part = 1; part < parts && part * perPart < groups.size(); ++part)
      others.push_back(std::async(std::launch::async, hashGroups, part * perPart,
                                  std::min(groups.size(), (part + 1) * perPart)));
    hashGroups(0, std::min(groups.size(), perPart));
    for (std::future<void>& other : others) other.get();  // passes on what a thread raised
  }

  const Result<ContentHash>& Of(std::uint32_t index) const { return *hashes_[index]; }

 private:
  // Blocks of about this size hold the data of many small files.
  static constexpr std::uint64_t BlockSize = 1u << 20;

  void HashGroup(const std::vector<std::uint32_t>& indexes,
                 const std::vector<std::pair<std::size_t, std::size_t>>& groups, std::size_t g, ChunkDecoder& decoder,
                 std::vector<std::byte>& content) {
    const auto [first, last] = groups[g];
    const std::uint64_t start = reader_.entry(indexes[first]).file.dataOffset;
    // The block ends where the next group's data starts (no file's data runs into
    // another's), or a block's length after its last file starts.
    const std::uint64_t lastStart = reader_.entry(indexes[last - 1]).file.dataOffset;
    std::uint64_t end =
        g + 1 < groups.size() ? reader_.entry(indexes[groups[g + 1].first]).file.dataOffset : lastStart + BlockSize;
    end = std::min({end, lastStart + BlockSize, file_.size()});
    Result<std::vector<std::byte>> block = end > start ? file_.Read(start, end - start) : Error{"empty block"};
    for (std::size_t k = first; k < last; ++k) {
      const std::uint32_t index = indexes[k];
      FileRecord here = reader_.entry(index).file;
      if (block) {
        here.dataOffset = static_cast<std::uint32_t>(here.dataOffset - start);
        const ContentMemory memory = [&content](std::size_t size) {
          content.resize(size);
          return std::span<std::byte>(content);
        };
        if (DecodeFileContent(*block, KeyLayer(0), here, MaxFileSize, decoder, memory).ok()) {
          hashes_[index] = ContentHashOf(std::span<const std::byte>(content.data(), here.fileSize));
          continue;
        }
      }
      hashes_[index] = StoredContentHash(file_, reader_.entry(index).file, decoder);
    }
  }

  const ArchiveFile& file_;
  const ArchiveReader& reader_;
  std::vector<std::optional<Result<ContentHash>>> hashes_;  // by entry index
};

// Whether the files of the path hold what the caller expects: nothing when they do,
// else what they hold instead.
std::optional<ChangedEntry> CheckExpected(const ExpectedEntry& expected, const FilesByPath& files,
                                          const CheckedHashes& hashes, std::string_view entryPath,
                                          const std::vector<std::uint32_t>& matches) {
  ChangedEntry changed;
  if (matches.empty()) {
    if (!expected.exists) return std::nullopt;
    changed.cause = Error{"no file " + std::string(entryPath) + " in the archive", ErrorKind::NoSuchEntry};
    return changed;
  }
  for (const std::uint32_t i : matches) {
    const std::string& path = files.PathOf(i);
    const Result<ContentHash>& hash = hashes.Of(i);
    if (!hash) {
      changed.cause = Error{path + " cannot be read: " + hash.message(), ErrorKind::Damaged};
      changed.causePath = path;
      return changed;
    }
    if (!expected.exists) {
      changed.found = *hash;
      changed.cause = Error{path + " is in the archive already"};
      changed.causePath = path;
      return changed;
    }
    if (*hash != expected.hash) {
      changed.found = *hash;
      changed.cause = Error{"the content hash of " + path + " is " + hash->Hex() + ", not " + expected.hash.Hex()};
      changed.causePath = path;
      return changed;
    }
  }
  return std::nullopt;
}

EntriesRewriteReport FailedAll(RewriteOutcome outcome, Error cause) {
  EntriesRewriteReport report;
  report.outcome.kind = outcome;
  report.outcome.cause = std::move(cause);
  return report;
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
  const EntryReplacement replacement{std::string(entryPath), content, rewrite.expected};
  EntriesRewriteOptions options;
  options.missing = rewrite.missing;
  options.threads = rewrite.threads;
  options.lock = rewrite.lock;
  EntriesRewriteReport all = RewriteEntries(archivePath, std::span(&replacement, 1), options);

  RewriteReport report;
  report.outcome = std::move(all.outcome);
  report.causePath = std::move(all.causePath);
  if (!all.changed.empty()) {
    report.causePath = std::move(all.changed.front().causePath);
    report.found = all.changed.front().found;
  }
  if (!all.replaced.empty()) report.replaced = std::move(all.replaced.front());
  if (!all.added.empty()) report.added = std::move(all.added.front());
  report.keptDamaged = std::move(all.keptDamaged);
  if (!all.newHashes.empty()) report.newHash = all.newHashes.front();
  report.linkCount = all.linkCount;
  report.holder = std::move(all.holder);
  return report;
}

EntriesRewriteReport RewriteEntries(const std::filesystem::path& archivePath,
                                    std::span<const EntryReplacement> replacements,
                                    const EntriesRewriteOptions& rewrite) {
  if (replacements.empty()) return FailedAll(RewriteOutcome::NotWritten, Error{"no file to rewrite"});
  std::unordered_map<std::string, std::size_t> requested;
  for (std::size_t r = 0; r < replacements.size(); ++r) {
    if (replacements[r].content.size() > MaxFileSize)
      return FailedAll(RewriteOutcome::NotWritten,
                       Error{(replacements.size() > 1 ? replacements[r].path + ": " : std::string()) +
                             "file is larger than " + std::to_string(MaxFileSize) + " bytes"});
    if (!requested.emplace(FilesByPath::Folded(replacements[r].path), r).second)
      return FailedAll(RewriteOutcome::NotWritten, Error{"two new contents are given for " + replacements[r].path});
  }

  // The lock comes first: what is read below is what the writer before this one left.
  std::optional<ArchiveLock> ownLock;
  if (rewrite.held == nullptr) ownLock.emplace(ArchiveLock::Take(archivePath, rewrite.lock));
  const ArchiveLock& lock = rewrite.held != nullptr ? *rewrite.held : *ownLock;
  if (lock.state() == ArchiveLock::State::Busy) {
    EntriesRewriteReport busy = FailedAll(RewriteOutcome::Busy, lock.error());
    busy.holder = lock.holder();
    return busy;
  }
  if (!lock.mayWrite()) return FailedAll(RewriteOutcome::NotWritten, lock.error());

  // Only the header and the directory block are read whole; file data is read where it
  // lies, a file at a time, and copied to the new archive without being held.
  Result<std::unique_ptr<ArchiveHead>> head = OpenArchiveHead(archivePath);
  if (!head) return FailedAll(RewriteOutcome::NotOpened, head.error());
  ArchiveFile& file = (*head)->file;
  const ArchiveReader& reader = *(*head)->reader;

  // Which replacement each file gets, and the checks, all from this one read.
  const FilesByPath files(reader);
  constexpr std::size_t Kept = static_cast<std::size_t>(-1);
  std::vector<std::size_t> replacementOf(reader.entries().size(), Kept);
  std::vector<std::vector<std::uint32_t>> matches(replacements.size());
  EntriesRewriteReport report;
  for (std::size_t r = 0; r < replacements.size(); ++r) {
    matches[r] = files.Matching(replacements[r].path);
    for (const std::uint32_t i : matches[r]) replacementOf[i] = r;
  }
  // The checks, from this one read of the archive.
  std::vector<std::uint32_t> toHash;
  for (std::size_t r = 0; r < replacements.size(); ++r)
    if (replacements[r].expected) toHash.insert(toHash.end(), matches[r].begin(), matches[r].end());
  const unsigned checkThreads = rewrite.threads != 0 ? rewrite.threads : ThreadsFor(toHash.size() / ChecksWorthAThread);
  const CheckedHashes hashes(file, reader, std::move(toHash), checkThreads);
  for (std::size_t r = 0; r < replacements.size(); ++r) {
    if (!replacements[r].expected) continue;
    if (std::optional<ChangedEntry> changed =
            CheckExpected(*replacements[r].expected, files, hashes, replacements[r].path, matches[r])) {
      changed->index = r;
      report.changed.push_back(std::move(*changed));
    }
  }
  if (!report.changed.empty()) {
    report.outcome.kind = RewriteOutcome::Changed;
    report.outcome.cause = report.changed.front().cause;
    return report;
  }
  if (rewrite.missing == MissingEntry::Refuse) {
    for (std::size_t r = 0; r < replacements.size(); ++r)
      if (matches[r].empty()) report.missing.push_back(r);
    if (!report.missing.empty()) {
      report.outcome.kind = RewriteOutcome::NoSuchEntry;
      report.outcome.cause =
          Error{"no file " + replacements[report.missing.front()].path + " in the archive", ErrorKind::NoSuchEntry};
      return report;
    }
  }

  ArchiveWriter writer;
  StoredDataChecks checks;  // made as the carried data is copied, so it is read once
  report.replaced.resize(replacements.size());
  std::vector<ArchiveWriter::NodeId> nodes(reader.entries().size());
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
    const DirectoryEntry& entry = reader.entry(i);
    const ArchiveWriter::NodeId parent =
        entry.parent == ArchiveReader::RootDirectory ? ArchiveWriter::RootNode : nodes[entry.parent];
    if (entry.isDirectory) {
      nodes[i] = writer.CarryDirectory(parent, entry.name);
      continue;
    }
    if (const std::size_t r = replacementOf[i]; r != Kept) {
      nodes[i] = writer.CarryFile(parent, entry.name, replacements[r].content, RecompressionOf(entry.file));
      report.replaced[r].push_back(files.PathOf(i));
      continue;
    }
    const Result<StoredExtent> extent = LocateStoredData(file, entry.file);
    if (!extent) {
      // Data that cannot even be located cannot be carried over: the save would lose it.
      EntriesRewriteReport failed = FailedAll(RewriteOutcome::CannotCarry, extent.error());
      failed.causePath = files.PathOf(i);
      return failed;
    }
    checks.Expect(i, *extent, entry.file);
    nodes[i] = writer.CarryFile(parent, entry.name,
                                StoredFileData{&file, extent->offset, extent->size,
                                               static_cast<Compression>(entry.file.compression), entry.file.fileSize});
  }

  for (std::size_t r = 0; r < replacements.size(); ++r) {
    if (!matches[r].empty()) continue;
    if (Status added = writer.AddFile(replacements[r].path, replacements[r].content, AddedFileCompression(reader));
        !added)
      return FailedAll(RewriteOutcome::CannotAdd, added.error());
    report.added.push_back(replacements[r].path);
  }

  WriteOptions options;
  options.threads = rewrite.threads;
  options.inspectCarried = [&checks](std::uint64_t offset, std::span<const std::byte> bytes) {
    checks.See(offset, bytes);
  };
  if (Status written = writer.WriteTo(lock, options); !written)
    return FailedAll(RewriteOutcome::NotWritten, written.error());
  // A file whose chunks cannot be decoded is kept as it was, and told of.
  for (auto& [index, cause] : checks.Failures())
    report.keptDamaged.push_back({files.PathOf(static_cast<std::uint32_t>(index)), std::move(cause)});
  for (const EntryReplacement& replacement : replacements)
    report.newHashes.push_back(ContentHashOf(replacement.content));
  report.linkCount = file.linkCount();
  report.outcome.kind = RewriteOutcome::Written;
  return report;
}

}  // namespace marrowick::archive
