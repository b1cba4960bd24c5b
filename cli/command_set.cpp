#include "cli/command_set.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

constexpr const char* ProgramName = "marrowick-cli";

// The program's help lists each command as it is called, wrapped under its name, its
// description below:
//   list ARCHIVE... [--table units|weapons|download|corpses] [--sort COLUMN]
//        [--numeric] ...
//       The definitions of one table ...
class ProgramHelpFormatter : public CLI::Formatter {
 public:
  std::string make_subcommand(const CLI::App* command) const override {
    std::string text = SynopsisLines(*command);
    std::istringstream description(command->get_description());
    for (std::string line; std::getline(description, line);) text += "      " + line + "\n";
    return text;
  }

  // An operand whose name spells out its repetition ("ARCHIVE... CSV") stands as named.
  std::string make_option_usage(const CLI::Option* operand) const override {
    const std::string name = make_option_name(operand, true);
    if (name.find("...") == std::string::npos) return CLI::Formatter::make_option_usage(operand);
    return operand->get_required() ? name : "[" + name + "]";
  }

 private:
  static constexpr std::size_t HelpWidth = 80;

  // The command's name, then its operands and options, each a piece that is never
  // broken; a piece that would pass the help's width starts a line indented under
  // the first operand.
  std::string SynopsisLines(const CLI::App& command) const {
    std::vector<std::string> pieces;
    for (const CLI::Option* operand :
         command.get_options([](const CLI::Option* option) { return option->get_positional(); })) {
      pieces.push_back(make_option_usage(operand));
    }
    for (const CLI::Option* option : command.get_options([&command](const CLI::Option* candidate) {
           return candidate->nonpositional() && candidate != command.get_help_ptr();
         })) {
      // "--table TABLE NAME..." for an option that takes any number of values.
      std::string piece = option->get_name();
      if (!option->get_type_name().empty()) piece += " " + option->get_type_name();
      if (option->get_expected_max() == CLI::detail::expected_max_vector_size) piece += "...";
      pieces.push_back(option->get_required() ? piece : "[" + piece + "]");
    }
    const std::string indent(2 + command.get_name().size(), ' ');
    std::string text = "  " + command.get_name();
    std::size_t lineLength = text.size();
    for (const std::string& piece : pieces) {
      if (lineLength + 1 + piece.size() > HelpWidth && lineLength > indent.size()) {
        text += "\n" + indent;
        lineLength = indent.size();
      }
      text += " " + piece;
      lineLength += 1 + piece.size();
    }
    return text + "\n";
  }
};

// The command that the arguments named, if parsing got that far.
const CLI::App* ChosenCommand(const CLI::App& program) {
  const std::vector<CLI::App*> chosen = program.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

bool IsOption(const std::string& argument) { return argument.size() > 1 && argument.starts_with('-'); }

// An argument that nobody took: an unknown option, or an operand too many (which may
// look like an option when it comes after "--").
std::string UnexpectedArgumentText(const std::string& argument, const std::vector<std::string>& arguments) {
  for (const std::string& given : arguments) {
    if (given == "--") break;
    if (given == argument && IsOption(argument)) {
      return "unknown option '" + argument.substr(0, argument.find('=')) + "'";
    }
  }
  return "surplus operand '" + argument + "'";
}

// The message of a usage error, after the command that it concerns. The parser's own
// words, except for arguments that no one took (the parser lists them last one first)
// and a missing or unknown command (the parser speaks of subcommands).
std::string UsageText(const CLI::App& program, const CLI::ParseError& error,
                      const std::vector<std::string>& arguments) {
  const CLI::App* command = ChosenCommand(program);
  const std::string prefix = command != nullptr ? command->get_name() + ": " : "";
  // Left over by the command, or else by the program (an option before the command, or
  // an operand after "--").
  std::vector<std::string> unexpected = command != nullptr ? command->remaining() : program.remaining();
  if (unexpected.empty()) unexpected = program.remaining();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !unexpected.empty()) {
    return prefix + UnexpectedArgumentText(unexpected.front(), arguments);
  }
  if (command != nullptr) return prefix + error.what();
  if (arguments.empty() || arguments.front() == "--") return "no command given";
  if (IsOption(arguments.front())) return UnexpectedArgumentText(arguments.front(), arguments);
  return "unknown command '" + arguments.front() + "'";
}

// "units|weapons|...": a choice's name in the help and in messages.
std::string ChoiceNames(const std::vector<std::string>& names) {
  std::string shown;
  for (const std::string& name : names) shown += (shown.empty() ? "" : "|") + name;
  return shown;
}

}  // namespace

