// What this run knows of its archives on disk and what waits to be written to them: the
// one record that the window and the command line keep, and that every save goes
// through (Save All, the Edit Page's save, Undo last save, set and apply).
//
// For each open archive, its file as this run last read or wrote it (a FileStamp), so
// that a write of another program is noticed.
//
// For each loaded file that a change touched, the bytes the disk held when the file was
// read or last written, with their content hash, and what waits to be saved:
//   - value changes (cell edits, Change values, imports, set, apply, Undo last save),
//     each a key of one definition with its value as read and ours. Where another
//     program changed the file since it was read, a save makes them again on the text
//     the disk holds then (value_merge.h): both programs' changes are kept, and only
//     where both changed the same value is there a question;
//   - a whole text: the Edit Page's, stored in the file but not yet on disk. A save
//     writes it whole; where the disk's file changed since it was read, it asks first.
// A file holds no record while it holds what the disk holds.
//
// And what the last Save All changed, value by value, for Undo last save, which puts
// back only those values, on the files as they are then.
//
// Files are known by their table slot (UnPacked*). Closing or reloading an archive moves
// the slots of the archives opened after it; FollowMoves follows them (the Workspace
// calls it in the same call that moves them).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/outcome.h"
#include "archive/write/archive_lock.h"
#include "catalogue/changes/change_step.h"
#include "catalogue/changes/value_merge.h"
#include "catalogue/listing/archive_splice.h"
#include "store/load/archive_identity.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// A whole text whose file the disk changed since it was read: the save asks before it
// writes over it.
struct TextChangedOnDisk {
  UnPacked* Entry = nullptr;
  bool Gone = false;     // the archive holds no such file any more
  std::string DiskText;  // what the disk holds now (empty when gone or unreadable)
};

// The values one save wrote into one file, and all of one archive: what Undo last save
// puts back.
struct SavedFile {
  UnPacked* Entry = nullptr;
  bool Sectioned = false;
  std::vector<WrittenValue> Values;
};
struct SavedArchive {
  std::string Archive;
  std::vector<SavedFile> Files;
};

struct ArchiveSaveRequest {
  std::string Archive;  // as the files' ParentFile spells it
  // The files to save; none: every file of the archive with value changes waiting (Save
  // All). A file with a whole text is saved whole.
  std::vector<UnPacked*> Files;
  // The answers to value conflicts found so far; where it gives none, the save writes
  // nothing and returns the conflicts, to be asked and answered in the next try.
  ConflictAnswers Answers;
  // Whole texts to write over what the disk holds now (the answer Overwrite).
  std::vector<const UnPacked*> OverwriteTexts;
  // How the save takes its turn with other writers (store/write/entry_save.h).
  archive::LockOptions Lock;
};

enum class ArchiveSaveOutcome {
  Written,    // every file of the request that could be written is on disk
  Conflicts,  // nothing was written: Conflicts and Texts need answers
  Busy,       // another writer holds the archive, and the save did not wait
  NotSaved,   // the archive could not be written: the sentence says why
};

struct ArchiveSaveResult {
  // How the save ended. Its sentence: for Busy and NotSaved, why, with the cause; for
  // Written, what else to tell (files of the archive kept as they were because they
  // cannot be read), or empty.
  archive::Outcome<ArchiveSaveOutcome> outcome{ArchiveSaveOutcome::NotSaved, {}, {}};
  std::string HardLinkWarning;           // Written: as EntrySaveResult's
  std::vector<ValueConflict> Conflicts;  // values both programs changed, without an answer
  std::vector<TextChangedOnDisk> Texts;  // whole texts whose file changed on disk
  std::vector<UnPacked*> Written;        // files that now hold what the disk holds
  // Files whose bytes changed with the save (merged with another program's changes,
  // or given up for theirs): their rows are to be built again.
  std::vector<UnPacked*> Rebuilt;
  std::vector<ValueConflict> KeptTheirs;  // answered Theirs: left as the other program wrote them
  // Files whose changes could not be written (gone from the archive, Overwrite asked):
  // their changes still wait.
  std::vector<UnPacked*> NotWritten;
  // Another program wrote the archive since this run last read or wrote it: its other
  // files may hold more than the tables show (Workspace::RefreshFromDisk reads them).
  bool OtherWriter = false;
  SavedArchive Saved;  // Written: the values written, for Undo last save

  bool written() const { return outcome == ArchiveSaveOutcome::Written; }
};

class DiskRecord {
 public:
  DiskRecord() = default;
  DiskRecord(const DiskRecord&) = delete;
  DiskRecord& operator=(const DiskRecord&) = delete;

  // ---- Archives -------------------------------------------------------------------
  // The archive was read (opened, read again) as its file was at stamp, taken before
  // the read: a write that came while it was read is then noticed later.
  void NoteRead(const std::string& archive, std::optional<FileStamp> stamp);
  // The archive is closed: its stamp, its files' changes and its part of the last
  // save are forgotten (the bytes of its files are left alone).
  void Forget(const std::string& archive);
  // Whether the archive's file is no longer what this run last read or wrote (another
  // program wrote, replaced or removed it), or a file of it shown with changes is older
  // than the disk's copy (NoteOlderThanDisk): whether the tables show less than the disk.
  bool ChangedOnDisk(const std::string& archive) const;
  // The disk's copy of entry, which has changes waiting, changed since it was read.
  void NoteOlderThanDisk(const UnPacked& entry);

