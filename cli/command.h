// One command of marrowick-cli: its parser, a subcommand of the program's command line
// that declares the command's operands and options and writes their values into the
// command's own request, and the work that runs on that request.
//
// A new command is a file with an Add...Command function (see commands.h) and one
// line in the list of ParseCommandLine; a new option is a field of the command's
// request and one line in its Add...Command.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace marrowick::cli {

struct Command {
  CLI::App* Parser = nullptr;
  // Runs once the command line is parsed and returns the exit code: 0 when all the
  // work was done, 1 when the command went on past a problem it has already reported.
  // A failure that ends the work throws CommandFailure (or an error of the core).
  std::function<int()> Run;
};

}  // namespace marrowick::cli
