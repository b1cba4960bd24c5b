// cat ARCHIVE PATH: the bytes of one entry, unchanged, to standard output.
#include <string>

#include "cli/archive_reading.h"
#include "cli/command_failure.h"
#include "cli/commands.h"
#include "cli/standard_output.h"

namespace marrowick::cli {

int RunCat(const CommandLine& line) {
  const ReadableArchive archive(line.Operands.at(0));
  const std::string& wanted = line.Operands.at(1);
  const auto entry = archive.Find(wanted);
  if (!entry) throw CommandFailure(archive.Path() + ": " + wanted + ": no such entry");
  if (entry->IsDirectory) {
    throw CommandFailure(archive.Path() + ": " + entry->Path + ": is a folder, not a file");
  }
  WriteOut(archive.Read(*entry));
  return 0;
}

}  // namespace marrowick::cli
