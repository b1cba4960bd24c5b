// Reading the program's arguments into one command request. Only the standard library:
// the grammar is small (a command word, operands, and options that take one value).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace marrowick::cli {

// A mistake in how the program was called; ends it with exit code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  enum class Action { RunCommand, ShowHelp, ShowVersion };
  Action What = Action::RunCommand;
  std::string Command;                         // "ls", "cat", "list", "extract", "pack", "put"
  std::vector<std::string> Operands;           // in the order given
  std::map<std::string, std::string> Options;  // option name without "--" -> value; last one wins
};

// Parses argv[1..argc). Throws UsageError for an unknown command or option, a missing
// or surplus operand, or an option value outside its choices.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// The text of --help: every command with its operands and options.
std::string HelpText();

// The option value, or fallback when the option was not given.
std::string OptionOr(const CommandLine& line, const std::string& name, const std::string& fallback);

}  // namespace marrowick::cli
