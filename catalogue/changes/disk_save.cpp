// DiskRecord::Save: one rewrite of an archive for its files' changes, merged with what
// another program wrote meanwhile.
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "archive/read/current_entries.h"
#include "catalogue/changes/disk_record.h"
#include "catalogue/changes/value_in_place.h"
#include "store/write/entry_save.h"

namespace marrowick {
namespace {

std::string_view TextOf(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What one file of the save becomes.
struct PlannedFile {
  UnPacked* Entry = nullptr;
  bool Sectioned = false;
  std::string Bytes;                               // what is written
  std::optional<archive::ExpectedEntry> Expected;  // what the disk must hold for it
  std::vector<WrittenValue> Written;
  bool GivenUp = false;  // nothing written: the disk's text is taken
};

// The values of a file as a save from the text as read writes them.
std::vector<WrittenValue> AsWritten(const UnPacked& entry, bool sectioned, std::string_view read,
                                    const std::vector<PendingValue>& values) {
  std::vector<std::string> names;
  if (sectioned) names = SectionNames(entry, read).value_or(std::vector<std::string>{});
  std::vector<WrittenValue> written;
  for (const PendingValue& value : values) {
    const bool named = value.Section >= 0 && value.Section < static_cast<int>(names.size());
    written.push_back({value.Section, named ? names[static_cast<std::size_t>(value.Section)] : std::string(), value.Key,
                       value.Read, value.Ours});
  }
  return written;
}

}  // namespace

ArchiveSaveResult DiskRecord::Save(const ArchiveSaveRequest& request) {
  bool again = false;
  ArchiveSaveResult result = SaveOnce(request, false, again);
  // The archive's stamp told of no other writer, but a file no longer held what was
  // read (a writer that kept the file's size and time): read every file and merge.
  if (again) result = SaveOnce(request, true, again);
  return result;
}

ArchiveSaveResult DiskRecord::SaveOnce(const ArchiveSaveRequest& request, bool readAll, bool& again) {
  again = false;
  ArchiveSaveResult result;
  result.outcome.kind = ArchiveSaveOutcome::Written;
  std::vector<std::size_t> chosen;  // places in files_
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const FileRecord& file = files_[i];
    if (file.Entry->ParentFile != request.Archive) continue;
    const bool asked = request.Files.empty()
                           ? !file.Changed.empty()
                           : std::find(request.Files.begin(), request.Files.end(), file.Entry) != request.Files.end();
    if (asked) chosen.push_back(i);
  }
  if (chosen.empty()) return result;

  archive::LockOptions lock = request.Lock;
  if (lock.self.command.empty()) lock.self.command = "save";
  const archive::ArchiveLock held = archive::ArchiveLock::Take(request.Archive, lock);
  // Under the lock: has anyone else written the archive since this run read or wrote it?
  const auto known = archives_.find(request.Archive);
  const bool otherWriter = known == archives_.end() || known->second.Stale ||
                           (held.mayWrite() && StampOf(request.Archive) != known->second.Stamp);

  // The files whose text on disk may differ from what was read are read again.
  std::vector<std::string> paths;
  std::vector<std::size_t> readPlace(chosen.size(), static_cast<std::size_t>(-1));
  for (std::size_t c = 0; held.mayWrite() && c < chosen.size(); ++c) {
    const FileRecord& file = files_[chosen[c]];
    if (!readAll && !otherWriter && !file.OlderThanDisk) continue;
    readPlace[c] = paths.size();
    paths.push_back(file.Entry->UnpackedFile);
  }
  std::vector<archive::CurrentEntry> current;
  if (!paths.empty()) {
    // An archive that cannot be read here cannot be rewritten either: the rewrite says why.
    if (auto read = archive::ReadCurrentEntries(request.Archive, paths)) current = std::move(*read);
  }

