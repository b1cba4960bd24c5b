/*
 * Moves files between the two ends of a change step and keeps, for each file touched, the bytes
 * the disk held and the values that still wait. Swap plans every file first and writes none unless
 * all fit; RecordOf, NoteValue and Settle then update each file's record, and DropEmpty removes
 * those with nothing left. The records sit in files_, and placeOf_ maps an entry to its index
 * there, so code that erases records or alters their Entry must call Reindex before the next Find.
 * The last save is held apart in lastSave_, and undoing it yields a new step for the caller to
 * apply.
 */
#include "catalogue/changes/disk_record.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "archive/format/path.h"
#include "catalogue/changes/value_in_place.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// An added key had no value before, which is not the same as an empty one, so OldValue is ignored
// when Added is set.
KeyValue BeforeOf(const ValueChange& change) { return change.Added ? std::nullopt : KeyValue(change.OldValue); }

KeyValue AfterOf(const ValueChange& change) { return change.Removed ? std::nullopt : KeyValue(change.NewValue); }

KeyValue ValueOf(const DefinitionValue& value) { return value.HadKey ? KeyValue(value.Value) : std::nullopt; }

// The place of a definition in bytes: section, where its name is name, else the first
// section of that name; -1 for a unit file. Nothing when the text holds no such one.
std::optional<int> PlaceOf(const UnPacked& entry, bool sectioned, std::string_view bytes, int section,
                           std::string_view name) {
  if (!sectioned) return -1;
  const std::optional<std::vector<std::string>> names = SectionNames(entry, bytes);
  if (!names) return std::nullopt;
  // The recorded place is tried first, so that a repeated name still finds its own section: with
  // the names A, B, A, place 2 and name A give 2. With place 1 the name does not match, and the
  // search below starts from section 0. The bounds are tested before the index is used.
  if (section >= 0 && section < static_cast<int>(names->size()) &&
      archive::NamesEqual((*names)[static_cast<std::size_t>(section)], name))
    return section;
  return FindSection(*names, name, 0);
}

// Gives one definition's key the value `to` in bytes (nothing: takes its line out).
ValueEditResult ChangeTo(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                         const KeyValue& to) {
  return to ? ReplaceValue(entry, bytes, section, key, *to) : RemoveValue(entry, bytes, section, key);
}

// The step's values of each file in the order a redo (forward) or an undo makes them,
// gathered in one pass (a step may change thousands of files).
std::unordered_map<const UnPacked*, std::vector<const ValueChange*>> ValuesByFile(const ChangeStep& step,
                                                                                  bool forward) {
  // Holds pointers into step.Values, so the step must outlive the map.
  std::unordered_map<const UnPacked*, std::vector<const ValueChange*>> values;
  values.reserve(step.Entries.size());
  for (const ValueChange& change : step.Values) values[change.Definition.Entry].push_back(&change);
  if (!forward) {
    // An undo has to unwind the changes of one key from the last to the first. After 1 to 2 and 2
    // to 3 the file reads 3, so 3 to 2 must be made first; in the forward order the check in
    // ValuesInPlace would expect 2, find 3 and refuse the file.
    for (auto& [entry, ofFile] : values) std::reverse(ofFile.begin(), ofFile.end());
  }
  return values;
}

// What a file of a step becomes: its bytes, and the section of each value in them.
struct FilePlan {
  UnPacked* Entry = nullptr;
  bool Sectioned = false;
  std::string Bytes;  // made here, unless the step gives them
  std::vector<std::pair<int, const ValueChange*>> Values;
  const std::string* StepBytes = nullptr;  // the step's own bytes, taken as they are without a copy

  // Points into either the step or this plan, so it holds only while both stay unchanged.
  std::string_view Content() const { return StepBytes != nullptr ? std::string_view(*StepBytes) : Bytes; }
};

