#include "catalogue/edit_session.h"

#include <algorithm>
#include <utility>

#include "catalogue/editing.h"
#include "catalogue/lines.h"
#include "catalogue/row_builder.h"
#include "catalogue/workspace.h"
#include "store/errors.h"

namespace marrowick {

namespace {

// A message and what else there is to say, in one text.
std::string Joined(std::string first, const std::string& second) {
  // Either text may be empty and the blank line goes only between two that are not, so calls can
  // be nested: a rows problem, no store message and a hard-link warning give two paragraphs.
  if (second.empty()) return first;
  if (first.empty()) return second;
  return first + "\n\n" + second;
}

}  // namespace

void EditSession::Open(UnPacked& entry, ReportView& view, int section) {
  entry_ = &entry;
  view_ = &view;
  section_ = section;
}

void EditSession::SetEditTable(AllUnpacked& table, bool sectioned) {
  table_ = &table;
  sectioned_ = sectioned;
}

void EditSession::Unlock() {
  // An unlocked weight list must stay marked as one: in the Editing state, Save would store its
  // lines as the text of the entry.
  page_ = HoldsWeightList(page_) ? EditPageState::WeightListEditing : EditPageState::Editing;
  textChanged_ = false;
}

void EditSession::ShowWeightList() { page_ = EditPageState::WeightListLocked; }

void EditSession::Leave() { page_ = EditPageState::Locked; }

bool EditSession::HoldsUnsavedText(const LineList& lines) const {
  if (page_ != EditPageState::Editing || !textChanged_ || entry_ == nullptr) return false;
  return DiffersFromEntry(lines);
}

bool EditSession::DiffersFromEntry(const LineList& lines) const {
  // Lines, not bytes: a file whose last line lacks its line end, or whose lines end in
  // more than one way, reads back as the same lines, and is no change.
  try {
    return lines != SplitLines(*entry_, false);
  } catch (const RangeError&) {
    // The entry holds a line too long to split: what a save of this text stored.
    return SavedBytesOf(*entry_, lines) != entry_->Data;
  }
}

EditSaveResult EditSession::Save(const LineList& lines, const archive::LockOptions& lock) {
  if (HoldsWeightList(page_)) {
    if (!textChanged_) return {};
    return {EditSaveOutcome::Refused,
            "The Edit Page holds the weight list, which is not saved into any file. Nothing was saved; press "
            "\"Cancel\" to close the page.",
            std::nullopt};
  }
  // Without an opened entry there is nothing to store into. An unchanged text is
  // written only when its archive still lacks it.
  if (entry_ == nullptr || view_ == nullptr || table_ == nullptr || (!textChanged_ && !IsNotOnDisk(*entry_))) {
    return {};
  }
  UnPacked& entry = *entry_;
  // Text typed and taken back keeps the file's bytes as they are, whatever line ends
  // they mix; only a changed text is stored, with the file's first line end after
  // each line.
  if (textChanged_ && !DiffersFromEntry(lines)) {
    textChanged_ = false;
    if (!IsNotOnDisk(entry)) return {};
  }
  std::string rowsProblem;
  if (textChanged_) {
    try {
      StoreLines(entry, lines);
    } catch (const TooLargeError& error) {
      return {EditSaveOutcome::Refused, error.what(), std::nullopt};
    }
    // The rows show the new text whether or not it reaches the disk.
    const FillReport filled =
        FillView(*view_, *table_, sectioned_, EntryRefresh, &entry, workspace_.HeldBackFor(*view_));
    // A new name may hide a copy elsewhere, or no longer hide one.
    workspace_.RankCopies();
    if (!filled.Unread.empty()) {
      rowsProblem = filled.Unread.front().Message + "\nThe text was saved, but the tables do not list it.";
    }
    textChanged_ = false;
  }
  std::optional<archive::ContentHash> expected;
  if (entry.DiskHash) expected = archive::ContentHash{*entry.DiskHash};
  return Write(entry, expected, lock, std::move(rowsProblem));
}

EditSaveResult EditSession::Overwrite(UnPacked& entry, const archive::LockOptions& lock) {
  return Write(entry, std::nullopt, lock, {});
}

EditSaveResult EditSession::WriteAgain(UnPacked& entry, const archive::LockOptions& lock) {
  std::optional<archive::ContentHash> expected;
  if (entry.DiskHash) expected = archive::ContentHash{*entry.DiskHash};
  return Write(entry, expected, lock, {});
}

EditSaveResult EditSession::Write(UnPacked& entry, std::optional<archive::ContentHash> expected,
                                  const archive::LockOptions& lock, std::string rowsProblem) {
  EntrySaveRequest request;
  request.expected = expected;
  request.lock = lock;
  EntrySaveResult disk = SaveEntry(entry, request);
  EditSaveResult result;
  switch (disk.outcome) {
    case SaveOutcome::Written:
      // The hash must follow each write; with the old one kept, the next Save would expect content
      // that this write has just replaced.
      entry.DiskHash = disk.newHash ? std::optional<std::uint64_t>(disk.newHash->value) : std::nullopt;
      workspace_.NoteWritten(entry.ParentFile);
      SetOnDisk(entry, true);
      result.Outcome = EditSaveOutcome::Saved;
      result.Message = Joined(Joined(std::move(rowsProblem), disk.message), disk.hardLinkWarning);
      break;
    case SaveOutcome::ChangedOnDisk:
      // DiskHash keeps its old value, so WriteAgain repeats the same check, while Overwrite passes
      // no hash.
      SetOnDisk(entry, false);
      result.Outcome = EditSaveOutcome::ChangedOnDisk;
      result.Message = std::move(rowsProblem);
      break;
    case SaveOutcome::Busy:
    case SaveOutcome::NotSaved:
      SetOnDisk(entry, false);
      result.Outcome = EditSaveOutcome::NotWritten;
      result.Message = Joined(std::move(rowsProblem), Joined(disk.message, ArchiveKeptMessage(entry)));
      break;
  }
  result.Disk = std::move(disk);
  return result;
}

bool EditSession::IsNotOnDisk(const UnPacked& entry) const {
  return std::find(notOnDisk_.begin(), notOnDisk_.end(), &entry) != notOnDisk_.end();
}

std::vector<UnPacked*> EditSession::NotOnDiskOf(const std::string& archive) const {
  std::vector<UnPacked*> entries;
  for (UnPacked* entry : notOnDisk_) {
    if (entry->ParentFile == archive) entries.push_back(entry);
  }
  return entries;
}

void EditSession::SetOnDisk(UnPacked& entry, bool onDisk) {
  // Erasing first keeps an entry from being listed twice, and one that fails again goes to the
  // end: A, B becomes B, A when A fails.
  std::erase(notOnDisk_, &entry);
  if (!onDisk) notOnDisk_.push_back(&entry);
}

void EditSession::FollowMoves(const EntryMoves& moves) {
  if (entry_ != nullptr) entry_ = moves(entry_);
  std::vector<UnPacked*> kept;
  for (UnPacked* entry : notOnDisk_) {
    // Changed is read at the entry's new place, after the null test; an entry that comes back with
    // Changed 0 leaves the list.
    if (UnPacked* moved = moves(entry); moved != nullptr && moved->Changed != 0) kept.push_back(moved);
  }
  notOnDisk_ = std::move(kept);
}

std::string ArchiveKeptMessage(const UnPacked& entry) {
  return "The change to \"" + entry.UnpackedFile +
         "\" is kept in Marrowick, but the archive on disk still holds the old text: \"" + entry.ParentFile + "\".";
}

}  // namespace marrowick
