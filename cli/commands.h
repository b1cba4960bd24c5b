// The commands of marrowick-cli. Each Add...Command declares one command on the
// program's command line (its name, help, operands and options) and returns it with
// its work; ParseCommandLine lists them.
#pragma once

#include "cli/command.h"

namespace marrowick::cli {

Command AddLsCommand(CLI::App& program);
Command AddCatCommand(CLI::App& program);
Command AddListCommand(CLI::App& program);
Command AddExtractCommand(CLI::App& program);
Command AddPackCommand(CLI::App& program);

}  // namespace marrowick::cli
