// marrowick-cli: the archives and definition tables of Marrowick from the command line.
// Exit codes: 0 success, 1 the work failed, 2 a usage error.
#include <cstdio>
#include <exception>
#include <string>

#include "cli/command_failure.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/standard_output.h"
#include "cli/stderr_user_interface.h"
#include "store/errors.h"

namespace {

using namespace marrowick::cli;

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void ReportLine(const std::string& text) {
  std::fputs("marrowick-cli: ", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

int RunCommand(const CommandLine& line) {
  if (line.Command == "ls") return RunLs(line);
  if (line.Command == "cat") return RunCat(line);
  if (line.Command == "list") return RunList(line);
  if (line.Command == "extract") return RunExtract(line);
  if (line.Command == "put") return RunPut(line);
  return RunPack(line);
}

}  // namespace

int main(int argc, char* argv[]) {
  CommandLine line;
  try {
    line = ParseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    ReportLine(error.what());
    std::fputs("Try 'marrowick-cli --help'.\n", stderr);
    return ExitUsage;
  }

  try {
    if (line.What == CommandLine::Action::ShowHelp) {
      WriteOut(HelpText());
    } else if (line.What == CommandLine::Action::ShowVersion) {
      WriteOut("marrowick-cli " MARROWICK_VERSION "\n");
    } else {
      StderrUserInterface ui;
      const marrowick::ScopedUserInterface installed(ui);
      int code = RunCommand(line);
      if (ui.MessageShown()) code = ExitFailure;
      FlushOut();
      return code;
    }
    FlushOut();
    return ExitSuccess;
  } catch (const UsageError& error) {
    ReportLine(error.what());
    std::fputs("Try 'marrowick-cli --help'.\n", stderr);
    return ExitUsage;
  } catch (const CommandFailure& error) {
    ReportLine(error.what());
  } catch (const std::exception& error) {
    // Errors of the core: "Range check error", "Integer overflow", "Out of memory".
    ReportLine(marrowick::ErrorText(error));
  }
  std::fflush(stdout);
  return ExitFailure;
}
