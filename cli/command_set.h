// The commands of marrowick-cli as the command line knows them. Each command declares
// its name, its help and its arguments, every argument written into a field of the
// command's own request, and the work that runs on that request once the command line
// is parsed. CLI11 does the parsing, the checks and the help (command_set.cpp); the
// commands see only this interface.
//
// A new command is a file with an Add...Command function (commands.h) and one line in
// ParseCommandLine; a new option is a field of the command's request and one line in
// its Add...Command.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"

namespace CLI {
class App;
}

namespace marrowick::cli {

// The names that a choice option accepts, with the value each one stands for.
template <class Value>
using Choices = std::vector<std::pair<std::string, Value>>;

// The arguments of one command, declared one call at a time:
//   commands.Add("list", "...", run).Operands("ARCHIVE", request->Archives, "...")
//       .Choice("--table", request->Table, tables, "...");
class CommandArguments {
 public:
  explicit CommandArguments(CLI::App& command) : command_(command) {}

  // An operand that must be given.
  CommandArguments& Operand(const std::string& name, std::string& value, const std::string& description);

  // Every remaining operand; at least one must be given.
  CommandArguments& Operands(const std::string& name, std::vector<std::string>& values, const std::string& description);

  // "--name VALUE", where the help calls the value valueName; value stays empty when
  // the option is not given.
  CommandArguments& Option(const std::string& name, const std::string& valueName, std::optional<std::string>& value,
                           const std::string& description);

  // "--name VALUE", which may be given again: values gets each value, in order.
  CommandArguments& RepeatedOption(const std::string& name, const std::string& valueName,
                                   std::vector<std::string>& values, const std::string& description);

  // "--name" without a value: value becomes true when it is given.
  CommandArguments& Flag(const std::string& name, bool& value, const std::string& description);

  // "--name CHOICE": value becomes the value of the choice named; any other name is a
  // usage error that lists the choices. Without the option, value keeps what it holds.
  template <class Value>
  CommandArguments& Choice(const std::string& name, Value& value, const Choices<Value>& choices,
                           const std::string& description) {
    return Choice(name, NamesOf(choices), Chooser(value, choices), description);
  }

  // "--name CHOICE VALUE...", which must be given: a choice as Choice takes it, then
  // every following argument up to the next option or "--" into values, whose name in
  // the help is valuesName. Meant to be given once: the words of a second one are read
  // as further values.
  template <class Value>
  CommandArguments& ChoiceThenValues(const std::string& name, Value& value, const Choices<Value>& choices,
                                     const std::string& valuesName, std::vector<std::string>& values,
                                     const std::string& description) {
    return ChoiceThenValues(name, NamesOf(choices), Chooser(value, choices), valuesName, values, description);
  }

 private:
  template <class Value>
  static std::vector<std::string> NamesOf(const Choices<Value>& choices) {
    std::vector<std::string> names;
    for (const auto& choice : choices) names.push_back(choice.first);
    return names;
  }
  template <class Value>
  static std::function<void(std::size_t)> Chooser(Value& value, const Choices<Value>& choices) {
    return [&value, choices](std::size_t index) { value = choices[index].second; };
  }

  CommandArguments& Choice(const std::string& name, const std::vector<std::string>& names,
                           std::function<void(std::size_t)> choose, const std::string& description);
  CommandArguments& ChoiceThenValues(const std::string& name, const std::vector<std::string>& names,
                                     std::function<void(std::size_t)> choose, const std::string& valuesName,
                                     std::vector<std::string>& values, const std::string& description);

  CLI::App& command_;
};

class CommandSet {
 public:
  CommandSet();
  ~CommandSet();
  CommandSet(const CommandSet&) = delete;
  CommandSet& operator=(const CommandSet&) = delete;

  // Declares a command: its name, its help (lines of text) and the work that runs
  // when the command line names it. Returns the declaration of its arguments.
  CommandArguments Add(const std::string& name, const std::string& description, std::function<int()> run);

  // Parses argv[1..argc) against the commands declared. Throws UsageError for an
  // unknown command or option, a missing or surplus operand, or an option value
  // outside its choices.
  CommandLine Parse(int argc, const char* const argv[]);

 private:
  struct DeclaredCommand {
    CLI::App* Parser;
    std::function<int()> Run;
  };

  std::unique_ptr<CLI::App> program_;
  std::vector<DeclaredCommand> commands_;
};

}  // namespace marrowick::cli