// The step's values made on bytes that are not those the step starts from: each value
// must read as the step starts from it. Nothing when one does not, or cannot be made.
std::optional<FilePlan> ValuesInPlace(UnPacked& entry, bool sectioned, std::string_view current,
                                      const std::vector<const ValueChange*>& values, bool forward) {
  // Without values there is nothing to make again on a differing text, so the file counts as a
  // misfit.
  if (values.empty()) return std::nullopt;
  // The edits are made on a copy; giving up halfway leaves the entry untouched.
  FilePlan plan{&entry, sectioned, std::string(current), {}};
  for (const ValueChange* change : values) {
    // Looked up in the text as edited so far, by name where the recorded place no longer fits,
    // because another program may have moved the sections.
    const std::optional<int> section =
        PlaceOf(entry, sectioned, plan.Bytes, change->Definition.Section, change->Definition.Name);
    if (!section) return std::nullopt;
    const KeyValue from = forward ? BeforeOf(*change) : AfterOf(*change);
    const KeyValue to = forward ? AfterOf(*change) : BeforeOf(*change);
    const DefinitionValue now = ReadDefinitionValue(entry, plan.Bytes, *section, change->Key);
    // For a step from 5 to 7, a redo needs the file to read 5 and an undo needs 7. If it reads 9,
    // the whole file is refused rather than the other change overwritten.
    if (!now.Readable || !SameValue(ValueOf(now), from)) return std::nullopt;
    ValueEditResult edit = ChangeTo(entry, plan.Bytes, *section, change->Key, to);
    if (edit.outcome == ValueEditOutcome::Refused) return std::nullopt;
    if (edit.Changed()) plan.Bytes = std::move(edit.Bytes);
    // Noted even when the edit left the bytes as they were, so that NoteValue still sees the
    // value.
    plan.Values.emplace_back(*section, change);
  }
  return plan;
}

archive::ContentHash HashOfBytes(std::string_view bytes) {
  return archive::ContentHashOf(std::as_bytes(std::span(bytes)));
}

}  // namespace

// ---- Archives -----------------------------------------------------------------------

void DiskRecord::NoteRead(const std::string& archive, std::optional<FileStamp> stamp) {
  // A fresh read also clears Stale, which a save sets when another program had written the
  // archive.
  archives_[archive] = ArchiveRecord{stamp, false};
  for (FileRecord& file : files_) {
    // Without this, ChangedOnDisk would go on answering true for the archive because of an old
    // mark.
    if (file.Entry->ParentFile == archive) file.OlderThanDisk = false;
  }
}

void DiskRecord::Forget(const std::string& archive) {
  archives_.erase(archive);
  // Reads ParentFile through each record's Entry, so the archive's slots must still exist when
  // this is called.
  std::erase_if(files_, [&archive](const FileRecord& file) { return file.Entry->ParentFile == archive; });
  Reindex();
  ForgetLastSaveOf(archive);
}

bool DiskRecord::ChangedOnDisk(const std::string& archive) const {
  const auto known = archives_.find(archive);
  // An archive without a record counts as changed. Stale is tested apart from the stamp because a
  // save notes the new stamp even when other files are yet to be read again, and the stamps would
  // then agree.
  if (known == archives_.end() || known->second.Stale || StampOf(archive) != known->second.Stamp) return true;
  return std::any_of(files_.begin(), files_.end(), [&archive](const FileRecord& file) {
    return file.OlderThanDisk && file.Entry->ParentFile == archive;
  });
}

void DiskRecord::NoteOlderThanDisk(const UnPacked& entry) {
  // An entry without a record has nothing waiting and is passed over.
  if (FileRecord* file = Find(entry)) file->OlderThanDisk = true;
}

// ---- Changes ------------------------------------------------------------------------

std::vector<UnPacked*> DiskRecord::Apply(const ChangeStep& step) { return Swap(step, true); }
std::vector<UnPacked*> DiskRecord::Revert(const ChangeStep& step) { return Swap(step, false); }

