#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

constexpr const char* ProgramName = "marrowick-cli";

// The program's help lists each command as it is called, its description below:
//   list ARCHIVE... [--table units|weapons|download|corpses] [--sort COLUMN] ...
//       The definitions of one table ...
class ProgramHelpFormatter : public CLI::Formatter {
 public:
  std::string make_subcommand(const CLI::App* command) const override {
    std::string text = "  " + Synopsis(*command) + "\n";
    std::istringstream description(command->get_description());
    for (std::string line; std::getline(description, line);) text += "      " + line + "\n";
    return text;
  }

 private:
  std::string Synopsis(const CLI::App& command) const {
    std::string synopsis = command.get_name();
    for (const CLI::Option* operand : command.get_options([](const CLI::Option* option) {
           return option->get_positional();
         })) {
      synopsis += " " + make_option_usage(operand);
    }
    for (const CLI::Option* option : command.get_options([&command](const CLI::Option* candidate) {
           return candidate->nonpositional() && candidate != command.get_help_ptr();
         })) {
      synopsis += " [" + option->get_name() + make_option_opts(option) + "]";
    }
    return synopsis;
  }
};

// The command that the arguments named, if parsing got that far.
const CLI::App* ChosenCommand(const CLI::App& program) {
  const std::vector<CLI::App*> chosen = program.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

// An argument that nobody took, in the words of the old parser: an unknown option, or
// an operand too many.
std::string UnexpectedArgumentText(const std::string& argument) {
  if (argument.size() > 1 && argument.front() == '-') {
    return "unknown option '" + argument.substr(0, argument.find('=')) + "'";
  }
  return "surplus operand '" + argument + "'";
}

// The message of a usage error, with the command that it concerns. The parser's own
// words, except for the mistakes that it words in its own terms: arguments that no
// one took (it lists them last one first) and a missing or unknown command.
std::string UsageText(const CLI::App& program, const CLI::ParseError& error) {
  const CLI::App* command = ChosenCommand(program);
  const std::string prefix = command != nullptr ? command->get_name() + ": " : "";
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    if (command != nullptr && !command->remaining().empty()) {
      return prefix + UnexpectedArgumentText(command->remaining().front());
    }
    if (!program.remaining().empty()) return UnexpectedArgumentText(program.remaining().front());
  }
  if (command != nullptr) return prefix + error.what();
  const std::vector<std::string> arguments = program.remaining();
  if (arguments.empty() || arguments.front() == "--") return "no command given";
  if (arguments.front().front() == '-') return UnexpectedArgumentText(arguments.front());
  return "unknown command '" + arguments.front() + "'";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  CLI::App program("Lists, compares, extracts and packs the definitions of Veldrane archives\n"
                   "(.hpi, .ufo, .gp*).",
                   ProgramName);
  program.formatter(std::make_shared<ProgramHelpFormatter>());
  program.get_formatter()->label("SUBCOMMAND", "COMMAND");
  program.get_formatter()->label("Positionals", "Operands");
  program.set_version_flag("--version", std::string(ProgramName) + " " MARROWICK_VERSION,
                           "show the version and exit");
  program.set_help_flag("-h,--help", "show this help and exit");
  program.require_subcommand(1);
  // An option given twice keeps its last value.
  program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  const std::vector<Command> commands = {
      AddLsCommand(program),      AddCatCommand(program),  AddListCommand(program),
      AddExtractCommand(program), AddPackCommand(program),
  };
  for (const Command& command : commands) command.Parser->group("Commands");
  program.footer(
      "\"--\" ends the options: every later argument is an operand.\n"
      "Run 'marrowick-cli COMMAND --help' for one command's operands and options.\n"
      "Exit status: 0 success, 1 the work failed, 2 a usage error.");

  try {
    program.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {program.help(), {}};
  } catch (const CLI::CallForVersion&) {
    return {program.version() + "\n", {}};
  } catch (const CLI::ParseError& error) {
    throw UsageError(UsageText(program, error));
  }
  for (const Command& command : commands) {
    if (command.Parser->parsed()) return {{}, command.Run};
  }
  throw UsageError("no command given");
}

}  // namespace marrowick::cli
