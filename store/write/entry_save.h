// Saving one edited entry into its archive, with what happened returned as a value for
// the caller to show: the save checks, under the archive's lock and from the same read
// of the archive as the rewrite itself, that the entry on disk still holds what the
// caller last saw, so that a change made elsewhere is never overwritten unasked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/outcome.h"
#include "archive/result.h"
#include "archive/write/archive_lock.h"
#include "archive/write/entry_rewrite.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// The content hash of an entry's bytes (the first PFileSize bytes of Data): the hash to
// remember when the entry is loaded, and to give as EntrySaveRequest::expected at its save.
// Raises RangeError when PFileSize does not fit Data.
archive::ContentHash EntryContentHash(const UnPacked& entry);

enum class SaveOutcome {
  Written,        // the archive on disk holds the entry's bytes
  ChangedOnDisk,  // the entry on disk is no longer what was expected: nothing was written
  Busy,           // another writer holds the archive, and the save did not wait: nothing was written
  NotSaved,       // the save failed and the archive was left as it was
};

struct EntrySaveRequest {
  // The content hash the entry had on disk when it was loaded, or after the caller's
  // own last save of it (EntrySaveResult::newHash). Nothing: the save replaces
  // whatever the entry holds now (the user chose to overwrite).
  std::optional<archive::ContentHash> expected;
  // How the save takes its turn with other writers of the archive: by default it waits.
  // lock.onWait is told that it waits and for whom; lock.keepWaiting may give up the
  // wait, and lock.wait = false gives up at once (Busy either way). lock.self names
  // the writer for others that must wait; an empty program is the process's own name,
  // and an empty command reads "save".
  archive::LockOptions lock;
};

struct EntrySaveResult {
  // How the save ended; its sentence is what to tell the user:
  //   Written: empty, or, where the archive holds entries that cannot be read (kept
  //     unchanged), "Saved E into A. The archive holds a file that cannot be read (P),
  //     which was kept unchanged." with each cause on a line of its own;
  //   ChangedOnDisk: "E in A was changed on disk after it was opened." (the cause says
  //     how: another content hash, no entry of that path any more, or unreadable);
  //   Busy: "Could not save E: the archive A is being written by marrowick-cli put
  //     (process 1234). The archive was not changed.";
  //   NotSaved: the message WriteBack shows, the cause on a line of its own.
  // Its cause tells why, for every kind but Written.
  archive::Outcome<SaveOutcome> outcome{SaveOutcome::NotSaved, {}, {}};
  // Written: the content hash of the entry as written, to give as `expected` at its
  // next save.
  std::optional<archive::ContentHash> newHash;
  // ChangedOnDisk: the content hash that the entry has on disk; nothing where no entry
  // has the path any more (entryGone) or its content cannot be read.
  std::optional<archive::ContentHash> diskHash;
  bool entryGone = false;
  // Written, where the archive's file had other names (hard links): "A has 2 names; the
  // save gives this name a new file and the other keeps the old content". Empty else.
  std::string hardLinkWarning;
  // Written: entries carried over unchanged because they cannot be read.
  std::vector<archive::DamagedEntry> keptDamaged;
  // Busy: the writer that holds the archive.
  archive::LockHolder holder;

  bool written() const { return outcome == SaveOutcome::Written; }
};

// Gives the entry ParentFile's file UnpackedFile the entry's bytes, as WriteBack does
// (every other entry keeps the bytes it is stored as), when the entry on disk still has
// the content hash `request.expected`. Shows nothing; raises RangeError when PFileSize
// does not fit Data.
EntrySaveResult SaveEntry(const UnPacked& entry, const EntrySaveRequest& request = {});

// One entry of a save of several into one archive.
struct EntryToSave {
  const UnPacked* Entry = nullptr;  // its UnpackedFile gets its first PFileSize bytes
  // As EntrySaveRequest::expected: the content hash the entry had on disk when it was
  // loaded or last saved; nothing overwrites whatever it holds.
  std::optional<archive::ContentHash> Expected;
};

