// marrowick-cli: the archives and definition tables of Marrowick from the command line.
// Exit codes: 0 success, 1 the work failed, 2 a usage error; check returns 3 when it
// found problems in the mod, put 4 when --if-unchanged found the entry changed and 5
// when --no-wait found the archive being written.
#include <cstdio>
#include <exception>

#include "archive/system/signal_cleanup.h"
#include "cli/command_failure.h"
#include "cli/command_line.h"
#include "cli/report_line.h"
#include "cli/standard_output.h"
#include "cli/usage_error.h"
#include "store/tables/errors.h"

namespace {

using namespace marrowick::cli;

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

int ReportUsageError(const UsageError& error) {
  ReportLine(error.what());
  std::fputs("Try 'marrowick-cli --help'.\n", stderr);
  return ExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Ctrl+C or a kill part way through a write removes the file it was writing.
  marrowick::archive::RemoveTemporaryFilesOnSignals();
  CommandLine line;
  try {
    line = ParseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    return ReportUsageError(error);
  }

  try {
    if (!line.Run) {
      WriteOut(line.Text);
      FlushOut();
      return ExitSuccess;
    }
    const int code = line.Run();
    FlushOut();
    return code;
  } catch (const UsageError& error) {
    // A usage mistake that only the command can see, such as a column the table lacks.
    return ReportUsageError(error);
  } catch (const CommandFailure& error) {
    ReportLine(error.what());
  } catch (const std::exception& error) {
    // Errors of the core: "Range check error", "Integer overflow", "Out of memory".
    ReportLine(marrowick::ErrorText(error));
  }
  std::fflush(stdout);
  return ExitFailure;
}
