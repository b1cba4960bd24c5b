// mv ARCHIVE OLD NEW [--replace]: an entry renamed or moved, a folder with what it
// holds, in one rewrite that keeps every entry as it is stored.
#include <memory>
#include <string>

#include "archive/write/archive_edit.h"
#include "cli/commands/commands.h"
#include "cli/support/file_changes_run.h"

namespace marrowick::cli {
namespace {

// Describes a rename or move as one change and runs it against the archive, returning the runner's
// code as the exit status. The request is filled through the references bound at registration and
// read by the handler afterwards, so both paths and both flags reach the change in a single step.
struct MvRequest {
  std::string Archive;
  std::string From;
  std::string To;
  bool Replace = false;
  bool NoWait = false;
};

int MoveEntry(const MvRequest& request) {
  // Replace stays false unless --replace is given, and a file already at NEW is then refused
  // rather than overwritten.
  const archive::FileChange change = archive::MoveEntry(request.From, request.To, request.Replace);
  // The last text names the flag that permits a replacement; mkdir, which has no such flag, passes
  // it empty.
  return RunFileChanges({"mv", request.Archive, request.NoWait, "mv --replace replaces a file"}, std::span(&change, 1));
}

}  // namespace

void AddMvCommand(CommandSet& commands) {
  // The handler captures this pointer by value, so the fields bound below outlive this function.
  auto request = std::make_shared<MvRequest>();
  commands
      .Add("mv",
           "The entry OLD of the archive gets the path NEW, a folder with everything\n"
           "below it: renamed in its place when its folder stays, else moved to the\n"
           "end of its new folder, with the folders it needs. NEW names the entry\n"
           "itself, not a folder to move into; its names are checked as add checks\n"
           "them. A file at NEW is replaced only with --replace, a folder never. Every\n"
           "entry keeps the bytes it is stored as; the archive is written as put\n"
           "writes it. Exit status: 5 when --no-wait finds the archive being written.",
           [request] { return MoveEntry(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to change")
      .Operand("OLD", request->From, "the entry's path inside the archive")
      .Operand("NEW", request->To, "its new path")
      .Flag("--replace", request->Replace, "a file at NEW is replaced instead of a refusal")
      .Flag("--no-wait", request->NoWait, "end with 5 instead of waiting for another writer");
}

}  // namespace marrowick::cli
