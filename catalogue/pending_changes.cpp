/*
 * Moves definition files between the before and after bytes of a step, and keeps one record for
 * each file whose bytes now differ from those it held at its first change. Apply and Revert share
 * Swap, which checks the whole step before it writes, then compares each file with its record's
 * original bytes and drops the records that no longer differ. The records sit in a vector, with a
 * map from file to position beside it, so code that erases records or changes their pointers must
 * rebuild the map before the next look-up. Counts, the list to save and the "is it changed"
 * questions are all read from these records.
 */
#include "catalogue/pending_changes.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "catalogue/definition_text.h"
#include "catalogue/value_edit.h"
#include "store/errors.h"
#include "store/number_text.h"

namespace marrowick {
namespace {

// The statements of a sectioned file cut into definitions as the row builder cuts
// them: sections ending at each "}".
std::vector<std::span<const Statement>> Definitions(std::span<const Statement> statements) {
  // Seven statements with closes at 2 and 6 give the spans 0 to 2 and 3 to 6. Statements after the
  // last close belong to no span, so a difference there shows only through the fallback in
  // ChangedDefinitions. The spans point into the caller's statements and must not outlive them.
  std::vector<std::span<const Statement>> sections;
  std::size_t first = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].Kind != StatementKind::Close) continue;
    sections.push_back(statements.subspan(first, i + 1 - first));
    first = i + 1;
  }
  return sections;
}

bool SameStatements(std::span<const Statement> a, std::span<const Statement> b) {
  // The form of std::equal with both ends makes lists of different lengths unequal instead of
  // reading past the shorter one. Keys and values compare exactly, so a change of letter case
  // counts as a change.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Statement& x, const Statement& y) {
    return x.Kind == y.Kind && x.Depth == y.Depth && x.Key == y.Key && x.Value == y.Value;
  });
}

