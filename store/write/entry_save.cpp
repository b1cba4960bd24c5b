#include "store/write/entry_save.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/messages/changed_on_disk.h"
#include "store/messages/name_list.h"
#include "store/tables/errors.h"
#include "store/write/pack_archive.h"

namespace marrowick {
namespace {

std::string Joined(const std::vector<archive::DamagedEntry>& files) {
  std::string text;
  for (const archive::DamagedEntry& file : files) {
    if (!text.empty()) text += ", ";
    text += file.path;
  }
  return text;
}

// Each damaged file's cause on a line of its own, after the file's path.
std::string DamageCauses(const std::vector<archive::DamagedEntry>& files) {
  std::string text;
  for (const archive::DamagedEntry& file : files) {
    if (!text.empty()) text += "\n";
    text += file.path + ": " + file.cause.message;
  }
  return text;
}

std::string DamagedMessage(const std::string& saved, const std::string& archivePath,
                           const std::vector<archive::DamagedEntry>& damaged) {
  const bool one = damaged.size() == 1;
  return "Saved " + saved + " into " + archivePath + ". The archive holds " +
         (one ? "a file that cannot be read (" : "files that cannot be read (") + Joined(damaged) + "), which " +
         (one ? "was" : "were") + " kept unchanged.\n" + DamageCauses(damaged);
}

// What the user is told when the rewrite of `saved` (an entry's path, or "N entries")
// left the archive as it was; the words for a Changed outcome are the caller's.
template <class Report>
std::string NotSavedMessage(const std::string& saved, const std::string& archivePath, const Report& report) {
  const std::string start = "Could not save " + saved + ": the archive " + archivePath;
  switch (report.outcome.kind) {
    case archive::RewriteOutcome::NotOpened:
      return WithCause(start + " cannot be opened. The archive was not changed.", report.outcome.cause);
    case archive::RewriteOutcome::NoSuchEntry:
    case archive::RewriteOutcome::CannotAdd:
      return WithCause(NoSuchEntryText(saved, archivePath), report.outcome.cause);
    case archive::RewriteOutcome::CannotCarry:
      // A file whose data cannot even be located would be lost by the rewrite.
      return WithCause(start + " holds a file that cannot be read (" + report.causePath +
                           "), and rewriting the archive would lose it. The archive was not changed.",
                       report.outcome.cause);
    case archive::RewriteOutcome::Busy:
      return start + " is being written by " + report.holder.Described() + ". The archive was not changed.";
    case archive::RewriteOutcome::Changed: return ChangedOnDiskText(saved, archivePath);
    case archive::RewriteOutcome::NotWritten:
    case archive::RewriteOutcome::Written: break;
  }
  return WithCause(PackFailedText(archivePath), report.outcome.cause);
}

SaveOutcome OutcomeOf(archive::RewriteOutcome outcome) {
  switch (outcome) {
    case archive::RewriteOutcome::Written: return SaveOutcome::Written;
    case archive::RewriteOutcome::Changed: return SaveOutcome::ChangedOnDisk;
    case archive::RewriteOutcome::Busy: return SaveOutcome::Busy;
    default: return SaveOutcome::NotSaved;
  }
}

std::span<const std::byte> ContentOf(const UnPacked& entry) {
  // The bytes are taken from the entry, so they must all be there.
  if (entry.PFileSize < 0 || static_cast<std::size_t>(entry.PFileSize) > entry.Data.size()) throw RangeError();
  return std::as_bytes(std::span(entry.Data.data(), static_cast<std::size_t>(entry.PFileSize)));
}

}  // namespace

archive::ContentHash EntryContentHash(const UnPacked& entry) { return archive::ContentHashOf(ContentOf(entry)); }

std::string HardLinkWarning(const std::string& archivePath, std::uint64_t names) {
  const std::string others = names > 2 ? "the other " + std::to_string(names - 1) + " keep" : "the other keeps";
  return archivePath + " has " + std::to_string(names) + " names; the save gives this name a new file and " + others +
         " the old content";
}

std::string NoSuchEntryText(const std::string& saved, const std::string& archivePath) {
  return "Could not save " + saved + ": the archive " + archivePath +
         " holds no entry of that name. The archive was not changed.";
}

EntrySaveResult SaveEntry(const UnPacked& entry, const EntrySaveRequest& request) {
  const std::span<const std::byte> content = ContentOf(entry);
  EntrySaveResult result;
  if (entry.Changed == 0) {
    // Nothing marks the entry as edited, so no content of it is taken for the archive.
    result.outcome.cause = archive::Error{"the entry holds no edit to save"};
    result.outcome.sentence = WithCause(NoSuchEntryText(entry.UnpackedFile, entry.ParentFile), result.outcome.cause);
    return result;
  }

  archive::RewriteOptions options;
  options.lock = request.lock;
  if (options.lock.self.command.empty()) options.lock.self.command = "save";
  if (request.expected) options.expected = archive::ExpectedEntry{true, *request.expected};
  archive::RewriteReport report = archive::RewriteEntry(entry.ParentFile, entry.UnpackedFile, content, options);

  result.outcome.kind = OutcomeOf(report.outcome.kind);
  switch (result.outcome.kind) {
    case SaveOutcome::Written:
      result.newHash = report.newHash;
      if (report.linkCount > 1) result.hardLinkWarning = HardLinkWarning(entry.ParentFile, report.linkCount);
      if (!report.keptDamaged.empty())
        result.outcome.sentence = DamagedMessage(entry.UnpackedFile, entry.ParentFile, report.keptDamaged);
      result.keptDamaged = std::move(report.keptDamaged);
      return result;
    case SaveOutcome::ChangedOnDisk:
      result.diskHash = report.found;
      result.entryGone = report.outcome.cause.kind == archive::ErrorKind::NoSuchEntry;
      break;
    case SaveOutcome::Busy: result.holder = report.holder; break;
    case SaveOutcome::NotSaved: break;
  }
  result.outcome.sentence = NotSavedMessage(entry.UnpackedFile, entry.ParentFile, report);
  result.outcome.cause = std::move(report.outcome.cause);
  return result;
}

namespace {

// The rewrite of several files of one archive (saved names them in messages, names[i]
// is replacements[i]'s file), and what happened, in words.
EntriesSaveResult SaveReplacements(const std::string& archivePath, const std::string& saved,
                                   const std::vector<std::string>& names,
                                   std::span<const archive::EntryReplacement> replacements,
                                   archive::EntriesRewriteOptions options) {
  EntriesSaveResult result;
  if (options.lock.self.command.empty()) options.lock.self.command = "save";
  archive::EntriesRewriteReport report = archive::RewriteEntries(archivePath, replacements, options);

  result.outcome.kind = OutcomeOf(report.outcome.kind);
  switch (result.outcome.kind) {
    case SaveOutcome::Written:
      result.newHashes = std::move(report.newHashes);
      if (report.linkCount > 1) result.hardLinkWarning = HardLinkWarning(archivePath, report.linkCount);
      if (!report.keptDamaged.empty()) result.outcome.sentence = DamagedMessage(saved, archivePath, report.keptDamaged);
      result.keptDamaged = std::move(report.keptDamaged);
      return result;
    case SaveOutcome::ChangedOnDisk: {
      std::vector<std::string> changedNames;
      for (const archive::ChangedEntry& changed : report.changed) {
        result.changedOnDisk.push_back({changed.index, changed.found,
                                        changed.cause.kind == archive::ErrorKind::NoSuchEntry, changed.cause.message});
        changedNames.push_back(names[changed.index]);
      }
      result.outcome.sentence =
          ChangedOnDiskText(changedNames, archivePath) + " Nothing was saved into " + archivePath + ".";
      result.outcome.cause = std::move(report.outcome.cause);
      return result;
    }
    case SaveOutcome::Busy: result.holder = report.holder; break;
    case SaveOutcome::NotSaved: break;
  }
  result.outcome.sentence = NotSavedMessage(saved, archivePath, report);
  result.outcome.cause = std::move(report.outcome.cause);
  return result;
}

// "units\A.FBI" for one file, "12 entries" for more.
std::string SavedName(const std::vector<std::string>& names) {
  return names.size() == 1 ? names.front() : std::to_string(names.size()) + " entries";
}

}  // namespace

EntriesSaveResult SaveEntries(const std::string& archivePath, std::span<const EntryToSave> entries,
                              const archive::LockOptions& lock) {
  std::vector<std::string> names;
  for (const EntryToSave& item : entries) names.push_back(item.Entry != nullptr ? item.Entry->UnpackedFile : "");
  const std::string saved = entries.size() == 1 && entries.front().Entry != nullptr ? names.front() : SavedName(names);
  std::vector<archive::EntryReplacement> replacements;
  replacements.reserve(entries.size());
  for (const EntryToSave& item : entries) {
    if (item.Entry == nullptr || item.Entry->ParentFile != archivePath) {
      // An entry of another archive would be written into this one.
      EntriesSaveResult result;
      result.outcome.cause =
          archive::Error{(item.Entry != nullptr ? item.Entry->UnpackedFile + " is an entry of " + item.Entry->ParentFile
                                                : std::string("an entry is missing")) +
                         ", not of " + archivePath};
      result.outcome.sentence =
          WithCause("Could not save " + saved + " into " + archivePath + ". The archive was not changed.",
                    result.outcome.cause);
      return result;
    }
    std::optional<archive::ExpectedEntry> expected;
    if (item.Expected) expected = archive::ExpectedEntry{true, *item.Expected};
    replacements.push_back({item.Entry->UnpackedFile, ContentOf(*item.Entry), expected});
  }
  archive::EntriesRewriteOptions options;
  options.lock = lock;
  return SaveReplacements(archivePath, saved, names, replacements, options);
}

EntriesSaveResult SaveContents(const std::string& archivePath, std::span<const ContentToSave> contents,
                               const archive::ArchiveLock& held) {
  std::vector<std::string> names;
  std::vector<archive::EntryReplacement> replacements;
  for (const ContentToSave& content : contents) {
    names.push_back(content.Path);
    replacements.push_back({content.Path, content.Content, content.Expected});
  }
  archive::EntriesRewriteOptions options;
  options.held = &held;
  return SaveReplacements(archivePath, SavedName(names), names, replacements, options);
}

}  // namespace marrowick
