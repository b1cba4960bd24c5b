// What the commands that read one table of definitions share: a workspace set up as
// the window sets it up, the archives loaded into it whole or not at all, and the
// columns and filter named on the command line read against the table's view.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/row_filter.h"
#include "catalogue/table_text.h"
#include "catalogue/workspace.h"
#include "cli/command_set.h"

namespace marrowick::cli {

// The values of --table and --format.
const Choices<ListingKind>& TableChoices();
const Choices<TableFormat>& FormatChoices();

// A workspace with the four views' columns, as the window's creation leaves it.
std::unique_ptr<Workspace> SetUpWorkspace();

// Loads the archives, in order, as the window's Open command does: what cannot be read
// (an archive that does not open, a damaged file, one too large or with a line too long
// to be a definition) is named on standard error, one line each, and the rest is
// loaded. Returns whether everything was; a command then goes on with what loaded and
// fails at its end.
bool LoadArchives(Workspace& workspace, const LineList& archives);

// The column of view whose key is name: spelled exactly, or else the one key that
// differs from it only in letter case (so "unitname" works). Any other name is a
// UsageError "CONTEXT: the TABLE table has no column 'NAME'".
int ColumnNamed(const ReportView& view, const std::string& name, std::string_view table, std::string_view context);

// The filter as the window reads it; a line it cannot read is a UsageError
// "CONTEXT: --filter: " and every bad term's message.
RowFilter FilterNamed(const ReportView& view, const std::string& expression, std::string_view context);

}  // namespace marrowick::cli
