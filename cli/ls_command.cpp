// ls ARCHIVE: every entry of the archive, one a line: kind, size and full path.
#include <string>

#include "cli/archive_reading.h"
#include "cli/commands.h"
#include "cli/standard_output.h"

namespace marrowick::cli {

int RunLs(const CommandLine& line) {
  const ReadableArchive archive(line.Operands.at(0));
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

}  // namespace marrowick::cli
