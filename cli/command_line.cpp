#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace marrowick::cli {
namespace {

struct OptionRule {
  std::string_view Name;
  std::vector<std::string_view> Choices;  // empty: any value
};

struct CommandRule {
  std::string_view Name;
  std::size_t MinOperands;
  std::size_t MaxOperands;
  std::string_view Synopsis;
  std::vector<OptionRule> Options;
};

constexpr std::size_t Unlimited = static_cast<std::size_t>(-1);

const std::vector<CommandRule>& Commands() {
  static const std::vector<CommandRule> commands = {
      {"ls", 1, 1, "ls ARCHIVE", {}},
      {"cat", 2, 2, "cat ARCHIVE PATH", {}},
      {"list",
       1,
       Unlimited,
       "list ARCHIVE... [--table units|weapons|download|corpses] [--sort COLUMN] "
       "[--format tsv|csv|json]",
       {{"table", {"units", "weapons", "download", "corpses"}},
        {"sort", {}},
        {"format", {"tsv", "csv", "json"}}}},
      {"extract", 2, 2, "extract ARCHIVE FOLDER", {}},
      {"pack", 2, 2, "pack FOLDER ARCHIVE [--compression lz77|zlib|none]",
       {{"compression", {"lz77", "zlib", "none"}}}},
      {"put", 3, 3, "put ARCHIVE PATH FILE", {}},
  };
  return commands;
}

const CommandRule* FindCommand(std::string_view name) {
  for (const CommandRule& rule : Commands()) {
    if (rule.Name == name) return &rule;
  }
  return nullptr;
}

const OptionRule* FindOption(const CommandRule& command, std::string_view name) {
  for (const OptionRule& rule : command.Options) {
    if (rule.Name == name) return &rule;
  }
  return nullptr;
}

std::string JoinChoices(const std::vector<std::string_view>& choices) {
  std::string text;
  for (std::string_view choice : choices) {
    if (!text.empty()) text += ", ";
    text += choice;
  }
  return text;
}

bool IsHelpFlag(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// Takes one "--name value" or "--name=value" starting at argv[index]; returns the
// index of the last argument it used.
int TakeOption(const CommandRule& command, int argc, const char* const argv[], int index,
               CommandLine& line) {
  std::string_view argument = argv[index];
  std::string_view name = argument.substr(2);
  std::string value;
  bool hasValue = false;
  if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
    value = std::string(name.substr(equals + 1));
    name = name.substr(0, equals);
    hasValue = true;
  }
  const OptionRule* rule = FindOption(command, name);
  if (rule == nullptr) {
    throw UsageError(std::string(command.Name) + ": unknown option '--" + std::string(name) + "'");
  }
  if (!hasValue) {
    if (index + 1 >= argc) {
      throw UsageError(std::string(command.Name) + ": option '--" + std::string(name) +
                       "' needs a value");
    }
    value = argv[++index];
  }
  if (!rule->Choices.empty() &&
      std::find(rule->Choices.begin(), rule->Choices.end(), value) == rule->Choices.end()) {
    throw UsageError(std::string(command.Name) + ": '" + value + "' is not a value of '--" +
                     std::string(name) + "' (" + JoinChoices(rule->Choices) + ")");
  }
  line.Options[std::string(name)] = value;
  return index;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  CommandLine line;
  if (argc < 2) throw UsageError("no command given");
  const std::string_view first = argv[1];
  if (IsHelpFlag(first)) {
    line.What = CommandLine::Action::ShowHelp;
    return line;
  }
  if (first == "--version") {
    line.What = CommandLine::Action::ShowVersion;
    return line;
  }
  const CommandRule* command = FindCommand(first);
  if (command == nullptr) throw UsageError("unknown command '" + std::string(first) + "'");
  line.Command = std::string(first);

  bool optionsEnded = false;
  for (int index = 2; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsHelpFlag(argument)) {
      line.What = CommandLine::Action::ShowHelp;
      return line;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument.size() < 3 || argument[1] != '-') {
        throw UsageError(line.Command + ": unknown option '" + std::string(argument) + "'");
      }
      index = TakeOption(*command, argc, argv, index, line);
    } else {
      line.Operands.emplace_back(argument);
    }
  }
  if (line.Operands.size() < command->MinOperands ||
      line.Operands.size() > command->MaxOperands) {
    throw UsageError(std::string(line.Operands.size() < command->MinOperands ? "missing"
                                                                              : "surplus") +
                     " operand; usage: marrowick-cli " + std::string(command->Synopsis));
  }
  return line;
}

std::string HelpText() {
  return
      "Usage: marrowick-cli COMMAND [ARGUMENTS]\n"
      "Lists, compares, extracts, packs and saves the definitions of Veldrane archives\n"
      "(.hpi, .ufo, .gp*).\n"
      "\n"
      "Commands:\n"
      "  ls ARCHIVE\n"
      "      Every entry of the archive, one a line: kind (d or f), size and full path,\n"
      "      separated by tabs.\n"
      "  cat ARCHIVE PATH\n"
      "      The bytes of one entry to standard output, unchanged. PATH uses \"\\\" or\n"
      "      \"/\" between levels; letter case does not matter.\n"
      "  list ARCHIVE... [--table units|weapons|download|corpses] [--sort COLUMN]\n"
      "                  [--format tsv|csv|json]\n"
      "      The definitions of one table (default units) from the archives' \"units\",\n"
      "      \"weapons\", \"download\" and \"features\\corpses\" folders, sorted by COLUMN\n"
      "      (a column key; default the table's first column). tsv and csv print a\n"
      "      header of the column keys, then one line a row; json prints an array of\n"
      "      objects keyed by column, each byte shown as the character U+00XX.\n"
      "  extract ARCHIVE FOLDER\n"
      "      Every entry below FOLDER (created when missing). An entry whose path would\n"
      "      lead out of FOLDER is skipped and reported.\n"
      "  pack FOLDER ARCHIVE [--compression lz77|zlib|none]\n"
      "      A new archive of every folder and file below FOLDER, in case-insensitive\n"
      "      name order (default compression lz77, which every install of the game\n"
      "      reads). ARCHIVE is replaced only when the new archive is complete.\n"
      "  put ARCHIVE PATH FILE\n"
      "      The entry PATH of the archive gets the bytes of FILE; when no entry has\n"
      "      that path, it is added at the end of its folder, with the folders it needs.\n"
      "      PATH uses \"\\\" or \"/\" between levels; letter case does not matter. Only\n"
      "      the new bytes are compressed, as the entry they replace was (an added entry:\n"
      "      as the archive's first compressed entry, lz77 when there is none); every\n"
      "      other entry keeps the bytes it is stored as. ARCHIVE is replaced only when\n"
      "      the new archive is complete, and comes back without a key layer.\n"
      "\n"
      "Options:\n"
      "  -h, --help     show this help and exit\n"
      "  --version      show the version and exit\n"
      "  --             end of options: later arguments are operands\n"
      "\n"
      "Exit status: 0 success, 1 the work failed, 2 a usage error.\n";
}

std::string OptionOr(const CommandLine& line, const std::string& name, const std::string& fallback) {
  const auto found = line.Options.find(name);
  return found == line.Options.end() ? fallback : found->second;
}

}  // namespace marrowick::cli
