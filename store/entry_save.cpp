/*
 * Writes one edited entry back into its archive and turns the outcome into a result with text for
 * the user. SaveEntry takes the bytes through ContentOf, hands them to archive::RewriteEntry, and
 * reduces the report to a SaveOutcome with OutcomeOf. The wording then comes from DamagedMessage
 * after a successful save, or from NotSavedMessage otherwise. EntryContentHash reads through
 * ContentOf too, so it hashes the same bytes that a save would write.
 */
#include "store/entry_save.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/errors.h"

namespace marrowick {
namespace {

// The separator goes in only once there is text before it, so paths a and b give "a, b" and an
// empty list gives "".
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

// Worded for a save that succeeded. The list must not be empty: zero files would get the plural
// wording with nothing in the brackets.
std::string DamagedMessage(const UnPacked& entry, const std::vector<archive::DamagedEntry>& damaged) {
  const bool one = damaged.size() == 1;
  return "Saved " + entry.UnpackedFile + " into " + entry.ParentFile + ". The archive holds " +
         (one ? "a file that cannot be read (" : "files that cannot be read (") + Joined(damaged) + "), which " +
         (one ? "was" : "were") + " kept unchanged.\n" + DamageCauses(damaged);
}

// What the user is told when the rewrite left the archive as it was.
std::string NotSavedMessage(const UnPacked& entry, const archive::RewriteReport& report) {
  const std::string& archivePath = entry.ParentFile;
  const std::string start = "Could not save " + entry.UnpackedFile + ": the archive " + archivePath;
  switch (report.outcome) {
    case archive::RewriteOutcome::NotOpened:
      return WithCause(start + " cannot be opened. The archive was not changed.", report.cause);
    case archive::RewriteOutcome::NoSuchEntry:
    case archive::RewriteOutcome::CannotAdd:
      return WithCause(start + " holds no entry of that name. The archive was not changed.", report.cause);
    case archive::RewriteOutcome::CannotCarry:
      // A file whose data cannot even be located would be lost by the rewrite.
      return WithCause(start + " holds a file that cannot be read (" + report.causePath +
                           "), and rewriting the archive would lose it. The archive was not changed.",
                       report.cause);
    // The holder of the lock is the explanation here, so no cause is appended.
    case archive::RewriteOutcome::Busy:
      return start + " is being written by " + report.holder.Described() + ". The archive was not changed.";
    case archive::RewriteOutcome::Changed:
      return entry.UnpackedFile + " in " + archivePath + " was changed on disk after it was opened.";
    // SaveEntry returns before asking for this message when the outcome is Written, so the general
    // wording after the switch serves NotWritten.
    case archive::RewriteOutcome::NotWritten:
    case archive::RewriteOutcome::Written:
      break;
  }
  return WithCause("Error packing" + archivePath + " in memory.", report.cause);
}

// The outcomes not named here, such as NotOpened or CannotCarry, all become NotSaved; what told
// them apart survives only in the result's message and cause. A newly added outcome would land
// there too, without a compiler warning.
SaveOutcome OutcomeOf(archive::RewriteOutcome outcome) {
  switch (outcome) {
    case archive::RewriteOutcome::Written:
      return SaveOutcome::Written;
    case archive::RewriteOutcome::Changed:
      return SaveOutcome::ChangedOnDisk;
    case archive::RewriteOutcome::Busy:
      return SaveOutcome::Busy;
    default:
      return SaveOutcome::NotSaved;
  }
}

// Returns a view into entry.Data, not a copy, so the entry must outlive it unmodified. PFileSize
// sets the length: with PFileSize 3 and 5 bytes in Data, the first 3 are used.
std::span<const std::byte> ContentOf(const UnPacked& entry) {
  // The bytes are taken from the entry, so they must all be there.
  if (entry.PFileSize < 0 || static_cast<std::size_t>(entry.PFileSize) > entry.Data.size()) throw RangeError();
  return std::as_bytes(std::span(entry.Data.data(), static_cast<std::size_t>(entry.PFileSize)));
}

}  // namespace

archive::ContentHash EntryContentHash(const UnPacked& entry) { return archive::ContentHashOf(ContentOf(entry)); }

// The count includes the name being saved: 2 gives "the other keeps", 3 gives "the other 2 keep".
// SaveEntry calls this only for counts above 1.
std::string HardLinkWarning(const std::string& archivePath, std::uint64_t names) {
  const std::string others = names > 2 ? "the other " + std::to_string(names - 1) + " keep" : "the other keeps";
  return archivePath + " has " + std::to_string(names) + " names; the save gives this name a new file and " + others +
         " the old content";
}

EntrySaveResult SaveEntry(const UnPacked& entry, const EntrySaveRequest& request) {
  // Comes before the test for an edit, so an entry with an impossible size throws RangeError even
  // when it is unedited.
  const std::span<const std::byte> content = ContentOf(entry);
  EntrySaveResult result;
  if (entry.Changed == 0) {
    // Nothing marks the entry as edited, so no content of it is taken for the archive.
    result.cause = archive::Error{"the entry holds no edit to save"};
    result.message = WithCause("Could not save " + entry.UnpackedFile + ": the archive " + entry.ParentFile +
                                   " holds no entry of that name. The archive was not changed.",
                               result.cause);
    return result;
  }

  archive::RewriteOptions options;
  options.lock = request.lock;
  // A command name that the caller put in the lock is kept.
  if (options.lock.self.command.empty()) options.lock.self.command = "save";
  if (request.expected) options.expected = archive::ExpectedEntry{true, *request.expected};
  archive::RewriteReport report = archive::RewriteEntry(entry.ParentFile, entry.UnpackedFile, content, options);

  result.outcome = OutcomeOf(report.outcome);
  switch (result.outcome) {
    case SaveOutcome::Written:
      result.newHash = report.newHash;
      if (report.linkCount > 1) result.hardLinkWarning = HardLinkWarning(entry.ParentFile, report.linkCount);
      // The message must be built before the next statement moves the list out of the report.
      if (!report.keptDamaged.empty()) result.message = DamagedMessage(entry, report.keptDamaged);
      result.keptDamaged = std::move(report.keptDamaged);
      return result;
    case SaveOutcome::ChangedOnDisk:
      result.diskHash = report.found;
      // Separates an entry that has vanished from one whose content differs. It reads
      // report.cause, which is moved away further down.
      result.entryGone = report.cause.kind == archive::ErrorKind::NoSuchEntry;
      break;
    case SaveOutcome::Busy:
      result.holder = report.holder;
      break;
    case SaveOutcome::NotSaved:
      break;
  }
  // NotSavedMessage reads report.cause, so it has to run before the move below.
  result.message = NotSavedMessage(entry, report);
  result.cause = std::move(report.cause);
  return result;
}

}  // namespace marrowick
