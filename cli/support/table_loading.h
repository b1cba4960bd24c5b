// What the commands that read one table of definitions share: a workspace set up as
// the window sets it up, the archives loaded into it whole or not at all, and the
// columns and filter named on the command line read against the table's view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/listing/row_filter.h"
#include "catalogue/listing/table_text.h"
#include "catalogue/listing/workspace.h"
#include "cli/command_set.h"

namespace marrowick::cli {

// The values of --table and --format.
const Choices<ListingKind>& TableChoices();
const Choices<TableFormat>& FormatChoices();

// The help of --bytes, the flag of the commands that print tables of definition text.
inline constexpr const char* BytesHelp =
    "write tsv and csv as the definitions' bytes, as they are, instead of\n"
    "UTF-8 (json is UTF-8 either way)";

// The encoding of tsv and csv for the value of --bytes.
inline TableEncoding EncodingOf(bool bytes) { return bytes ? TableEncoding::Bytes : TableEncoding::Utf8; }

// A workspace with the four views' columns, as the window's creation leaves it, whose
// views read no keys beyond their columns until a command asks for them
// (ReportView::SetReadsOtherKeys).
std::unique_ptr<Workspace> SetUpWorkspace();

// Loads the archives, in order, as the window's Open command does: what cannot be read
// (an archive that does not open, a damaged file, one too large or with a line too long
// to be a definition) is named on standard error, one line each, and the rest is
// loaded. Returns whether everything was; a command then goes on with what loaded and
// fails at its end.
bool LoadArchives(Workspace& workspace, const LineList& archives);

// The column of view whose key is name: spelled exactly, or else the one key that
// differs from it only in letter case (so "unitname" works); nothing for any other.
std::optional<int> OwnColumnNamed(const ReportView& view, const std::string& name);

// The same, where any other name is a UsageError "CONTEXT: the TABLE table has no
// column 'NAME'".
int ColumnNamed(const ReportView& view, const std::string& name, std::string_view table, std::string_view context);

// Once the archives are loaded (reading other keys): the column of the listing's view
// named name, one of its own columns (ColumnNamed), a computed column ("@DPS", built in
// or given with --column, computed_options.h) or else a key that its definitions hold;
// the last two get a column (key_columns.h, Workspace::ComputedColumnOf). Any other
// name is ColumnNamed's UsageError; a computed one that the listing lacks says which
// it has.
int AnyColumnNamed(Workspace& workspace, ListingKind kind, const std::string& name, std::string_view context);

// The keys of a list of them separated by commas ("MaxVelocity, TurnRate"), each
// without the blanks at its ends; empty items are left out.
LineList KeysListed(const std::string& list);

// The filter as the window reads it; a line it cannot read is a UsageError
// "CONTEXT: --filter: " and every bad term's message.
RowFilter FilterNamed(const ReportView& view, const std::string& expression, std::string_view context);

// A --filter given to a command: read before the archives are loaded, so that a
// mistake costs no loading, unless it names columns the table lacks, which may be keys
// that the definitions hold: then it is read again once they are loaded. A line that
// cannot be read for any other reason is FilterNamed's UsageError at once.
class FilterOption {
 public:
  FilterOption(const ReportView& view, const std::optional<std::string>& expression, std::string context);

  // Whether the filter names keys beyond the table's columns, so that the load must
  // read them (Workspace::SetReadsOtherKeys).
  bool NamesOtherKeys() const { return !filter_; }
  // Whether it names computed columns ("@DPS>100"), which need their keys read
  // (ReadKeysForComputedColumns).
  bool NamesComputedColumns() const;
  // The filter for the loaded view: FilterNamed's UsageError for a key that no
  // definition holds either.
  RowFilter Read(const ReportView& view) const;
  // The same for the loaded listing of kind, whose computed columns that the filter
  // names get their columns first.
  RowFilter Read(Workspace& workspace, ListingKind kind) const;

 private:
  std::optional<std::string> expression_;
  std::string context_;
  std::optional<RowFilter> filter_;  // read before the load
  LineList unknownNames_;            // the names that no column of the table has
};

}  // namespace marrowick::cli