// Works in three passes: plan every file, check the sizes, then write. A misfit ends it after the
// first pass, so the caller gets either an empty list and the whole step done, or the misfits and
// no file changed.
std::vector<UnPacked*> DiskRecord::Swap(const ChangeStep& step, bool forward) {
  std::vector<FilePlan> plans;
  std::vector<UnPacked*> misfits;
  const auto valuesByFile = ValuesByFile(step, forward);
  const std::vector<const ValueChange*> none;
  for (const EntryBytesChange& change : step.Entries) {
    UnPacked& entry = *change.Entry;
    const std::string_view current = EntryBytes(entry);
    const auto found = valuesByFile.find(&entry);
    const std::vector<const ValueChange*>& values = found != valuesByFile.end() ? found->second : none;
    // The quick case: the file holds exactly the bytes the step starts from, so the step's other
    // end is taken by pointer and the recorded sections are used as they stand.
    if (current == (forward ? change.Before : change.After)) {
      FilePlan& plan =
          plans.emplace_back(FilePlan{&entry, change.Sectioned, {}, {}, forward ? &change.After : &change.Before});
      for (const ValueChange* value : values) plan.Values.emplace_back(value->Definition.Section, value);
    } else if (std::optional<FilePlan> plan = ValuesInPlace(entry, change.Sectioned, current, values, forward)) {
      plans.push_back(std::move(*plan));
    } else {
      // The loop goes on after a misfit, so that the caller learns of all of them at once.
      misfits.push_back(&entry);
    }
  }
  if (!misfits.empty()) return misfits;
  // A file too large is refused before any file changes (SetEntryBytes raises for it).
  for (const FilePlan& plan : plans) {
    // A file of exactly MaxDefinitionFileSize bytes passes; one byte more does not.
    if (plan.Content().size() > static_cast<std::size_t>(MaxDefinitionFileSize))
      SetEntryBytes(*plan.Entry, plan.Content());
  }
  for (FilePlan& plan : plans) {
    // Must come before SetEntryBytes: a new record copies the entry's present bytes as the disk's.
    // Taken afterwards, Disk would hold the changed text and the change would not show as waiting.
    FileRecord& file = RecordOf(*plan.Entry, plan.Sectioned);
    SetEntryBytes(*plan.Entry, plan.Content());
    for (const auto& [section, change] : plan.Values) {
      NoteValue(file, section, change->Key, forward ? BeforeOf(*change) : AfterOf(*change),
                forward ? AfterOf(*change) : BeforeOf(*change));
    }
    // Comes after the values are noted, since it clears them all when the file is back at its
    // starting text.
    Settle(file);
  }
  // Left until every file is done, because erasing shifts the records that placeOf_ points to.
  DropEmpty();
  return {};
}

void DiskRecord::StoreText(UnPacked& entry, bool sectioned, std::string_view bytes) {
  // Too large a text raises before the record changes.
  if (bytes.size() > static_cast<std::size_t>(MaxDefinitionFileSize)) SetEntryBytes(entry, bytes);
  // Taken before the new bytes are stored, so that a first record keeps the disk's text and not
  // this one.
  FileRecord& file = RecordOf(entry, sectioned);
  SetEntryBytes(entry, bytes);
  // The text holds whatever values were changed before it.
  file.Text = std::string(bytes);
  file.Values.clear();
  // Compares with the text just stored, not with Disk, so later value changes count from that
  // text.
  Settle(file);
}

// The reference holds until files_ next grows or shrinks. For a file that already has a record,
// sectioned is ignored and Disk stays as first noted.
DiskRecord::FileRecord& DiskRecord::RecordOf(UnPacked& entry, bool sectioned) {
  if (FileRecord* known = Find(entry)) return *known;
  FileRecord fresh;
  fresh.Entry = &entry;
  fresh.Sectioned = sectioned;
  fresh.Disk = std::string(EntryBytes(entry));
  fresh.DiskHash = HashOfBytes(fresh.Disk);
  // The size before the push is the index the new record will have.
  placeOf_[&entry] = files_.size();
  files_.push_back(std::move(fresh));
  return files_.back();
}

