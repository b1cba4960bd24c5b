// Reading the program's arguments: which command to run with which operands and
// options, or the help or version to print instead. The commands declare their own
// arguments (commands.h) on the program's command set (command_set.h).
#pragma once

#include <functional>
#include <string>

namespace marrowick::cli {

struct CommandLine {
  std::string Text;          // the help or the version, printed when there is no command to run
  std::function<int()> Run;  // the command's work; empty when Text is all there is to do
};

// Parses argv[1..argc). Throws UsageError for an unknown command or option, a missing
// or surplus operand, or an option value outside its choices.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

}  // namespace marrowick::cli
