// rm ARCHIVE PATH... [--if-unchanged HASH]: entries removed, folders with what they
// hold, in one rewrite that keeps every other entry as it is stored.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/write/archive_edit.h"
#include "cli/commands/commands.h"
#include "cli/support/file_changes_run.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

// What the command line fills in: AddRmCommand ties each field to an operand, option or flag, and
// RemoveEntries reads them once the command runs.
struct RmRequest {
  std::string Archive;
  std::vector<std::string> Paths;
  std::optional<std::string> IfUnchanged;
  bool NoWait = false;
};

// Turns each PATH into one removal and hands the whole list to a single RunFileChanges call, whose
// result is the exit status. Calling it once per PATH would split the removal into separate runs.
int RemoveEntries(const RmRequest& request) {
  std::optional<archive::ContentHash> expected;
  if (request.IfUnchanged) {
    // The loop below gives the same expected hash to every removal, so a second PATH would be held
    // to the first one's content. Paths are counted as typed: the same PATH given twice makes 2
    // and is refused.
    if (request.Paths.size() != 1)
      throw UsageError("rm: --if-unchanged goes with one PATH, the file it is the hash of");
    expected = ExpectedHashOption("rm", *request.IfUnchanged);
  }
  std::vector<archive::FileChange> changes;
  for (const std::string& path : request.Paths) changes.push_back(archive::RemoveEntry(path, expected));
  return RunFileChanges({"rm", request.Archive, request.NoWait, ""}, changes);
}

}  // namespace

void AddRmCommand(CommandSet& commands) {
  // Shared because the action outlives this function: its copy of the pointer keeps alive the
  // fields that the operands and options below are bound to.
  auto request = std::make_shared<RmRequest>();
  commands
      .Add("rm",
           "The entries PATH of the archive removed, a folder with everything below\n"
           "it, in one rewrite: every other entry keeps the bytes it is stored as.\n"
           "PATH uses \"\\\" or \"/\" between levels; letter case does not matter. A PATH\n"
           "that no entry has removes nothing at all. The archive is written as put\n"
           "writes it. Exit status: 4 when --if-unchanged finds the file changed, 5\n"
           "when --no-wait finds the archive being written; nothing is written then.",
           [request] { return RemoveEntries(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to remove from")
      .Operands("PATH", request->Paths, "the entries to remove")
      .Option("--if-unchanged", "HASH", request->IfUnchanged,
              "with one PATH, a file: remove it only if its content hash\n"
              "(ls --hash) is still HASH, read under the archive's lock")
      .Flag("--no-wait", request->NoWait, "end with 5 instead of waiting for another writer");
}

}  // namespace marrowick::cli
