// Runs the built marrowick-cli as a user would, and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace marrowick::clitest {

struct CliRun {
  int ExitCode = -1;  // the program's exit code; -1 when it did not exit normally
  std::string Out;    // standard output, as bytes
  std::string Err;    // standard error
};

// Runs marrowick-cli with args. When stdoutPath is given, standard output goes to that
// file (e.g. "/dev/full") instead of being collected.
CliRun RunCli(const std::vector<std::string>& args, const std::string& stdoutPath = {});

}  // namespace marrowick::clitest
