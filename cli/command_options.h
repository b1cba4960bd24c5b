// The two kinds of argument that the commands declare on their parsers: operands
// (ARCHIVE, PATH, ...) and options whose value is one of a few names.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

namespace marrowick::cli {

// An operand that must be given; a vector value takes every remaining operand (at least
// one).
template <class Value>
CLI::Option* AddOperand(CLI::App& command, const std::string& name, Value& value,
                        const std::string& description) {
  return command.add_option(name, value, description)->required()->type_name("");
}

// The names that an option accepts, with the value each one stands for.
template <class Value>
using Choices = std::vector<std::pair<std::string, Value>>;

// "--name CHOICE": value becomes the value of the choice named; any other name is a
// usage error that lists the choices. Without the option, value keeps what it holds.
template <class Value>
CLI::Option* AddChoiceOption(CLI::App& command, const std::string& name, Value& value,
                             const Choices<Value>& choices, const std::string& description) {
  std::string names;
  for (const auto& choice : choices) names += (names.empty() ? "" : "|") + choice.first;
  const auto choose = [&value, choices](const std::string& chosen) {
    for (const auto& choice : choices) {
      if (choice.first == chosen) value = choice.second;
    }
  };
  // The choices show as the option's value ("--table units|weapons|...") in the help
  // and in the parser's messages.
  return command.add_option_function<std::string>(name, choose, description)
      ->check(CLI::IsMember(choices).description(""))
      ->type_name(names);
}

}  // namespace marrowick::cli