  // ---- Changes --------------------------------------------------------------------
  // Gives every file of the step its After bytes (a redo), or its Before bytes (an
  // undo), and notes the values it changes. Each file must hold the bytes the step
  // starts from, or, where it does not (a save merged it with another program's
  // changes, or read it anew), the values the step starts from, which are then changed
  // in place; otherwise nothing changes, and the files that fit neither way are
  // returned. TooLargeError as SetEntryBytes, before anything changes.
  std::vector<UnPacked*> Apply(const ChangeStep& step);
  std::vector<UnPacked*> Revert(const ChangeStep& step);
  // Stores a whole text in entry (the Edit Page's save): its bytes become `bytes` and it
  // waits to be written whole. TooLargeError before anything changes.
  void StoreText(UnPacked& entry, bool sectioned, std::string_view bytes);

  // Whether entry has value changes waiting: differs from what the disk holds (or, with
  // a whole text waiting, from that text) in a definition.
  bool IsPending(const UnPacked& entry) const;
  // Whether one definition of it (its section place; -1 for a unit) differs so.
  bool IsDefinitionChanged(const UnPacked& entry, int section) const;
  // Whether a change waits for the key of that definition (letter case ignored).
  bool IsValueChanged(const UnPacked& entry, int section, std::string_view key) const;
  // Whether a whole text waits in entry: the disk lacks what it holds.
  bool HoldsText(const UnPacked& entry) const;

  // The definitions with value changes waiting, in how many files and archives.
  PendingCount Count() const;
  PendingCount CountOf(const std::string& archive) const;
  // The archives with value changes waiting, in the order of their first change.
  LineList PendingArchives() const;
  // The files whose whole text waits, in the order stored.
  std::vector<UnPacked*> Texts() const;
  std::vector<UnPacked*> TextsOf(const std::string& archive) const;
  // What the disk held for entry when it was read, where entry has a record.
  std::optional<std::string_view> DiskBytes(const UnPacked& entry) const;
  // The content hash of what the disk held for entry when it was read or last written:
  // of its record's bytes where it has one, else of the bytes it holds, which are then
  // the disk's. A change of the file that checks it on disk expects it there.
  archive::ContentHash DiskHashOf(const UnPacked& entry) const;

  // Gives every file of the archive with a change what the disk held back, and forgets
  // its changes and texts.
  void Discard(const std::string& archive);
  // Follows files that a close or a reload moved; the record of a file that went goes.
  void FollowMoves(const EntryMoves& moves);

  // ---- Saving ---------------------------------------------------------------------
  // Saves the request's files into their archive, in one rewrite under one turn of the
  // archive's lock. Where another program wrote the archive since this run last read or
  // wrote it, the files are read again under the lock: a file the disk still holds as
  // read is written as it is; value changes are merged into the text the disk holds
  // (value_merge.h) and written without a question where no value was changed on both
  // sides; a whole text whose file changed is written only where OverwriteTexts names
  // it. Anything without an answer ends the save with Conflicts, nothing written; the
  // request is made again with the answers. Written: the files hold what was written
  // and have no record; the archive's stamp is noted (unless another program wrote it,
  // which leaves it changed on disk until its other files are read again).
  ArchiveSaveResult Save(const ArchiveSaveRequest& request);

  // ---- Undo last save -------------------------------------------------------------
  // The values the last Save All wrote, archive by archive (what Undo last save puts
  // back); replaced by each Save All that wrote anything.
  void SetLastSave(std::vector<SavedArchive> saved);
  const std::vector<SavedArchive>& LastSave() const { return lastSave_; }
  bool CanUndoLastSave() const { return !lastSave_.empty(); }
  void ForgetLastSaveOf(const std::string& archive);
  // The files of the last save with changes waiting: Undo last save waits for them.
  std::vector<UnPacked*> LastSaveFilesPending() const;
  // The values of the last save that their files no longer hold as it wrote them (read
  // anew from the disk since, with another program's change): conflicts whose Theirs is
  // the value now, Ours what the save replaced, Read what it wrote.
  std::vector<ValueConflict> LastSaveChangedSince() const;
  // The step that puts back what the last save replaced, on the files as they are:
  // each value of it but those answered Theirs (LastSaveChangedSince), and the
  // archives it touches. The last save is then forgotten; its step, once applied, is
  // saved as any change.
  ChangeStep UndoLastSaveStep(const ConflictAnswers& answers, LineList& archives);

 private:
  struct FileRecord {
    UnPacked* Entry = nullptr;
    bool Sectioned = false;
    std::string Disk;  // what the disk held when read or last written
    archive::ContentHash DiskHash;
    std::optional<std::string> Text;   // a whole text waiting: the bytes stored
    std::vector<PendingValue> Values;  // value changes waiting, in the order made
    std::vector<int> Changed;          // the definitions that differ from Text or Disk
    bool OlderThanDisk = false;        // the disk's copy changed since Disk was read
  };
  struct ArchiveRecord {
    std::optional<FileStamp> Stamp;
    bool Stale = false;  // another program wrote it; its files are not read again yet
  };

  std::vector<UnPacked*> Swap(const ChangeStep& step, bool forward);
  FileRecord& RecordOf(UnPacked& entry, bool sectioned);
  FileRecord* Find(const UnPacked& entry);
  const FileRecord* Find(const UnPacked& entry) const;
  void NoteValue(FileRecord& file, int section, const std::string& key, const KeyValue& from, const KeyValue& to);
  // Works out which definitions differ, and drops records that hold nothing any more.
  void Settle(FileRecord& file);
  void DropEmpty();
  void Reindex();
  PendingCount CountIf(const std::string* archive) const;
  ArchiveSaveResult SaveOnce(const ArchiveSaveRequest& request, bool readAll, bool& again);

  std::unordered_map<std::string, ArchiveRecord> archives_;
  std::vector<FileRecord> files_;  // in the order of their first change
  std::unordered_map<const UnPacked*, std::size_t> placeOf_;
  std::vector<SavedArchive> lastSave_;
};

}  // namespace marrowick