std::string Counted(int count, const char* one, const char* many) {
  return GroupedDigits(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ChangeStep StepOf(const ValueChangePreview& preview, std::string text) {
  return ChangeStep{std::move(text), preview.Entries};
}

ChangeStep StepOf(ValueChangePreview&& preview, std::string text) {
  return ChangeStep{std::move(text), std::move(preview.Entries)};
}

void FollowMoves(ChangeStep& step, const EntryMoves& moves) {
  // A null answer marks a file that went; those entries are erased in a second pass, which keeps
  // the others in their order.
  for (EntryBytesChange& change : step.Entries) change.Entry = moves(change.Entry);
  std::erase_if(step.Entries, [](const EntryBytesChange& change) { return change.Entry == nullptr; });
}

void FollowMoves(std::vector<SavedEntry>& saved, const EntryMoves& moves) {
  for (SavedEntry& entry : saved) entry.Entry = moves(entry.Entry);
  std::erase_if(saved, [](const SavedEntry& entry) { return entry.Entry == nullptr; });
}

void SetEntryBytes(UnPacked& entry, std::string_view bytes) {
  // Checking first leaves the entry as it was when this throws, and keeps the size within what the
  // 32-bit PFileSize can hold.
  if (bytes.size() > static_cast<std::size_t>(MaxDefinitionFileSize)) {
    throw TooLargeError("The text is " + GroupedDigits(static_cast<std::int64_t>(bytes.size())) +
                        " bytes long, more than the 16 MiB (16,777,216 bytes) that a definition file may hold.");
  }
  entry.Data.assign(bytes);
  entry.PFileSize = static_cast<std::int32_t>(bytes.size());
  entry.Changed = 1;
}

std::vector<int> ChangedDefinitions(const UnPacked& entry, std::string_view before, std::string_view after,
                                    bool sectioned) {
  // Swap takes an empty result to mean "back at the original", so only equal bytes may give one;
  // every later return holds at least one place.
  if (before == after) return {};
  if (!sectioned) return {-1};  // a unit file is one definition
  const int firstDefinition = 0;
  DefinitionText old;
  DefinitionText now;
  // When either text cannot be read there are no sections to compare, yet the bytes differ, so the
  // file counts as one changed definition.
  if (!ReadDefinitionText(entry, before, old) || !ReadDefinitionText(entry, after, now)) return {firstDefinition};
  const auto oldDefinitions = Definitions(old.Statements());
  const auto newDefinitions = Definitions(now.Statements());
  std::vector<int> changed;
  // Sections are matched by place, not by name, and the longer list sets the count. With old A, B
  // and new X, A, B the result is 0, 1 and 2, since each place now holds something else.
  const std::size_t count = std::max(oldDefinitions.size(), newDefinitions.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= oldDefinitions.size() || i >= newDefinitions.size() ||
        !SameStatements(oldDefinitions[i], newDefinitions[i]))
      changed.push_back(static_cast<int>(i));
  }
  // The bytes differ though no compared section does; without this entry Swap would drop the
  // record and the edit would not be saved.
  if (changed.empty()) changed.push_back(firstDefinition);
  return changed;
}

std::string PendingText(const PendingCount& count) {
  if (count.Empty()) return {};
  return Counted(count.Definitions, "definition", "definitions") + " changed in " +
         Counted(count.Archives, "archive", "archives");
}

PendingChanges::PendingChanges(DiskHashOf diskHash) : diskHash_(std::move(diskHash)) {}

std::vector<UnPacked*> PendingChanges::Apply(const ChangeStep& step) { return Swap(step, true); }
std::vector<UnPacked*> PendingChanges::Revert(const ChangeStep& step) { return Swap(step, false); }

// Forward expects Before and writes After; backward expects After and writes Before.
std::vector<UnPacked*> PendingChanges::Swap(const ChangeStep& step, bool forward) {
  std::vector<UnPacked*> misfits;
  for (const EntryBytesChange& change : step.Entries) {
    // This pass only compares, so one file with other bytes stops the step before any file is
    // written.
    if (EntryBytes(*change.Entry) != (forward ? change.Before : change.After)) misfits.push_back(change.Entry);
  }
  if (!misfits.empty()) return misfits;
  for (const EntryBytesChange& change : step.Entries) {
    UnPacked& entry = *change.Entry;
    const std::string& bytes = forward ? change.After : change.Before;
    Record* record = Find(entry);
    if (record == nullptr) {
      Record fresh;
      fresh.Entry = &entry;
      fresh.Sectioned = change.Sectioned;
      // The original must be copied before SetEntryBytes overwrites it. Later steps on the same
      // file find this record and leave its original alone.
      fresh.Original = std::string(EntryBytes(entry));
      if (diskHash_) fresh.Expected = diskHash_(entry);
      if (!fresh.Expected) fresh.Expected = archive::ContentHashOf(std::as_bytes(std::span(fresh.Original)));
      // The size before the push is the place the new record will take.
      placeOf_[&entry] = records_.size();
      records_.push_back(std::move(fresh));
      record = &records_.back();
    }
    SetEntryBytes(entry, bytes);
    // The comparison is with the original, not with the bytes just replaced. A value taken from
    // 100 to 200 and then edited back to 100 therefore leaves nothing changed, just as an undo
    // does.
    record->Changed = ChangedDefinitions(entry, record->Original, bytes, record->Sectioned);
  }
  // A file back at its original bytes is no longer pending.
  const auto before = records_.size();
  std::erase_if(records_, [](const Record& record) { return record.Changed.empty(); });
  // Erasing shifts the records behind the gap, so the places in the map are stale until they are
  // rebuilt.
  if (records_.size() != before) Reindex();
  return {};
}

void PendingChanges::Reindex() {
  placeOf_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) placeOf_[records_[i].Entry] = i;
}

PendingChanges::Record* PendingChanges::Find(const UnPacked& entry) {
  // The pointer returned holds only until records_ grows or loses a record.
  const auto place = placeOf_.find(&entry);
  return place != placeOf_.end() ? &records_[place->second] : nullptr;
}

const PendingChanges::Record* PendingChanges::Find(const UnPacked& entry) const {
  const auto place = placeOf_.find(&entry);
  return place != placeOf_.end() ? &records_[place->second] : nullptr;
}