// Folds repeated changes of one key into a single entry that keeps the first value read and the
// latest of ours. Changing 5 to 7 and then 7 to 9 leaves Read 5 and Ours 9; a further change back
// to 5 removes the entry.
void DiskRecord::NoteValue(FileRecord& file, int section, const std::string& key, const KeyValue& from,
                           const KeyValue& to) {
  const auto known = std::find_if(file.Values.begin(), file.Values.end(), [&](const PendingValue& value) {
    return value.Section == section && archive::NamesEqual(value.Key, key);
  });
  if (known == file.Values.end()) {
    // A first change that leaves the value the same is not recorded, as there would be nothing to
    // save.
    if (!SameValue(from, to)) file.Values.push_back({section, key, from, to});
    return;
  }
  known->Ours = to;
  if (SameValue(known->Ours, known->Read)) file.Values.erase(known);
}

void DiskRecord::Settle(FileRecord& file) {
  // The base is the waiting whole text where there is one, else the disk's bytes, so a definition
  // changed by that text alone is not listed.
  file.Changed =
      ChangedDefinitions(*file.Entry, file.Text ? *file.Text : file.Disk, EntryBytes(*file.Entry), file.Sectioned);
  // Back at what it started from: no value waits any more.
  if (file.Changed.empty()) file.Values.clear();
}

void DiskRecord::DropEmpty() {
  const std::size_t before = files_.size();
  // A record with a whole text stays even when no definition differs from it, because the disk
  // still lacks that text.
  std::erase_if(files_, [](const FileRecord& file) { return file.Changed.empty() && !file.Text; });
  if (files_.size() != before) Reindex();
}

void DiskRecord::Reindex() {
  // Cleared first, since entries that were erased or moved would otherwise keep their old keys.
  placeOf_.clear();
  for (std::size_t i = 0; i < files_.size(); ++i) placeOf_[files_[i].Entry] = i;
}

// Gives null for an entry without a record. The pointer goes stale as soon as files_ grows or
// shrinks.
DiskRecord::FileRecord* DiskRecord::Find(const UnPacked& entry) {
  const auto place = placeOf_.find(&entry);
  return place != placeOf_.end() ? &files_[place->second] : nullptr;
}

const DiskRecord::FileRecord* DiskRecord::Find(const UnPacked& entry) const {
  const auto place = placeOf_.find(&entry);
  return place != placeOf_.end() ? &files_[place->second] : nullptr;
}

bool DiskRecord::IsPending(const UnPacked& entry) const {
  const FileRecord* file = Find(entry);
  return file != nullptr && !file->Changed.empty();
}

bool DiskRecord::IsDefinitionChanged(const UnPacked& entry, int section) const {
  const FileRecord* file = Find(entry);
  return file != nullptr && std::find(file->Changed.begin(), file->Changed.end(), section) != file->Changed.end();
}

bool DiskRecord::IsValueChanged(const UnPacked& entry, int section, std::string_view key) const {
  const FileRecord* file = Find(entry);
  if (file == nullptr) return false;
  return std::any_of(file->Values.begin(), file->Values.end(), [&](const PendingValue& value) {
    return value.Section == section && archive::NamesEqual(value.Key, key);
  });
}

bool DiskRecord::HoldsText(const UnPacked& entry) const {
  const FileRecord* file = Find(entry);
  return file != nullptr && file->Text.has_value();
}

PendingCount DiskRecord::Count() const { return CountIf(nullptr); }
PendingCount DiskRecord::CountOf(const std::string& archive) const { return CountIf(&archive); }

// A null archive counts them all. Two files of one archive with 2 and 1 changed definitions give 3
// definitions, 2 entries and 1 archive; a file with just a whole text waiting is left out.
PendingCount DiskRecord::CountIf(const std::string* archive) const {
  PendingCount count;
  // Views of the entries' own ParentFile strings, good for the length of this call.
  std::vector<std::string_view> archives;
  for (const FileRecord& file : files_) {
    if (file.Changed.empty() || (archive != nullptr && file.Entry->ParentFile != *archive)) continue;
    count.Definitions += static_cast<int>(file.Changed.size());
    ++count.Entries;
    if (std::find(archives.begin(), archives.end(), file.Entry->ParentFile) == archives.end())
      archives.push_back(file.Entry->ParentFile);
  }
  count.Archives = static_cast<int>(archives.size());
  return count;
}

