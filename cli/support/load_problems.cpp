/*
 * Walks the loads in order and prints a line for each problem, remembering whether there was one.
 */
#include "cli/support/load_problems.h"

#include <string>

#include "cli/report_line.h"

namespace marrowick::cli {

bool ReportLoadProblems(const std::vector<ArchiveLoad>& loads) {
  bool any = false;
  for (const ArchiveLoad& load : loads) {
    if (load.outcome != LoadOutcome::Opened) {
      ReportLine(load.outcome.sentence);
      any = true;
      // An archive that did not open gets its one sentence; its file lists are not looked at.
      continue;
    }
    for (const UnreadableFile& file : load.UnreadableFiles) {
      std::string line = load.Path + ": " + file.Path + ": " + file.Cause.message;
      if (file.TooLarge) line += ", more than the 16 MiB that a definition file may hold; not read";
      ReportLine(line);
      any = true;
    }
    for (const std::string& message : load.UnreadDefinitions) {
      ReportLine(message + "; not listed");
      any = true;
    }
  }
  return any;
}

}  // namespace marrowick::cli
