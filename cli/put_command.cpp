// put ARCHIVE PATH FILE: the entry PATH of the archive gets the bytes of FILE, or is
// added when no entry has that path. The same rewrite as a save from the window: every
// other entry keeps the bytes it is stored as.
#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "archive/atomic_file.h"
#include "archive/entry_rewrite.h"
#include "archive/format.h"
#include "cli/command_failure.h"
#include "cli/commands.h"
#include "cli/report_line.h"

namespace marrowick::cli {
namespace {

struct PutRequest {
  std::string Archive;
  std::string Path;
  std::string File;
};

// The cause as a line about the archive: named first, unless the cause names it itself.
std::string AboutArchive(const std::string& archive, const std::string& cause) {
  return cause.find(archive) != std::string::npos ? cause : archive + ": " + cause;
}

int PutEntry(const PutRequest& request) {
  const auto content = archive::ReadWholeFile(request.File, archive::MaxFileSize);
  if (!content) throw CommandFailure(content.message());  // names the file itself
  std::string path = request.Path;
  std::replace(path.begin(), path.end(), '/', '\\');

  const archive::RewriteReport report =
      archive::RewriteEntry(request.Archive, path, std::span<const std::byte>(*content), archive::MissingEntry::Add);
  switch (report.outcome) {
    case archive::RewriteOutcome::Written:
      break;
    case archive::RewriteOutcome::CannotAdd:
    case archive::RewriteOutcome::NoSuchEntry:
      throw CommandFailure(request.Archive + ": " + path + ": " + report.cause.message);
    case archive::RewriteOutcome::CannotCarry:
      throw CommandFailure(request.Archive + ": " + report.causePath + ": " + report.cause.message +
                           "; rewriting the archive would lose it, so it was not changed");
    case archive::RewriteOutcome::NotOpened:
    case archive::RewriteOutcome::NotWritten:
      throw CommandFailure(AboutArchive(request.Archive, report.cause.message));
  }
  // The entry is in the archive; files that could not be read were kept as they were,
  // which ends the command with code 1 so that a script notices the damage.
  for (const archive::DamagedEntry& damaged : report.keptDamaged) {
    ReportLine(request.Archive + ": " + damaged.path + ": kept unchanged, it cannot be read: " +
               damaged.cause.message);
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
           "comes back without a key layer.",
           [request] { return PutEntry(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to save into")
      .Operand("PATH", request->Path, "the entry's path inside the archive")
      .Operand("FILE", request->File, "the file whose bytes the entry gets");
}

}  // namespace marrowick::cli
