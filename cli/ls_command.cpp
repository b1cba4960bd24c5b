// ls ARCHIVE: every entry of the archive, one a line: kind, size and full path.
#include <memory>
#include <string>

#include "cli/archive_reading.h"
#include "cli/commands.h"
#include "cli/standard_output.h"

namespace marrowick::cli {
namespace {

int ListEntries(const std::string& archivePath) {
  const ReadableArchive archive(archivePath);
  for (const ArchiveEntry& entry : archive.AllEntries()) {
    std::string text = entry.IsDirectory ? "d\t" : "f\t";
    text += std::to_string(entry.Size);
    text += '\t';
    text += entry.Path;
    text += '\n';
    WriteOut(text);
  }
  return 0;
}

}  // namespace

void AddLsCommand(CommandSet& commands) {
  auto archive = std::make_shared<std::string>();
  commands
      .Add("ls",
           "Every entry of the archive, one a line: kind (d or f), size and full path,\n"
           "separated by tabs.",
           [archive] { return ListEntries(*archive); })
      .Operand("ARCHIVE", *archive, "the archive to list");
}

}  // namespace marrowick::cli
