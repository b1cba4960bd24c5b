#include "cli/support/file_changes_run.h"

#include "cli/command_failure.h"
#include "cli/report_line.h"
#include "cli/support/write_turn.h"
#include "cli/usage_error.h"
#include "store/write/entry_save.h"

namespace marrowick::cli {
namespace {

constexpr int ExitChanged = 4;  // an expected content hash was not met
constexpr int ExitBusy = 5;     // --no-wait: another writer holds the archive

// Why an expected content hash held the changes back: the file, the archive, and what
// is there now.
std::string ConflictText(const std::string& archive, const archive::FileChangeConflict& conflict,
                         const archive::FileChange& change) {
  const std::string entry = conflict.path + " in " + archive;
  std::string text;
  if (conflict.cause.kind == archive::ErrorKind::NoSuchEntry) {
    text = conflict.path + " is not in " + archive + ", so it is not unchanged";
  } else if (conflict.cause.kind == archive::ErrorKind::Damaged) {
    text = entry + " cannot be read (" + conflict.cause.message + "), so it is not known to be unchanged";
  } else {
    text = entry + " was changed: its content hash is " + (conflict.found ? conflict.found->Hex() : "unknown") +
           ", not " + change.expected->Hex();
  }
  return text + "; nothing was written";
}

// The cause as a line about the archive: named first, unless the cause names it itself.
std::string AboutArchive(const std::string& archive, const std::string& cause) {
  return cause.find(archive) != std::string::npos ? cause : archive + ": " + cause;
}

}  // namespace

int RunFileChanges(const FileChangesRun& run, std::span<const archive::FileChange> changes) {
  archive::FileChangeOptions options;
  options.lock = WriteTurn(run.Command, run.Archive, !run.NoWait);
  const archive::FileChangeReport report = archive::ApplyFileChanges(run.Archive, changes, options);
  switch (report.outcome.kind) {
    case archive::FileChangeOutcome::Written: break;
    case archive::FileChangeOutcome::Changed:
      for (const archive::FileChangeConflict& conflict : report.conflicts)
        ReportLine(ConflictText(run.Archive, conflict, changes[conflict.change]));
      return ExitChanged;
    case archive::FileChangeOutcome::Busy:
      ReportLine(report.outcome.cause.message + "; nothing was written (--no-wait)");
      return ExitBusy;
    case archive::FileChangeOutcome::Refused:
      throw CommandFailure(run.Archive + ": " + report.outcome.cause.message +
                           (report.nameTaken && !run.TakenHint.empty() ? " (" + run.TakenHint + ")" : "") +
                           "; nothing was written");
    case archive::FileChangeOutcome::CannotCarry:
      throw CommandFailure(run.Archive + ": " + report.causePath + ": " + report.outcome.cause.message +
                           "; rewriting the archive would lose it, so it was not changed");
    case archive::FileChangeOutcome::NotOpened:
    case archive::FileChangeOutcome::NotWritten:
      throw CommandFailure(AboutArchive(run.Archive, report.outcome.cause.message));
  }
  if (report.linkCount > 1) ReportLine(HardLinkWarning(run.Archive, report.linkCount));
  // The changes are in the archive; files that could not be read were kept as they
  // were, which ends the command with code 1 so that a script notices the damage.
  for (const archive::DamagedEntry& damaged : report.keptDamaged)
    ReportLine(run.Archive + ": " + damaged.path + ": kept unchanged, it cannot be read: " + damaged.cause.message);
  return report.keptDamaged.empty() ? 0 : 1;
}

archive::ContentHash ExpectedHashOption(const std::string& command, const std::string& given) {
  const std::optional<archive::ContentHash> hash = archive::ContentHash::FromHex(given);
  if (!hash)
    throw UsageError(command + ": --if-unchanged: '" + given +
                     "' is not a content hash (16 hexadecimal digits, as ls --hash prints it)");
  return *hash;
}

}  // namespace marrowick::cli
