#include "catalogue/changes/edit_page_session.h"

#include <algorithm>
#include <utility>

#include "catalogue/changes/edit_page_bytes.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/workspace.h"
#include "catalogue/text/lines.h"
#include "store/tables/errors.h"
#include "store/write/entry_save.h"

namespace marrowick {

namespace {

// A message and what else there is to say, in one text.
std::string Joined(std::string first, const std::string& second) {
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
    return {{EditSaveOutcome::Refused,
             "The Edit Page holds the weight list, which is not saved into any file. Nothing was saved; press "
             "\"Cancel\" to close the page.",
             {}},
            std::nullopt,
            false};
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
    archive::Result<std::string> bytes = StoredBytes(entry, lines);
    if (!bytes) return {{EditSaveOutcome::Refused, bytes.message(), bytes.error()}, std::nullopt, false};
    workspace_.Record().StoreText(entry, sectioned_, *bytes);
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
  return Write(entry, false, lock, std::move(rowsProblem));
}

EditSaveResult EditSession::Overwrite(UnPacked& entry, const archive::LockOptions& lock) {
  return Write(entry, true, lock, {});
}

EditSaveResult EditSession::WriteAgain(UnPacked& entry, const archive::LockOptions& lock) {
  return Write(entry, false, lock, {});
}

EditSaveResult EditSession::Write(UnPacked& entry, bool overwrite, const archive::LockOptions& lock,
                                  std::string rowsProblem) {
  ArchiveSaveRequest request;
  request.Archive = entry.ParentFile;
  request.Files = {&entry};
  if (overwrite) request.OverwriteTexts = {&entry};
  request.Lock = lock;
  ArchiveSaveResult disk = workspace_.Record().Save(request);
  EditSaveResult result;
  if (disk.outcome == ArchiveSaveOutcome::Conflicts && !disk.Texts.empty()) {
    result.outcome.kind = EditSaveOutcome::ChangedOnDisk;
    result.outcome.sentence = std::move(rowsProblem);
    result.OnDisk = std::move(disk.Texts.front());
    return result;
  }
  if (disk.written() && std::find(disk.NotWritten.begin(), disk.NotWritten.end(), &entry) != disk.NotWritten.end()) {
    // Overwrite cannot put back a file that is gone from the archive.
    disk.outcome.kind = ArchiveSaveOutcome::NotSaved;
    disk.outcome.sentence = NoSuchEntryText(entry.UnpackedFile, entry.ParentFile);
  }
  if (disk.written()) {
    result.outcome.kind = EditSaveOutcome::Saved;
    result.outcome.sentence = Joined(Joined(std::move(rowsProblem), disk.outcome.sentence), disk.HardLinkWarning);
    result.OtherWriter = disk.OtherWriter;
    return result;
  }
  result.outcome.kind = EditSaveOutcome::NotWritten;
  result.outcome.sentence = Joined(std::move(rowsProblem), Joined(disk.outcome.sentence, ArchiveKeptMessage(entry)));
  return result;
}

std::vector<UnPacked*> EditSession::NotOnDisk() const { return workspace_.Record().Texts(); }

bool EditSession::IsNotOnDisk(const UnPacked& entry) const { return workspace_.Record().HoldsText(entry); }

std::vector<UnPacked*> EditSession::NotOnDiskOf(const std::string& archive) const {
  return workspace_.Record().TextsOf(archive);
}

void EditSession::FollowMoves(const EntryMoves& moves) {
  if (entry_ != nullptr) entry_ = moves(entry_);
}

std::string ArchiveKeptMessage(const UnPacked& entry) {
  return "The change to \"" + entry.UnpackedFile +
         "\" is kept in Marrowick, but the archive on disk still holds the old text: \"" + entry.ParentFile + "\".";
}

}  // namespace marrowick
