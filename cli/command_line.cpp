/*
 * Builds a new command set per call, has the commands declare themselves on it, then parses the
 * arguments against it; a command not added here is unknown.
 */
#include "cli/command_line.h"

#include "cli/command_set.h"
#include "cli/commands/commands.h"

namespace marrowick::cli {

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  CommandSet commands;
  AddLsCommand(commands);
  AddCatCommand(commands);
  AddListCommand(commands);
  AddCheckCommand(commands);
  AddCompareCommand(commands);
  AddPlotCommand(commands);
  AddPictureCommand(commands);
  AddRefsCommand(commands);
  AddExtractCommand(commands);
  AddPackCommand(commands);
  AddPutCommand(commands);
  AddAddCommand(commands);
  AddRmCommand(commands);
  AddMvCommand(commands);
  AddMkdirCommand(commands);
  AddDuplicateCommand(commands);
  AddDiffCommand(commands);
  AddSetCommand(commands);
  AddApplyCommand(commands);
  // Parse copies the chosen command's work into the result, which therefore outlives this local
  // set.
  return commands.Parse(argc, argv);
}

}  // namespace marrowick::cli
