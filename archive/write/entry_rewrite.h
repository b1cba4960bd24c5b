// Rewriting files of an archive on disk (one, or several in one pass): the archive is
// read once, and a new one is written in its place with every directory and file in
// the same order, where each file that does not change keeps the bytes it is stored as
// (the same chunks, the same compression), copied without being decoded, and only the
// new content is compressed, with the method of the file it replaces. The new archive has no key layer (HeaderKey
// 0). There is no limit on the number of entries.
//
// The rewrite holds the archive's lock (archive/write/archive_lock.h) from before it reads the
// archive until the new one has replaced it, so that rewrites of one archive take turns
// and each starts from what the one before it wrote. Under the lock it can check that
// the entry still holds what the caller last saw (its content hash), so that a change
// made by another program meanwhile is never overwritten unasked: from the same read of
// the archive as the rewrite itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/outcome.h"
#include "archive/result.h"
#include "archive/write/archive_lock.h"

namespace marrowick::archive {

// What to do when no file of the archive has the path.
enum class MissingEntry {
  Refuse,  // leave the archive as it is
  Add,     // add the file at the end of its folder, creating the folders it needs
};

enum class RewriteOutcome {
  Written,      // the archive on disk holds the new content
  NotOpened,    // the archive could not be read or is no archive
  NoSuchEntry,  // no file has the path, and none was to be added
  CannotCarry,  // a file's data does not lie inside the archive, so it could not be kept
  CannotAdd,    // the path cannot be added (a folder of that name, a file on the way)
  NotWritten,   // the new archive could not be built or written
  Changed,      // the entry does not hold what RewriteOptions::expected says: nothing written
  Busy,         // another writer holds the archive's lock, and the rewrite did not wait
};

// What the entry must hold, when the rewrite reads the archive, for it to go ahead.
struct ExpectedEntry {
  bool exists = true;  // false: no file may have the path yet
  ContentHash hash;    // when it exists: the content hash of every file the rewrite would give the new content
};

struct RewriteOptions {
  MissingEntry missing = MissingEntry::Refuse;
  unsigned threads = 0;  // compress the new content on this many threads (0: as many as may run)
  // Nothing: whatever the entry holds is replaced.
  std::optional<ExpectedEntry> expected;
  // How the rewrite waits for another writer of the archive, and who it says it is.
  LockOptions lock;
};

// A file kept as it was stored although its chunks cannot be decoded.
struct DamagedEntry {
  std::string path;
  Error cause;
};

struct RewriteReport {
  // Its cause tells why, for every kind but Written.
  Outcome<RewriteOutcome> outcome{RewriteOutcome::NotWritten, {}, {}};
  std::string causePath;                  // the file a CannotCarry outcome is about
  std::vector<std::string> replaced;      // full paths of the files given the new content
  std::string added;                      // the path added, when MissingEntry::Add added one
  std::vector<DamagedEntry> keptDamaged;  // files carried over unchanged that cannot be read
  // Changed: the content hash that a file of the path has on disk, where it differs from
  // the one expected; nothing where no file has the path or its content cannot be read.
  std::optional<ContentHash> found;
  ContentHash newHash;  // Written: the content hash of the new content
  // Written: how many names (hard links) the archive's file had. Only the name written
  // gets the new file; the others keep the old one.
  std::uint64_t linkCount = 1;
  LockHolder holder;  // Busy: the writer that holds the archive's lock

  bool written() const { return outcome == RewriteOutcome::Written; }
};

// Gives the file `entryPath` of the archive at `archivePath` the bytes `content`. The
// path ("\" between levels) matches the files whose full path is the same byte for
// byte; when none is, those whose path differs only in ASCII letter case. Every match
// gets the content. Nothing is written unless the new archive is complete: on every
// outcome but Written the archive on disk stays as it was. The rewrite waits for the
// archive's lock unless options.lock says otherwise; Changed and Busy leave the archive
// as it was, like every other failure.
RewriteReport RewriteEntry(const std::filesystem::path& archivePath, std::string_view entryPath,
                           std::span<const std::byte> content, const RewriteOptions& options);
// The same without a check of the entry, waiting for the lock. `threads` compresses
// the new content (0: as many as may run, archive/system/processors.h).
RewriteReport RewriteEntry(const std::filesystem::path& archivePath, std::string_view entryPath,
                           std::span<const std::byte> content, MissingEntry missing = MissingEntry::Refuse,
                           unsigned threads = 0);

// Several files of one archive given new content in one rewrite: the archive is read
// once and written once, under one turn of its lock, and every other file keeps the
// bytes it is stored as. Each replacement may carry its own check (its expected
// content hash): all of them are made from the one read of the archive before
// anything is written, and when any fails, nothing is written and every failure is
// reported.
struct EntryReplacement {
  std::string path;                       // "\" between levels, matched as RewriteEntry matches
  std::span<const std::byte> content;     // borrowed until the rewrite returns
  std::optional<ExpectedEntry> expected;  // nothing: whatever the file holds is replaced
};

struct EntriesRewriteOptions {
  MissingEntry missing = MissingEntry::Refuse;  // for every replacement whose path no file has
  unsigned threads = 0;  // compress the new contents on this many threads (0: as many as may run)
  LockOptions lock;
  // The archive's lock, held already by the caller (who read the archive under it and
  // chose the new contents from what it read): the rewrite then takes no turn of its
  // own, and `lock` is not used.
  const ArchiveLock* held = nullptr;
};

// A replacement whose check failed: what RewriteReport tells of a Changed outcome.
struct ChangedEntry {
  std::size_t index = 0;             // the replacement's place in the request
  Error cause;                       // NoSuchEntry: no file has the path; Damaged: it cannot be read
  std::string causePath;             // the file that differs, as stored
  std::optional<ContentHash> found;  // its content hash, where it was read
};

struct EntriesRewriteReport {
  // Its cause tells why, for every kind but Written (Changed: the first failure's).
  Outcome<RewriteOutcome> outcome{RewriteOutcome::NotWritten, {}, {}};
  std::string causePath;              // CannotCarry: the file that could not be kept
  std::vector<ChangedEntry> changed;  // Changed: every replacement whose check failed, in order
  // NoSuchEntry: the replacements whose path no file has (MissingEntry::Refuse).
  std::vector<std::size_t> missing;
  // Written, per replacement in the request's order: the full paths given its content
  // (empty for one that was added), and the content hash of that content.
  std::vector<std::vector<std::string>> replaced;
  std::vector<ContentHash> newHashes;
  std::vector<std::string> added;         // Written: the paths added (MissingEntry::Add)
  std::vector<DamagedEntry> keptDamaged;  // files carried over unchanged that cannot be read
  std::uint64_t linkCount = 1;            // Written: as RewriteReport::linkCount
  LockHolder holder;                      // Busy: the writer that holds the archive's lock

  bool written() const { return outcome == RewriteOutcome::Written; }
};

// Gives each replacement's files its content, in one rewrite of the archive at
// `archivePath`; on every outcome but Written the archive on disk stays as it was.
// Two replacements whose paths differ only in letter case, and an empty request, are
// refused (NotWritten) before the archive is read.
EntriesRewriteReport RewriteEntries(const std::filesystem::path& archivePath,
                                    std::span<const EntryReplacement> replacements,
                                    const EntriesRewriteOptions& options = {});

}  // namespace marrowick::archive