bool PendingChanges::IsPending(const UnPacked& entry) const { return Find(entry) != nullptr; }

bool PendingChanges::IsDefinitionChanged(const UnPacked& entry, int section) const {
  const Record* record = Find(entry);
  return record != nullptr && std::find(record->Changed.begin(), record->Changed.end(), section) != record->Changed.end();
}

PendingCount PendingChanges::Count() const { return CountIf([](const UnPacked&) { return true; }); }

PendingCount PendingChanges::CountOf(const std::string& archive) const {
  return CountIf([&archive](const UnPacked& entry) { return entry.ParentFile == archive; });
}

PendingCount PendingChanges::CountIf(const std::function<bool(const UnPacked&)>& counted) const {
  PendingCount count;
  // These views point at the entries' own ParentFile strings, so an archive with several pending
  // files is counted once without copying its name.
  std::vector<std::string_view> archives;
  for (const Record& record : records_) {
    if (!counted(*record.Entry)) continue;
    count.Definitions += static_cast<int>(record.Changed.size());
    ++count.Entries;
    if (std::find(archives.begin(), archives.end(), record.Entry->ParentFile) == archives.end())
      archives.push_back(record.Entry->ParentFile);
  }
  count.Archives = static_cast<int>(archives.size());
  return count;
}

std::vector<PendingArchive> PendingChanges::ByArchive() const {
  std::vector<PendingArchive> archives;
  for (const Record& record : records_) {
    auto archive = std::find_if(archives.begin(), archives.end(),
                                [&record](const PendingArchive& a) { return a.Archive == record.Entry->ParentFile; });
    // The first record of an archive opens its group, and later ones join it even when records of
    // other archives lie between.
    if (archive == archives.end()) archive = archives.insert(archives.end(), {record.Entry->ParentFile, {}});
    archive->Entries.push_back({record.Entry, record.Expected});
  }
  return archives;
}

std::optional<std::string_view> PendingChanges::Original(const UnPacked& entry) const {
  const Record* record = Find(entry);
  if (record == nullptr) return std::nullopt;
  // The view points into the record, so copy the bytes before a call that may add or remove
  // records.
  return std::string_view(record->Original);
}

std::vector<SavedEntry> PendingChanges::MarkSaved(std::span<const PendingEntry> saved,
                                                  std::span<const archive::ContentHash> newHashes) {
  std::vector<SavedEntry> made;
  for (std::size_t i = 0; i < saved.size() && i < newHashes.size(); ++i) {
    UnPacked* entry = saved[i].Entry;
    Record* record = Find(*entry);
    // A file without a record has no earlier bytes to give back, so it gets no entry in the
    // result.
    if (record == nullptr) continue;
    made.push_back({entry, record->Sectioned, std::move(record->Original), newHashes[i]});
    // An empty list marks the record for the erase after the loop; erasing here would shift the
    // places that Find still relies on. The next change to the file starts a new record, with the
    // saved bytes as its original.
    record->Changed.clear();
  }
  std::erase_if(records_, [](const Record& record) { return record.Changed.empty(); });
  Reindex();
  return made;
}

void PendingChanges::Forget(const std::string& archive) {
  // The archive is read through the entry pointer, so this must run while the pointers still lead
  // to the right files, before any slots move.
  std::erase_if(records_, [&archive](const Record& record) { return record.Entry->ParentFile == archive; });
  Reindex();
}

void PendingChanges::FollowMoves(const EntryMoves& moves) {
  for (Record& record : records_) record.Entry = moves(record.Entry);
  std::erase_if(records_, [](const Record& record) { return record.Entry == nullptr; });
  // The map's keys are the old pointers, so it is rebuilt even when no record was dropped.
  Reindex();
}

void PendingChanges::Discard(const std::string& archive) {
  for (Record& record : records_) {
    // The bytes go back before Forget, because the originals are lost with the records.
    if (record.Entry->ParentFile == archive) SetEntryBytes(*record.Entry, record.Original);
  }
  Forget(archive);
}

}  // namespace marrowick
