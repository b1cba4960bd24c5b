// The six commands. Each returns its exit code: 0 when all its work was done, 1 when
// it went on past a problem that it has already reported. A failure that ends the
// work throws CommandFailure (or an error of the core); main() reports it.
#pragma once

#include "cli/command_line.h"

namespace marrowick::cli {

int RunLs(const CommandLine& line);
int RunCat(const CommandLine& line);
int RunList(const CommandLine& line);
int RunExtract(const CommandLine& line);
int RunPack(const CommandLine& line);
int RunPut(const CommandLine& line);

}  // namespace marrowick::cli
