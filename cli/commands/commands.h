// The commands of marrowick-cli. Each Add...Command declares one command, with its
// arguments and its work, on the program's command set; ParseCommandLine lists them.
#pragma once

#include "cli/command_set.h"

namespace marrowick::cli {

void AddLsCommand(CommandSet& commands);
void AddCatCommand(CommandSet& commands);
void AddListCommand(CommandSet& commands);
void AddCheckCommand(CommandSet& commands);
void AddCompareCommand(CommandSet& commands);
void AddPlotCommand(CommandSet& commands);
void AddPictureCommand(CommandSet& commands);
void AddRefsCommand(CommandSet& commands);
void AddExtractCommand(CommandSet& commands);
void AddPackCommand(CommandSet& commands);
void AddPutCommand(CommandSet& commands);
void AddAddCommand(CommandSet& commands);
void AddRmCommand(CommandSet& commands);
void AddMvCommand(CommandSet& commands);
void AddMkdirCommand(CommandSet& commands);
void AddDuplicateCommand(CommandSet& commands);
void AddDiffCommand(CommandSet& commands);
void AddSetCommand(CommandSet& commands);
void AddApplyCommand(CommandSet& commands);

}  // namespace marrowick::cli
