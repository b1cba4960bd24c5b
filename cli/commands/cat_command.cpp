// cat ARCHIVE PATH: the bytes of one entry, unchanged, to standard output.
#include <memory>
#include <string>

#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/archive_reading.h"

namespace marrowick::cli {
namespace {

// Declares the cat command and prints one archive entry. WriteEntry opens the archive, looks the
// path up and writes out what it reads, using the request that the declared operands fill.
struct CatRequest {
  std::string Archive;
  std::string Path;
};

int WriteEntry(const CatRequest& request) {
  const ReadableArchive archive(request.Archive);
  const std::string& wanted = request.Path;
  // Both refusals below throw before WriteOut, so a missing path or a folder puts no bytes on
  // standard output.
  const auto entry = archive.Find(wanted);
  if (!entry) throw CommandFailure(archive.Path() + ": " + wanted + ": no such entry");
  if (entry->IsDirectory) {
    throw CommandFailure(archive.Path() + ": " + entry->Path + ": is a folder, not a file");
  }
  WriteOut(archive.Read(*entry));
  return 0;
}

}  // namespace

void AddCatCommand(CommandSet& commands) {
  // The callback holds this pointer too, which keeps both operands' strings alive after the
  // function returns.
  auto request = std::make_shared<CatRequest>();
  commands
      .Add("cat",
           "The bytes of one entry to standard output, unchanged. PATH uses \"\\\" or\n"
           "\"/\" between levels; letter case does not matter.",
           [request] { return WriteEntry(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive that holds the entry")
      .Operand("PATH", request->Path, "the entry's path inside the archive");
}

}  // namespace marrowick::cli
