// put ARCHIVE PATH FILE: the entry PATH of the archive gets the bytes of FILE, or is
// added when no entry has that path. The same rewrite as a save from the window: every
// other entry keeps the bytes it is stored as. It takes its turn with other writers of
// the archive, and can be made to write only when the entry still holds what the caller
// last saw (--if-unchanged).
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "archive/format/content_hash.h"
#include "archive/write/entry_rewrite.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/support/entry_content.h"
#include "cli/support/write_turn.h"
#include "cli/usage_error.h"
#include "store/write/entry_save.h"

namespace marrowick::cli {
namespace {

constexpr int ExitChanged = 4;  // --if-unchanged: the entry holds something else
constexpr int ExitBusy = 5;     // --no-wait: another writer holds the archive

// The --if-unchanged value that stands for "no entry has the path yet".
constexpr const char* NoEntry = "none";

struct PutRequest {
  std::string Archive;
  std::string Path;
  std::string File;
  std::optional<std::string> IfUnchanged;
  bool NoWait = false;
};

// The cause as a line about the archive: named first, unless the cause names it itself.
std::string AboutArchive(const std::string& archive, const std::string& cause) {
  return cause.find(archive) != std::string::npos ? cause : archive + ": " + cause;
}

std::optional<archive::ExpectedEntry> Expected(const std::optional<std::string>& given) {
  if (!given) return std::nullopt;
  if (*given == NoEntry) return archive::ExpectedEntry{false, {}};
  const std::optional<archive::ContentHash> hash = archive::ContentHash::FromHex(*given);
  if (!hash)
    throw UsageError("put: --if-unchanged: '" + *given + "' is neither a content hash (16 hexadecimal digits, as " +
                     "ls --hash prints it) nor \"" + NoEntry + "\"");
  return archive::ExpectedEntry{true, *hash};
}

// Why --if-unchanged held the put back: the entry, the archive, and what is there now.
std::string ChangedText(const PutRequest& request, const std::string& path, const archive::ExpectedEntry& expected,
                        const archive::RewriteReport& report) {
  const std::string entry = (report.causePath.empty() ? path : report.causePath) + " in " + request.Archive;
  std::string text;
  if (report.outcome.cause.kind == archive::ErrorKind::NoSuchEntry) {
    text = path + " is not in " + request.Archive + ", so it is not unchanged";
  } else if (report.outcome.cause.kind == archive::ErrorKind::Damaged) {
    text = entry + " cannot be read (" + report.outcome.cause.message + "), so it is not known to be unchanged";
  } else if (!expected.exists) {
    text = entry + " exists already" + (report.found ? " (content hash " + report.found->Hex() + ")" : "");
  } else {
    text = entry + " was changed: its content hash is " + (report.found ? report.found->Hex() : "unknown") + ", not " +
           expected.hash.Hex();
  }
  return text + "; nothing was written";
}

int PutEntry(const PutRequest& request) {
  const std::optional<archive::ExpectedEntry> expected = Expected(request.IfUnchanged);
  const std::vector<std::byte> content = ReadEntryContent(request.File);
  std::string path = request.Path;
  std::replace(path.begin(), path.end(), '/', '\\');

  archive::RewriteOptions options;
  options.missing = archive::MissingEntry::Add;
  options.expected = expected;
  options.lock = WriteTurn("put", request.Archive, !request.NoWait);
  const archive::RewriteReport report =
      archive::RewriteEntry(request.Archive, path, std::span<const std::byte>(content), options);
  switch (report.outcome.kind) {
    case archive::RewriteOutcome::Written: break;
    case archive::RewriteOutcome::Changed:
      ReportLine(ChangedText(request, path, *expected, report));
      return ExitChanged;
    case archive::RewriteOutcome::Busy:
      ReportLine(report.outcome.cause.message + "; nothing was written (--no-wait)");
      return ExitBusy;
    case archive::RewriteOutcome::CannotAdd:
    case archive::RewriteOutcome::NoSuchEntry:
      throw CommandFailure(request.Archive + ": " + path + ": " + report.outcome.cause.message);
    case archive::RewriteOutcome::CannotCarry:
      throw CommandFailure(request.Archive + ": " + report.causePath + ": " + report.outcome.cause.message +
                           "; rewriting the archive would lose it, so it was not changed");
    case archive::RewriteOutcome::NotOpened:
    case archive::RewriteOutcome::NotWritten:
      throw CommandFailure(AboutArchive(request.Archive, report.outcome.cause.message));
  }
  if (report.linkCount > 1) ReportLine(HardLinkWarning(request.Archive, report.linkCount));
  // The entry is in the archive; files that could not be read were kept as they were,
  // which ends the command with code 1 so that a script notices the damage.
  for (const archive::DamagedEntry& damaged : report.keptDamaged) {
    ReportLine(request.Archive + ": " + damaged.path + ": kept unchanged, it cannot be read: " + damaged.cause.message);
  }
  return report.keptDamaged.empty() ? 0 : 1;
}

}  // namespace

void AddPutCommand(CommandSet& commands) {
  auto request = std::make_shared<PutRequest>();
  commands
      .Add("put",
           "The entry PATH of the archive gets the bytes of FILE; when no entry\n"
           "has that path, it is added at the end of its folder, with the folders\n"
           "it needs. PATH uses \"\\\" or \"/\" between levels; letter case does not\n"
           "matter. Only the new bytes are compressed, as the entry they replace\n"
           "was (an added entry: as the archive's first compressed entry, lz77\n"
           "when there is none); every other entry keeps the bytes it is stored\n"
           "as. ARCHIVE is replaced only when the new archive is complete, and\n"
           "comes back without a key layer. FILE is read to its end (a pipe such\n"
           "as /dev/stdin will do), up to 256 MiB.\n"
           "Writers of one archive take turns: while another one writes it (its\n"
           "lock file .NAME.marrowick-lock lies beside it), put says for whom it\n"
           "waits, and waits. An archive with more than one name (hard links) gets\n"
           "a new file under this name only, and put says so; the other names keep\n"
           "the old content. Exit status: 4 when --if-unchanged finds the entry\n"
           "changed, 5 when --no-wait finds the archive being written; nothing is\n"
           "written then.",
           [request] { return PutEntry(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to save into")
      .Operand("PATH", request->Path, "the entry's path inside the archive")
      .Operand("FILE", request->File, "the file whose bytes the entry gets")
      .Option("--if-unchanged", "HASH", request->IfUnchanged,
              "write only if the entry's content hash (ls --hash)\n"
              "is still HASH, read under the archive's lock;\n"
              "\"none\": only if no entry has PATH yet")
      .Flag("--no-wait", request->NoWait, "end with 5 instead of waiting for another writer");
}

}  // namespace marrowick::cli
