// add ARCHIVE PATH FILE [--replace] [--if-unchanged HASH]: a new entry PATH with the
// bytes of FILE, in one rewrite that keeps every other entry as it is stored.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/write/archive_edit.h"
#include "cli/commands/commands.h"
#include "cli/support/entry_content.h"
#include "cli/support/file_changes_run.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

// Declares the add command and carries it out as one change to an archive. The option declarations
// bind to the fields of a single shared request, and AddEntry reads them when the command's
// callback runs. AddEntry settles the options first, then reads FILE, then passes the change to
// RunFileChanges, whose result becomes the exit code.
struct AddRequest {
  std::string Archive;
  std::string Path;
  std::string File;
  bool Replace = false;
  // Empty when the option was not given; AddEntry then passes PutFile no expected hash.
  std::optional<std::string> IfUnchanged;
  bool NoWait = false;
};

// Usage errors come before any file is read: --if-unchanged without --replace throws even if FILE
// does not exist.
int AddEntry(const AddRequest& request) {
  std::optional<archive::ContentHash> expected;
  if (request.IfUnchanged) {
    if (!request.Replace)
      throw UsageError("add: --if-unchanged goes with --replace; without it, add writes only where no entry has PATH");
    expected = ExpectedHashOption("add", *request.IfUnchanged);
  }
  const std::vector<std::byte> content = ReadEntryContent(request.File);
  // Replace false with an empty expected hash is the plain add; a hash reaches this line only
  // together with Replace true.
  const archive::FileChange change = archive::PutFile(request.Path, content, request.Replace, expected);
  // The span views the local change as a list of one, so change must stay alive until the call
  // returns.
  return RunFileChanges({"add", request.Archive, request.NoWait, "add --replace replaces it"}, std::span(&change, 1));
}

}  // namespace

void AddAddCommand(CommandSet& commands) {
  // Shared because this function returns before the command runs: the callback's copy of the
  // pointer keeps the fields alive that the arguments below refer to.
  auto request = std::make_shared<AddRequest>();
  commands
      .Add("add",
           "A new entry PATH of the archive with the bytes of FILE, at the end of its\n"
           "folder, with the folders it needs; with --replace, an entry of that path\n"
           "gets them instead. PATH uses \"\\\" or \"/\" between levels. A name may not\n"
           "be \"..\", \".\" or empty, hold \":\", or start at a root, and no two names of\n"
           "one folder may differ only in letter case. Only the new bytes are\n"
           "compressed (as the archive's first compressed entry, lz77 when there is\n"
           "none; a replaced entry as it was); every other entry keeps the bytes it is\n"
           "stored as. FILE is read as put reads it, and the archive is written as put\n"
           "writes it, taking turns with other writers. Exit status: 4 when\n"
           "--if-unchanged finds the entry changed, 5 when --no-wait finds the archive\n"
           "being written; nothing is written then.",
           [request] { return AddEntry(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to add to")
      .Operand("PATH", request->Path, "the new entry's path inside the archive")
      .Operand("FILE", request->File, "the file whose bytes the entry gets")
      .Flag("--replace", request->Replace, "an entry of PATH gets the bytes instead of a refusal")
      .Option("--if-unchanged", "HASH", request->IfUnchanged,
              "with --replace: write only if the entry's content hash\n"
              "(ls --hash) is still HASH, read under the archive's lock")
      .Flag("--no-wait", request->NoWait, "end with 5 instead of waiting for another writer");
}

}  // namespace marrowick::cli