CommandArguments& CommandArguments::Operand(const std::string& name, std::string& value,
                                            const std::string& description) {
  command_.add_option(name, value, description)->required()->type_name("");
  return *this;
}

CommandArguments& CommandArguments::Operands(const std::string& name, std::vector<std::string>& values,
                                             const std::string& description) {
  command_.add_option(name, values, description)->required()->type_name("");
  return *this;
}

CommandArguments& CommandArguments::Option(const std::string& name, const std::string& valueName,
                                           std::optional<std::string>& value, const std::string& description) {
  command_.add_option(name, value, description)->type_name(valueName);
  return *this;
}

CommandArguments& CommandArguments::RepeatedOption(const std::string& name, const std::string& valueName,
                                                   std::vector<std::string>& values, const std::string& description) {
  // One value each time, so that the operands after it stay operands.
  command_.add_option(name, values, description)
      ->type_name(valueName)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  return *this;
}

CommandArguments& CommandArguments::Flag(const std::string& name, bool& value, const std::string& description) {
  command_.add_flag(name, value, description);
  return *this;
}

CommandArguments& CommandArguments::Choice(const std::string& name, const std::vector<std::string>& names,
                                           std::function<void(std::size_t)> choose, const std::string& description) {
  const std::string shown = ChoiceNames(names);
  const auto chosen = [names, choose = std::move(choose)](const std::string& given) {
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (names[index] == given) choose(index);
    }
  };
  command_.add_option_function<std::string>(name, chosen, description)
      ->check(CLI::IsMember(names).description(""))
      ->type_name(shown);
  return *this;
}

CommandArguments& CommandArguments::ChoiceThenValues(const std::string& name, const std::vector<std::string>& names,
                                                     std::function<void(std::size_t)> choose,
                                                     const std::string& valuesName, std::vector<std::string>& values,
                                                     const std::string& description) {
  // The first value is the choice (the parser checks it), every later one a value.
  const auto chosen = [names, choose = std::move(choose), &values](const std::vector<std::string>& given) {
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (names[index] == given.front()) choose(index);
    }
    values.assign(given.begin() + 1, given.end());
  };
  command_.add_option_function<std::vector<std::string>>(name, chosen, description)
      ->required()
      ->expected(1, CLI::detail::expected_max_vector_size)
      ->check(CLI::IsMember(names).description("").application_index(0))
      ->type_name(ChoiceNames(names) + " " + valuesName);
  return *this;
}

CommandSet::CommandSet()
    : program_(std::make_unique<CLI::App>(
          "Lists, compares, checks, changes, extracts, packs and saves the definitions of\nVeldrane archives (.hpi, .ufo, .gp*).",
          ProgramName)) {
  program_->formatter(std::make_shared<ProgramHelpFormatter>());
  program_->get_formatter()->label("SUBCOMMAND", "COMMAND");
  program_->get_formatter()->label("Positionals", "Operands");
  program_->set_version_flag("--version", std::string(ProgramName) + " " MARROWICK_VERSION,
                             "show the version and exit");
  // Set before the commands are added, which take it over.
  program_->set_help_flag("-h,--help", "show this help and exit");
  program_->require_subcommand(1);
  // An option given twice keeps its last value.
  program_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

CommandSet::~CommandSet() = default;

CommandArguments CommandSet::Add(const std::string& name, const std::string& description, std::function<int()> run) {
  CLI::App* command = program_->add_subcommand(name, description);
  command->group("Commands");
  commands_.push_back({command, std::move(run)});
  return CommandArguments(*command);
}

CommandLine CommandSet::Parse(int argc, const char* const argv[]) {
  program_->footer(
      "\"--\" ends the options: every later argument is an operand.\n"
      "Run 'marrowick-cli COMMAND --help' for one command's operands and options.\n"
      "Exit status: 0 success, 1 the work failed, 2 a usage error, 3 check found problems,\n"
      "4 put --if-unchanged found the entry changed, 5 put --no-wait found the archive\n"
      "being written.");
  try {
    program_->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {program_->help(), {}};
  } catch (const CLI::CallForVersion&) {
    return {program_->version() + "\n", {}};
  } catch (const CLI::ParseError& error) {
    throw UsageError(UsageText(*program_, error, std::vector<std::string>(argv + std::min(argc, 1), argv + argc)));
  }
  for (const DeclaredCommand& command : commands_) {
    if (command.Parser->parsed()) return {{}, command.Run};
  }
  throw UsageError("no command given");
}

}  // namespace marrowick::cli
