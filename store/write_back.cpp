#include "store/write_back.h"

#include <span>
#include <string>
#include <vector>

#include "archive/entry_rewrite.h"
#include "store/errors.h"
#include "store/user_interface.h"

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
    case archive::RewriteOutcome::NotWritten:
    case archive::RewriteOutcome::Written:
      break;
  }
  return WithCause("Error packing" + archivePath + " in memory.", report.cause);
}

}  // namespace

bool WriteBack(const UnPacked& entry) {
  // The edited bytes are taken from the entry, so they must all be there.
  if (entry.PFileSize < 0 || static_cast<std::size_t>(entry.PFileSize) > entry.Data.size()) {
    throw RangeError();
  }
  UserInterface& ui = CurrentUserInterface();
  if (entry.Changed == 0) {
    // Nothing marks the entry as edited, so no content of it is taken for the archive.
    ui.ShowMessage(WithCause("Could not save " + entry.UnpackedFile + ": the archive " + entry.ParentFile +
                                 " holds no entry of that name. The archive was not changed.",
                             archive::Error{"the entry holds no edit to save"}));
    return false;
  }

  const std::span<const std::byte> content =
      std::as_bytes(std::span(entry.Data.data(), static_cast<std::size_t>(entry.PFileSize)));
  const archive::RewriteReport report = archive::RewriteEntry(entry.ParentFile, entry.UnpackedFile, content);
  if (!report.written()) {
    ui.ShowMessage(NotSavedMessage(entry, report));
    return false;
  }
  if (!report.keptDamaged.empty()) {
    const bool one = report.keptDamaged.size() == 1;
    ui.ShowMessage("Saved " + entry.UnpackedFile + " into " + entry.ParentFile + ". The archive holds " +
                   (one ? "a file that cannot be read (" : "files that cannot be read (") +
                   Joined(report.keptDamaged) + "), which " + (one ? "was" : "were") + " kept unchanged.\n" +
                   DamageCauses(report.keptDamaged));
  }
  return true;
}

}  // namespace marrowick
