// Changes of an archive's tree made in one rewrite: files added or given new content,
// files and folders removed or moved (a folder with everything below it), folders made.
// The changes apply in the order given, each to the tree the ones before it left, and
// the archive is then read once and written once under its lock
// (archive/write/archive_lock.h), as RewriteEntries writes it: every file that no change
// gives new content keeps the bytes it is stored as (the same chunks, the same
// compression), moved files too, copied without being decoded; every directory and file
// keeps its place, a renamed one too, and what comes into a folder goes to its end. The
// new archive has no key layer. Nothing is written unless every change can be made and
// the new archive is complete: on every outcome but Written the archive on disk stays as
// it was.
//
// The rules, for a path "\" between levels ("/" stands for "\"), found as the game finds
// it: spelled exactly, else ignoring ASCII letter case:
//   - A name given to an entry must pass NewEntryPathProblem
//     (archive/format/entry_name.h), and may not be the name of another entry of its
//     folder, letter case aside: a file and a folder of one name, or two names that
//     differ only in letter case, never come of a change. A file or folder keeps its
//     stored name; only a move renames it.
//   - Put: the file gets the content. A path that no entry has is added at the end of its
//     folder, with the folders it needs, and compressed as the archive's first compressed
//     file (LZ77 when there is none). A file of that path is replaced only with `replace`,
//     and its new content compressed as it was.
//   - Remove: the file, or the folder and everything below it.
//   - Move: the file or folder (with everything below it) gets the path `to`, with the
//     folders it needs: in its place when its folder stays, else at the end of the new
//     one. A file at `to` is replaced only with `replace`; a folder there never is, nor
//     is anything by a folder, and a folder never moves into itself. A move that changes
//     only the letter case of the name renames the entry.
//   - MakeFolder: the folder, with the folders above it that are missing.
//   - expected: the content hash that the file the change drops must have on disk (the
//     file that a Put or Move replaces, the file a Remove removes), checked under the lock
//     from the same read of the archive as the rewrite itself, so that nobody's change
//     made meanwhile is lost unasked; with it, the change also needs that file to be
//     there. A folder's removal has no hash: remove its files one by one with theirs
//     first. A file that an earlier change of the list gave content is held to that
//     content's hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/format/format.h"
#include "archive/outcome.h"
#include "archive/result.h"
#include "archive/write/archive_lock.h"
#include "archive/write/entry_rewrite.h"

namespace marrowick::archive {

enum class FileChangeKind { Put, Remove, Move, MakeFolder };

struct FileChange {
  FileChangeKind kind = FileChangeKind::Put;
  std::string path;
  std::string to;                       // Move: the new path
  std::span<const std::byte> content;   // Put: borrowed until ApplyFileChanges returns
  bool replace = false;                 // Put, Move: a file at the path (at `to`) may be replaced
  std::optional<ContentHash> expected;  // see above
};

FileChange PutFile(std::string path, std::span<const std::byte> content, bool replace = false,
                   std::optional<ContentHash> expected = std::nullopt);
FileChange RemoveEntry(std::string path, std::optional<ContentHash> expected = std::nullopt);
FileChange MoveEntry(std::string from, std::string to, bool replace = false,
                     std::optional<ContentHash> expected = std::nullopt);
FileChange MakeFolder(std::string path);

enum class FileChangeOutcome {
  Written,      // the archive on disk holds the changes
  NotOpened,    // the archive could not be read or is no archive
  Refused,      // a change cannot be made (a name, nothing of that path, a name taken): cause says why
  Changed,      // a file does not hold what a change's `expected` says: conflicts tells which
  CannotCarry,  // a file's data does not lie inside the archive, so it could not be kept
  NotWritten,   // the new archive could not be built or written
  Busy,         // another writer holds the archive's lock, and the rewrite did not wait
};

struct FileChangeOptions {
  unsigned threads = 0;  // compress new content on this many threads (0: as many as may run)
  LockOptions lock;      // how the rewrite takes its turn with other writers
};

// A change whose expected content hash the archive did not meet.
struct FileChangeConflict {
  std::size_t change = 0;            // its place in the list
  Error cause;                       // NoSuchEntry: no file there; Damaged: it cannot be read
  std::string path;                  // the file, as the archive spells it (or as asked, where none is)
  std::optional<ContentHash> found;  // its content hash, where it was read
};

struct FileChangeReport {
  // Its cause tells why, for every kind but Written (Changed: the first conflict's).
  Outcome<FileChangeOutcome> outcome{FileChangeOutcome::NotWritten, {}, {}};
  std::size_t change = 0;                     // Refused: the change refused
  bool nameTaken = false;                     // Refused: for a name that another file or folder has (replace may help)
  std::string causePath;                      // CannotCarry: the file that could not be kept
  std::vector<FileChangeConflict> conflicts;  // Changed: every conflict, in the list's order
  // Written, per change in the list's order: the content hash of a Put's content, to
  // give as `expected` to a later change of that file; nothing for the other kinds.
  std::vector<std::optional<ContentHash>> newHashes;
  std::vector<DamagedEntry> keptDamaged;  // files carried over unchanged that cannot be read
  std::uint64_t linkCount = 1;            // Written: as RewriteReport::linkCount
  LockHolder holder;                      // Busy: the writer that holds the archive's lock

  bool written() const { return outcome == FileChangeOutcome::Written; }
};

// Makes the changes to the archive at archivePath in one rewrite; an empty list is
// refused before the archive is read.
FileChangeReport ApplyFileChanges(const std::filesystem::path& archivePath, std::span<const FileChange> changes,
                                  const FileChangeOptions& options = {});

// A new archive without entries at archivePath: refused (of kind Other, nothing written)
// where a file is there already unless `replace`; replaced else, as every write replaces
// an archive. Takes the archive's lock as `lock` says.
Status WriteEmptyArchive(const std::filesystem::path& archivePath, bool replace = false, const LockOptions& lock = {});

}  // namespace marrowick::archive
