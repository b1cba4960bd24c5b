// The Edit Page without its window: which entry it shows and where it came from, what
// its button does next, and what a save, a cancel, an exit or a close must do with the
// text, the entry and its archive on disk. The window shows this state and asks the
// questions it names; everything it decides is here, so it is tested without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/outcome.h"
#include "archive/write/archive_lock.h"
#include "catalogue/changes/disk_record.h"
#include "catalogue/listing/archive_splice.h"
#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick {

class Workspace;

// What the editor holds and what the page's button does next. The button's caption
// and whether the text can be changed only show this state: "Edit" while the button
// unlocks, "Save" while it saves.
enum class EditPageState : std::uint8_t {
  Locked,             // a file's text (or nothing), read-only; the button unlocks it
  Editing,            // a file's text, open to change; the button saves it
  WeightListLocked,   // the weight list (from Ctrl+S) in an open editor; the button unlocks
  WeightListEditing,  // the weight list, unlocked; the button refuses to store it as a file
};

// Whether the page's button saves ("Save") rather than unlocks ("Edit").
constexpr bool ButtonSaves(EditPageState state) {
  return state == EditPageState::Editing || state == EditPageState::WeightListEditing;
}

// Whether the editor holds the weight list, which a save must never store as a file,
// alone or together with a file's lines, until the page is next left.
constexpr bool HoldsWeightList(EditPageState state) {
  return state == EditPageState::WeightListLocked || state == EditPageState::WeightListEditing;
}

// What became of a save.
enum class EditSaveOutcome {
  Left,           // nothing to store (no entry, or nothing changed): the page may close
  Saved,          // the entry holds the text and its archive on disk too
  Refused,        // nothing was stored (the weight list, a text too large): the sentence says why
  ChangedOnDisk,  // the entry holds the text, but its archive was changed elsewhere since
                  // it was read, and nothing was written: ask Overwrite / Reload / Cancel
  NotWritten,     // the entry holds the text, its archive the old one: the sentence says why
};

struct EditSaveResult {
  // How the save ended; its sentence is what to tell the user, in one message (empty
  // when there is nothing to tell).
  archive::Outcome<EditSaveOutcome> outcome{EditSaveOutcome::Left, {}, {}};
  // ChangedOnDisk: what the disk holds now (to show beside the text), or that the
  // archive holds no such file any more.
  std::optional<TextChangedOnDisk> OnDisk;
  // Saved: another program wrote the archive too, so its other files may hold more
  // than the tables show (Workspace::RefreshFromDisk).
  bool OtherWriter = false;
};

class EditSession {
 public:
  explicit EditSession(Workspace& workspace) : workspace_(workspace) {}
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  EditPageState Page() const { return page_; }
  UnPacked* EditEntry() const { return entry_; }     // the entry shown and saved
  ReportView* EditView() const { return view_; }     // the view whose rows of it a save rebuilds
  AllUnpacked* EditTable() const { return table_; }  // the table that view shows
  bool EditMode() const { return sectioned_; }       // false: units (a row per file); true: sectioned
  int EditSection() const { return section_; }       // the opened row's section; -1 for a unit
  // Whether the text was changed since the page was last unlocked.
  bool MemoChanged() const { return textChanged_; }

  // The page shows entry, a definition of view (section -1 for a unit).
  void Open(UnPacked& entry, ReportView& view, int section);
  // Where a save of the page goes: the table that its view shows, sectioned or not. The
  // double-click handlers set it after opening, as they always have, row or no row.
  void SetEditTable(AllUnpacked& table, bool sectioned);
  // The button while it reads "Edit": the text may now change.
  void Unlock();
  // The editor now holds the weight list, locked.
  void ShowWeightList();
  // The text was changed.
  void EditMemoChange() { textChanged_ = true; }
  // The page closes: locked, its entry kept for choosing its row again.
  void Leave();
  // The page shows no entry any more.
  void Forget() { entry_ = nullptr; }

  // Whether the open page holds a change that leaving it would lose: unlocked on an
  // entry, and lines (the editor's text) differ from the entry's.
  bool HoldsUnsavedText(const LineList& lines) const;

  // What "Save" does on an unlocked page with the editor's lines: stores them in the
  // entry as a whole text (when they differ from its lines, each followed by the file's
  // own line end, SavedBytesOf), lists the entry's rows anew and writes it into its
  // archive (DiskRecord::Save), unless the disk's copy of the file was changed since
  // it was read. An entry not yet on disk is written again though its text did not
  // change.
  // lock tells how to wait for another writer of the archive.
  EditSaveResult Save(const LineList& lines, const archive::LockOptions& lock = {});
  // Writes entry into its archive over whatever the archive holds for it now: the answer
  // "Overwrite" to a change on disk.
  EditSaveResult Overwrite(UnPacked& entry, const archive::LockOptions& lock = {});
  // Writes an entry not yet on disk into its archive, with the same check as Save.
  EditSaveResult WriteAgain(UnPacked& entry, const archive::LockOptions& lock = {});

  // Entries whose text in memory their archive on disk lacks (a save that did not reach
  // the disk), in the order stored: the whole texts of the workspace's DiskRecord.
  std::vector<UnPacked*> NotOnDisk() const;
  bool IsNotOnDisk(const UnPacked& entry) const;
  // The entries not on disk of one archive.
  std::vector<UnPacked*> NotOnDiskOf(const std::string& archive) const;

  // Follows entries that a close or a reload moved; an entry that went is no longer shown.
  void FollowMoves(const EntryMoves& moves);

 private:
  // Whether lines differ from the lines of the entry shown.
  bool DiffersFromEntry(const LineList& lines) const;
  // Writes entry's whole text through the record (over a change on disk where
  // overwrite) and says what happened.
  EditSaveResult Write(UnPacked& entry, bool overwrite, const archive::LockOptions& lock, std::string rowsProblem);

  Workspace& workspace_;
  EditPageState page_ = EditPageState::Locked;
  UnPacked* entry_ = nullptr;
  ReportView* view_ = nullptr;
  AllUnpacked* table_ = nullptr;
  bool sectioned_ = false;
  int section_ = -1;
  bool textChanged_ = false;
};

// What to tell the user when a saved text reached memory but not the archive.
std::string ArchiveKeptMessage(const UnPacked& entry);

}  // namespace marrowick