  std::vector<PlannedFile> planned;
  for (std::size_t c = 0; c < chosen.size(); ++c) {
    FileRecord& file = files_[chosen[c]];
    UnPacked& entry = *file.Entry;
    const std::string_view ours = EntryBytes(entry);
    const archive::CurrentEntry* disk = readPlace[c] < current.size() ? &current[readPlace[c]] : nullptr;
    const bool readable = disk != nullptr && disk->exists && !disk->damaged;
    const archive::ContentHash diskHash = readable ? archive::ContentHashOf(disk->content) : archive::ContentHash{};
    PlannedFile plan{&entry, file.Sectioned, {}, {}, {}, false};
    if (disk == nullptr || (readable && diskHash == file.DiskHash)) {
      // The disk holds what was read: ours is written as it is. Where it was not read
      // again (no other writer, as the stamp tells), the rewrite checks that it does.
      plan.Bytes = std::string(ours);
      if (disk == nullptr) plan.Expected = archive::ExpectedEntry{true, file.DiskHash};
      plan.Written = AsWritten(entry, file.Sectioned, file.Text ? *file.Text : file.Disk, file.Values);
      planned.push_back(std::move(plan));
      continue;
    }
    if (file.Text) {
      const bool overwrite = std::find(request.OverwriteTexts.begin(), request.OverwriteTexts.end(), &entry) !=
                             request.OverwriteTexts.end();
      if (!overwrite) {
        result.Texts.push_back({&entry, !disk->exists, readable ? std::string(TextOf(disk->content)) : std::string()});
      } else if (!disk->exists) {
        result.NotWritten.push_back(&entry);  // a file that is gone is not put back
      } else {
        // What was read under the lock held since is what the rewrite replaces.
        plan.Bytes = std::string(ours);
        planned.push_back(std::move(plan));
      }
      continue;
    }
    MergeInput input;
    input.Entry = &entry;
    input.Sectioned = file.Sectioned;
    input.Read = file.Disk;
    input.Ours = ours;
    if (disk->exists) input.Theirs = TextOf(disk->content);
    if (disk->damaged) input.TheirsDamaged = disk->cause.message;
    input.Values = file.Values;
    MergeResult merged = MergeValues(input, request.Answers);
    const bool open = !merged.Open.empty();
    std::move(merged.Open.begin(), merged.Open.end(), std::back_inserter(result.Conflicts));
    std::move(merged.KeptTheirs.begin(), merged.KeptTheirs.end(), std::back_inserter(result.KeptTheirs));
    if (open) continue;
    if (merged.CannotWrite) {
      result.NotWritten.push_back(&entry);
      continue;
    }
    // Nothing of ours to write (each value kept theirs, or the disk has ours already):
    // the file takes the disk's text, and the archive is not rewritten for it.
    if (merged.GivenUp || (!merged.WholeText && merged.Written.empty())) {
      plan.GivenUp = true;
      plan.Bytes = disk->exists && !disk->damaged ? std::string(TextOf(disk->content)) : file.Disk;
    } else {
      plan.Bytes = std::move(merged.Bytes);
      plan.Written = std::move(merged.Written);
    }
    planned.push_back(std::move(plan));
  }
  if (!result.Conflicts.empty() || !result.Texts.empty()) {
    result.outcome.kind = ArchiveSaveOutcome::Conflicts;
    return result;
  }

  std::vector<ContentToSave> contents;
  for (const PlannedFile& plan : planned) {
    if (!plan.GivenUp)
      contents.push_back({plan.Entry->UnpackedFile, std::as_bytes(std::span(plan.Bytes)), plan.Expected});
  }
  EntriesSaveResult saved;
  saved.outcome.kind = SaveOutcome::Written;
  if (!contents.empty()) saved = SaveContents(request.Archive, contents, held);
  result.OtherWriter = otherWriter;
  switch (saved.outcome.kind) {
    case SaveOutcome::Written: break;
    case SaveOutcome::ChangedOnDisk:
      result.outcome.kind = ArchiveSaveOutcome::NotSaved;
      result.outcome.sentence = std::move(saved.outcome.sentence);
      // Only a file that was not read again can differ: Save tries again reading all.
      again = !readAll;
      return result;
    case SaveOutcome::Busy:
      result.outcome.kind = ArchiveSaveOutcome::Busy;
      result.outcome.sentence = std::move(saved.outcome.sentence);
      return result;
    case SaveOutcome::NotSaved:
      result.outcome.kind = ArchiveSaveOutcome::NotSaved;
      result.outcome.sentence = std::move(saved.outcome.sentence);
      return result;
  }

  // The archive as written is the one this run knows, unless another program wrote it
  // too: then its other files are yet to be read again.
  if (!contents.empty()) archives_[request.Archive] = ArchiveRecord{StampOf(request.Archive), otherWriter};
  result.outcome.sentence = std::move(saved.outcome.sentence);
  result.HardLinkWarning = std::move(saved.hardLinkWarning);
  result.Saved.Archive = request.Archive;
  for (PlannedFile& plan : planned) {
    if (plan.Bytes != EntryBytes(*plan.Entry)) {
      SetEntryBytes(*plan.Entry, plan.Bytes);
      result.Rebuilt.push_back(plan.Entry);
    }
    if (plan.GivenUp) continue;
    result.Written.push_back(plan.Entry);
    if (!plan.Written.empty()) result.Saved.Files.push_back({plan.Entry, plan.Sectioned, std::move(plan.Written)});
  }
  std::unordered_set<const UnPacked*> plannedEntries;
  for (const PlannedFile& plan : planned) plannedEntries.insert(plan.Entry);
  std::erase_if(files_, [&plannedEntries](const FileRecord& file) { return plannedEntries.count(file.Entry) != 0; });
  Reindex();
  return result;
}

}  // namespace marrowick