// An entry of a save of several that was changed on disk meanwhile.
struct EntryChangedOnDisk {
  std::size_t Index = 0;                         // its place in the request
  std::optional<archive::ContentHash> DiskHash;  // what it holds now, where that was read
  bool EntryGone = false;                        // no entry has the path any more
  std::string Cause;                             // how it differs
};

struct EntriesSaveResult {
  // How the save ended; its sentence is what to tell the user (E stands for the entries, "units\A.FBI" for one, "12
  // entries" for more):
  //   Written: empty, or "Saved E into A. The archive holds a file that cannot be read
  //     (P), which was kept unchanged." with each cause on a line of its own;
  //   ChangedOnDisk: "units\A.FBI and units\B.FBI in A were changed on disk after they
  //     were opened. Nothing was saved into A." ("was ... it was" for one entry);
  //   Busy: "Could not save E: the archive A is being written by marrowick-cli put
  //     (process 1234). The archive was not changed.";
  //   NotSaved: "Could not save E: the archive A cannot be opened. The archive was not
  //     changed." and the like (as SaveEntry), the cause on a line of its own.
  // Its cause tells why, for every kind but Written.
  archive::Outcome<SaveOutcome> outcome{SaveOutcome::NotSaved, {}, {}};
  // Written: each entry's content hash as written, in the request's order: what to
  // expect at its next save.
  std::vector<archive::ContentHash> newHashes;
  // ChangedOnDisk: every entry that no longer holds what was expected.
  std::vector<EntryChangedOnDisk> changedOnDisk;
  std::string hardLinkWarning;                     // Written: as EntrySaveResult's
  std::vector<archive::DamagedEntry> keptDamaged;  // Written: carried over unchanged, unreadable
  archive::LockHolder holder;                      // Busy: the writer that holds the archive

  bool written() const { return outcome == SaveOutcome::Written; }
};

// Saves several entries of the archive archivePath in one rewrite (every other entry
// keeps the bytes it is stored as), when each of them on disk still has its Expected
// content hash: the checks are made under the archive's lock, from the same read as the
// rewrite, and when any fails nothing is written and every entry that failed is named.
// Every entry's ParentFile must be archivePath. Shows nothing; raises RangeError when an
// entry's PFileSize does not fit its Data. lock: as EntrySaveRequest::lock.
EntriesSaveResult SaveEntries(const std::string& archivePath, std::span<const EntryToSave> entries,
                              const archive::LockOptions& lock = {});

// One file's new content for SaveContents.
struct ContentToSave {
  std::string Path;                    // its path in the archive ("\" between levels)
  std::span<const std::byte> Content;  // borrowed until the save returns
  // What the file must hold on disk for the save to go ahead (ExpectedEntry::exists
  // false: no such file yet); nothing replaces whatever it holds.
  std::optional<archive::ExpectedEntry> Expected;
};

// SaveEntries for contents that no table slot holds, under a turn of the archive's lock
// that the caller took (archive::ArchiveLock::Take) and holds until this returns: it
// read the archive under it and chose the contents from what it read. A lock that is
// Busy or cannot be used ends the save as SaveEntries' does. The message names at most
// ten files (name_list.h).
EntriesSaveResult SaveContents(const std::string& archivePath, std::span<const ContentToSave> contents,
                               const archive::ArchiveLock& held);

// "Could not save E: the archive A holds no entry of that name. The archive was not
// changed.": a save whose file is not in its archive (saved names the file).
std::string NoSuchEntryText(const std::string& saved, const std::string& archivePath);

// "A has N names; the save gives this name a new file and the other keeps the old
// content" ("the other N - 1 keep" for more than two names).
std::string HardLinkWarning(const std::string& archivePath, std::uint64_t names);

}  // namespace marrowick
