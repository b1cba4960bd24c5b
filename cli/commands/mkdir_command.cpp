// mkdir ARCHIVE PATH: a new folder of the archive, in one rewrite that keeps every
// entry as it is stored.
#include <memory>
#include <string>

#include "archive/write/archive_edit.h"
#include "cli/commands/commands.h"
#include "cli/support/file_changes_run.h"

namespace marrowick::cli {
namespace {

// Turns the parsed arguments into one folder change and hands it to the runner that mv and
// duplicate also use, whose return value becomes the exit status. Registration binds the request's
// fields to the operands and the flag, and the handler reads them once the command runs.
struct MkdirRequest {
  std::string Archive;
  std::string Path;
  bool NoWait = false;
};

int MakeFolder(const MkdirRequest& request) {
  const archive::FileChange change = archive::MakeFolder(request.Path);
  // The span views the local change without copying it, so the change has to outlive this call.
  return RunFileChanges({"mkdir", request.Archive, request.NoWait, ""}, std::span(&change, 1));
}

}  // namespace

void AddMkdirCommand(CommandSet& commands) {
  // Shared ownership: the handler's copy of the pointer keeps the bound fields alive after this
  // function returns.
  auto request = std::make_shared<MkdirRequest>();
  commands
      .Add("mkdir",
           "A new, empty folder PATH of the archive, at the end of the folder above it,\n"
           "with the folders above it that are missing; its names are checked as add\n"
           "checks them. Every entry keeps the bytes it is stored as; the archive is\n"
           "written as put writes it. Exit status: 5 when --no-wait finds the archive\n"
           "being written.",
           [request] { return MakeFolder(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to change")
      .Operand("PATH", request->Path, "the folder's path inside the archive")
      .Flag("--no-wait", request->NoWait, "end with 5 instead of waiting for another writer");
}

}  // namespace marrowick::cli
