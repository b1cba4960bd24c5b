// Changes made to definitions in memory (cell edits, batch changes, CSV imports) that
// no archive holds yet. Each step swaps the bytes of the files it touches, and keeps
// them before and after, so that it is undone and redone exactly (a QUndoCommand
// holds a step and calls Apply and Revert). The record knows, for each file changed,
// what it held before its first change (what its archive holds) and the content hash
// to expect on disk when it is saved, counts the definitions that differ, and gives
// what to save per archive.
//
// Files are known by their table slot (UnPacked*). Closing or reloading an archive moves
// the slots of the archives opened after it: Forget the archive's changes first (and
// drop the steps that touch it), then let the record and the steps follow the moves.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/content_hash.h"
#include "catalogue/archive_splice.h"
#include "catalogue/value_changes.h"
#include "store/unpacked.h"

namespace marrowick {

// One step of changes, undone and redone as one: a cell edit, a batch, an import.
struct ChangeStep {
  std::string Text;  // what the step did, for an Undo menu item: "Change BuildCostMetal of 12 definitions"
  std::vector<EntryBytesChange> Entries;
};

// The step a preview applies (the second form takes the preview's bytes over).
ChangeStep StepOf(const ValueChangePreview& preview, std::string text);
ChangeStep StepOf(ValueChangePreview&& preview, std::string text);

// Points the step at where its files went (a close or a reload moved them); a file that
// went is dropped from the step.
void FollowMoves(ChangeStep& step, const EntryMoves& moves);

// Gives entry the bytes: Data, PFileSize and Changed = 1. Raises TooLargeError for
// more than a definition file may hold, before anything changes.
void SetEntryBytes(UnPacked& entry, std::string_view bytes);

// The definitions of a file that differ between two of its texts: each section place
// whose statements differ (or -1, for a unit file that differs); a file whose bytes
// differ without any statement differing counts as its first definition.
std::vector<int> ChangedDefinitions(const UnPacked& entry, std::string_view before, std::string_view after,
                                    bool sectioned);

// How many definitions differ from what their archives hold, in how many files and
// archives.
struct PendingCount {
  int Definitions = 0;
  int Entries = 0;
  int Archives = 0;

  bool Empty() const { return Entries == 0; }
};

// "12 definitions changed in 2 archives", "1 definition changed in 1 archive"; empty
// when nothing is pending.
std::string PendingText(const PendingCount& count);

// One file to save: the entry holds the bytes, and Expected is the hash it must have on
// disk for the save to go ahead.
struct PendingEntry {
  UnPacked* Entry = nullptr;
  std::optional<archive::ContentHash> Expected;
};

// What to save into one archive.
struct PendingArchive {
  std::string Archive;  // ParentFile
  std::vector<PendingEntry> Entries;
};

// A save as it was made, so that "Undo last save" can restore the files' previous
// bytes with a save of its own (expecting Hash on disk).
struct SavedEntry {
  UnPacked* Entry = nullptr;
  bool Sectioned = false;
  std::string Before;          // what the archive held before the save
  archive::ContentHash Hash;   // what the save wrote
};

// Points the record of a save at where its files went; a file that went is dropped.
void FollowMoves(std::vector<SavedEntry>& saved, const EntryMoves& moves);

class PendingChanges {
 public:
  // Tells the content hash that an entry had on disk when it was loaded or last saved,
  // where the caller remembers it; without one (or where it gives nothing), the hash of
  // the bytes the entry held before its first change is expected.
  using DiskHashOf = std::function<std::optional<archive::ContentHash>(const UnPacked& entry)>;
  explicit PendingChanges(DiskHashOf diskHash = {});

  // Gives every file of the step its After bytes (a redo), or its Before bytes (an
  // undo). Each file must hold the bytes the step starts from: otherwise nothing
  // changes, and the files that hold other bytes are returned (the step no longer fits
  // them, e.g. after an Edit Page save).
  std::vector<UnPacked*> Apply(const ChangeStep& step);
  std::vector<UnPacked*> Revert(const ChangeStep& step);

  // Whether the entry, or one definition of it (its section place, -1 for a unit),
  // differs from what its archive holds.
  bool IsPending(const UnPacked& entry) const;
  bool IsDefinitionChanged(const UnPacked& entry, int section) const;

  PendingCount Count() const;
  // The same for the files of one archive.
  PendingCount CountOf(const std::string& archive) const;
  // The pending files of each archive, archives in the order of their first change.
  std::vector<PendingArchive> ByArchive() const;
  // The bytes the entry held before its first pending change, or nothing.
  std::optional<std::string_view> Original(const UnPacked& entry) const;

  // After a save of entries into their archive (SaveEntries, Written): each holds what
  // was saved, with newHashes[i] as the hash to expect next. Returns the record for
  // "Undo last save".
  std::vector<SavedEntry> MarkSaved(std::span<const PendingEntry> saved,
                                    std::span<const archive::ContentHash> newHashes);

  // Drops the records of an archive's files without touching their bytes (the archive
  // was closed, reloaded, or its changes given up).
  void Forget(const std::string& archive);
  // Gives every pending file of the archive its original bytes back, and forgets them.
  void Discard(const std::string& archive);
  // Follows files that a close or a reload moved; the record of a file that went is
  // dropped.
  void FollowMoves(const EntryMoves& moves);
  void Clear() {
    records_.clear();
    placeOf_.clear();
  }

 private:
  struct Record {
    UnPacked* Entry = nullptr;
    bool Sectioned = false;
    std::string Original;
    std::optional<archive::ContentHash> Expected;
    std::vector<int> Changed;  // the definitions that differ from Original
  };

  std::vector<UnPacked*> Swap(const ChangeStep& step, bool forward);
  PendingCount CountIf(const std::function<bool(const UnPacked&)>& counted) const;
  Record* Find(const UnPacked& entry);
  const Record* Find(const UnPacked& entry) const;
  void Reindex();

  DiskHashOf diskHash_;
  std::vector<Record> records_;  // in the order of their first change
  std::unordered_map<const UnPacked*, std::size_t> placeOf_;  // a record's place in records_
};

}  // namespace marrowick