LineList DiskRecord::PendingArchives() const {
  LineList archives;
  for (const FileRecord& file : files_) {
    if (!file.Changed.empty() && std::find(archives.begin(), archives.end(), file.Entry->ParentFile) == archives.end())
      archives.push_back(file.Entry->ParentFile);
  }
  return archives;
}

// Follows files_, where a file keeps the place of its first change even if its text was stored
// later.
std::vector<UnPacked*> DiskRecord::Texts() const {
  std::vector<UnPacked*> texts;
  for (const FileRecord& file : files_) {
    if (file.Text) texts.push_back(file.Entry);
  }
  return texts;
}

std::vector<UnPacked*> DiskRecord::TextsOf(const std::string& archive) const {
  std::vector<UnPacked*> texts = Texts();
  std::erase_if(texts, [&archive](const UnPacked* entry) { return entry->ParentFile != archive; });
  return texts;
}

std::optional<std::string_view> DiskRecord::DiskBytes(const UnPacked& entry) const {
  const FileRecord* file = Find(entry);
  if (file == nullptr) return std::nullopt;
  // Points into the record, so it must not be kept across a call that changes the records.
  return std::string_view(file->Disk);
}

archive::ContentHash DiskRecord::DiskHashOf(const UnPacked& entry) const {
  const FileRecord* file = Find(entry);
  return file != nullptr ? file->DiskHash : HashOfBytes(EntryBytes(entry));
}

void DiskRecord::Discard(const std::string& archive) {
  for (FileRecord& file : files_) {
    // Put back before the records are erased, since the disk's bytes are taken from them. The
    // archive's stamp and its part of the last save stay, unlike in Forget.
    if (file.Entry->ParentFile == archive) SetEntryBytes(*file.Entry, file.Disk);
  }
  std::erase_if(files_, [&archive](const FileRecord& file) { return file.Entry->ParentFile == archive; });
  Reindex();
}

void DiskRecord::FollowMoves(const EntryMoves& moves) {
  for (FileRecord& file : files_) file.Entry = moves(file.Entry);
  // A file that went has a null Entry here. It must go before Reindex and before other methods
  // read ParentFile through it.
  std::erase_if(files_, [](const FileRecord& file) { return file.Entry == nullptr; });
  Reindex();
  for (SavedArchive& archive : lastSave_) {
    for (SavedFile& file : archive.Files) file.Entry = moves(file.Entry);
    std::erase_if(archive.Files, [](const SavedFile& file) { return file.Entry == nullptr; });
  }
  // An archive with no files left is dropped, so that CanUndoLastSave does not answer true for an
  // empty save.
  std::erase_if(lastSave_, [](const SavedArchive& archive) { return archive.Files.empty(); });
}

// ---- Undo last save -----------------------------------------------------------------

void DiskRecord::SetLastSave(std::vector<SavedArchive> saved) {
  std::erase_if(saved, [](const SavedArchive& archive) { return archive.Files.empty(); });
  // A save that wrote no values leaves the earlier last save in place, still open to undo.
  if (!saved.empty()) lastSave_ = std::move(saved);
}

void DiskRecord::ForgetLastSaveOf(const std::string& archive) {
  std::erase_if(lastSave_, [&archive](const SavedArchive& saved) { return saved.Archive == archive; });
}

std::vector<UnPacked*> DiskRecord::LastSaveFilesPending() const {
  std::vector<UnPacked*> pending;
  for (const SavedArchive& archive : lastSave_) {
    for (const SavedFile& file : archive.Files) {
      // Both tests are needed: a file with just a whole text stored is not pending by IsPending.
      if (IsPending(*file.Entry) || HoldsText(*file.Entry)) pending.push_back(file.Entry);
    }
  }
  return pending;
}

