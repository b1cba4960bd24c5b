/*
 * Fills in the lock options for one command; onWait captures the archive name by value, because it
 * may run after WriteTurn has returned.
 */
#include "cli/support/write_turn.h"

#include "cli/report_line.h"

namespace marrowick::cli {

archive::LockOptions WriteTurn(const std::string& command, const std::string& archive, bool wait) {
  archive::LockOptions options;
  options.self = archive::LockHolder{"marrowick-cli", command, 0};
  options.wait = wait;
  options.onWait = [archive](const archive::LockHolder& holder) {
    ReportLine(archive + " is being written by " + holder.Described() + "; waiting for it to finish");
  };
  return options;
}

}  // namespace marrowick::cli
