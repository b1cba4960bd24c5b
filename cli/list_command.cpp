// list ARCHIVE... [--table T] [--sort COLUMN] [--numeric] [--filter EXPR] [--format F]:
// one table of definitions, loaded, built, sorted and filtered by the same workspace
// and filter as the window's.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/row_filter.h"
#include "catalogue/table_text.h"
#include "catalogue/workspace.h"
#include "cli/commands.h"
#include "cli/standard_output.h"
#include "cli/table_loading.h"

namespace marrowick::cli {
namespace {

struct ListRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  std::optional<std::string> SortColumn;  // a column key; absent: the first column
  bool Numeric = false;                   // numbers by value, before texts
  bool All = false;                       // also the definitions without a first-column value
  std::optional<std::string> Filter;      // the window's filter syntax (row_filter.h)
  TableFormat Format = TableFormat::Tsv;
};

int ListTable(const ListRequest& request) {
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  const Listing listing = workspace->ListingOf(request.Table);
  int sortColumn = 0;
  if (request.SortColumn) sortColumn = ColumnNamed(listing.View, *request.SortColumn, listing.Name, "list");
  const RowFilter filter = request.Filter ? FilterNamed(listing.View, *request.Filter, "list") : RowFilter();

  // Before the load, which sorts the views as it fills them.
  workspace->SetNumericSort(request.Numeric);
  workspace->SetListUnnumbered(request.All);
  // What could not be read is told, and the rest is listed: the command then fails.
  const bool complete = LoadArchives(*workspace, request.Archives);
  workspace->SortListing(listing, static_cast<std::uint16_t>(sortColumn), SortDirection::Ascending);
  WriteOut(FormatTable(listing.View, request.Format, filter.MatchingRows(listing.View), JsonHiddenBy::Included));
  return complete ? 0 : 1;
}

}  // namespace

void AddListCommand(CommandSet& commands) {
  auto request = std::make_shared<ListRequest>();
  commands
      .Add("list",
           "The definitions of one table from the archives' \"units\", \"weapons\", \"download\"\n"
           "and \"features\\corpses\" folders, sorted by a column. tsv and csv print a header of\n"
           "the column keys, then one line a row; json prints an array of objects keyed by\n"
           "column, each byte shown as the character U+00XX, and with \"hiddenBy\": the path\n"
           "of the archive whose copy of the definition the game uses instead, or null.\n"
           "--filter keeps the rows that match every term of EXPR: a word matches a row when a\n"
           "cell contains it; KEY=VALUE, !=, <, <=, >, >= compare one column's cell, as numbers\n"
           "when both sides are numbers, else as text; KEY~TEXT tests that the cell contains\n"
           "TEXT. Letter case is ignored; double quotes keep blanks and operators in a term.\n"
           "  e.g. --filter 'BuildCostEnergy<1000 Description~walker'\n"
           "Values are read as the game reads them: comments (// and /* */) are no part of them.\n"
           "An archive or file that cannot be read is named on standard error and the rest is\n"
           "listed; the exit status is then 1.",
           [request] { return ListTable(*request); })
      .Operands("ARCHIVE", request->Archives, "the archives to load, in this order")
      .Choice("--table", request->Table, TableChoices(), "the table to list (default units)")
      .Option("--sort", "COLUMN", request->SortColumn, "the column key to sort by (default the first column)")
      .Flag("--numeric", request->Numeric,
            "sort numbers by value, before texts (default: every cell as text)")
      .Flag("--all", request->All,
            "also list the definitions without a value in the first column\n"
            "(a unit without UnitNumber, a weapon without ID), with that cell empty")
      .Option("--filter", "EXPR", request->Filter, "list only the rows that match EXPR (see above)")
      .Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)");
}

}  // namespace marrowick::cli