namespace {

// Each value of a saved file as the file now holds it, with its definition's place.
struct SavedValueNow {
  // Points into the saved file's Values, so it must not outlive that part of lastSave_.
  const WrittenValue* Value = nullptr;
  std::optional<int> Section;
  // Nothing both when the key is missing and when the definition is gone; Section tells the two
  // apart.
  KeyValue Now;
};

std::vector<SavedValueNow> ValuesNow(const SavedFile& file, std::string_view bytes) {
  std::vector<SavedValueNow> values;
  // Goes from the last value written to the first, so an undo takes them back in reverse.
  for (auto value = file.Values.rbegin(); value != file.Values.rend(); ++value) {
    SavedValueNow now{&*value, PlaceOf(*file.Entry, file.Sectioned, bytes, value->Section, value->Definition), {}};
    if (now.Section) now.Now = ValueOf(ReadDefinitionValue(*file.Entry, bytes, *now.Section, value->Key));
    values.push_back(std::move(now));
  }
  return values;
}

// The sides are seen from the undo: if the save changed 5 to 7 and the file now reads 9, Theirs is
// 9, Ours is 5 and Read is 7.
ValueConflict ChangedSince(const SavedFile& file, const SavedValueNow& value) {
  ValueConflict conflict;
  conflict.Kind = value.Section ? ConflictKind::SameValue : ConflictKind::DefinitionGone;
  conflict.Entry = file.Entry;
  conflict.Definition = value.Value->Definition;
  // For a definition that is gone, the place it had at the save is given instead.
  conflict.Section = value.Section.value_or(value.Value->Section);
  conflict.Key = value.Value->Key;
  conflict.Theirs = value.Now;
  conflict.Ours = value.Value->Before;
  conflict.Read = value.Value->After;
  return conflict;
}

}  // namespace

std::vector<ValueConflict> DiskRecord::LastSaveChangedSince() const {
  std::vector<ValueConflict> changed;
  for (const SavedArchive& archive : lastSave_) {
    for (const SavedFile& file : archive.Files) {
      for (const SavedValueNow& value : ValuesNow(file, EntryBytes(*file.Entry))) {
        if (!value.Section || !SameValue(value.Now, value.Value->After)) changed.push_back(ChangedSince(file, value));
      }
    }
  }
  return changed;
}

// Changes no file itself. It compares each saved value with the file as it is now and gathers the
// edits into a step whose Before is the present text.
ChangeStep DiskRecord::UndoLastSaveStep(const ConflictAnswers& answers, LineList& archives) {
  ChangeStep step{"Undo last save", {}, {}};
  archives.clear();
  for (const SavedArchive& archive : lastSave_) {
    bool touched = false;
    for (const SavedFile& file : archive.Files) {
      const std::string before(EntryBytes(*file.Entry));
      std::string bytes = before;
      for (const SavedValueNow& value : ValuesNow(file, before)) {
        if (!value.Section) continue;  // the definition is gone: nothing to put back into
        if (!SameValue(value.Now, value.Value->After)) {
          const std::optional<Side> side = answers ? answers(ChangedSince(file, value)) : std::nullopt;
          // A value changed since the save is put back only on the answer Ours; with no answer, or
          // no answers function, it stays as it is.
          if (side != Side::Ours) continue;
        }
        ValueEditResult edit = ChangeTo(*file.Entry, bytes, *value.Section, value.Value->Key, value.Value->Before);
        // An edit that leaves the bytes alone adds no value to the step.
        if (!edit.Changed()) continue;
        bytes = std::move(edit.Bytes);
        ValueChange change;
        change.Definition = {file.Entry, *value.Section, value.Value->Definition};
        change.Key = value.Value->Key;
        // A missing value is stored as empty text, with the flags below telling it from a value
        // that is really empty. Where the save had added a key with 5, this gives OldValue 5, an
        // empty NewValue and Removed set, so that applying the step takes the line out.
        change.OldValue = value.Now.value_or("");
        change.NewValue = value.Value->Before.value_or("");
        change.Added = !value.Now;
        change.Removed = !value.Value->Before;
        step.Values.push_back(std::move(change));
      }
      if (bytes == before) continue;
      step.Entries.push_back({file.Entry, file.Sectioned, before, std::move(bytes)});
      touched = true;
    }
    if (touched) archives.push_back(archive.Archive);
  }
  // Forgotten even when the step came out empty, so the same save cannot be undone twice.
  lastSave_.clear();
  return step;
}

}  // namespace marrowick
