// list ARCHIVE... [--table T] [--sort COLUMN] [--numeric] [--filter EXPR] [--keys K,...]
// [--every-key] [--column FORMULA]... [--build-power N] [--format F]: one table of
// definitions, loaded, built, sorted and filtered by the same workspace and filter as
// the window's.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/listing/key_columns.h"
#include "catalogue/listing/row_filter.h"
#include "catalogue/listing/table_text.h"
#include "catalogue/listing/workspace.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/computed_options.h"
#include "cli/support/definition_argument.h"
#include "cli/support/table_loading.h"

namespace marrowick::cli {
namespace {

struct ListRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  std::optional<std::string> SortColumn;  // a column key; absent: the first column
  bool Numeric = false;                   // numbers by value, before texts
  bool All = false;                       // also the definitions without a first-column value
  std::optional<std::string> Filter;      // the window's filter syntax (row_filter.h)
  std::optional<std::string> Keys;        // keys to print after the table's columns, by commas
  bool EveryKey = false;                  // every key the definitions hold, after those
  ComputedColumnRequest Computed;         // formulas printed after --keys, and the build power
  TableFormat Format = TableFormat::Tsv;
  bool Bytes = false;  // tsv and csv as the definitions' bytes, not UTF-8
};

int ListTable(const ListRequest& request) {
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  const Listing listing = workspace->ListingOf(request.Table);
  const int ownColumns = listing.View.ColumnCount();
  // Names of the table's columns are read before the load, so that a mistake costs no
  // loading; other names may be keys of the definitions, known once they are read.
  // Names compare with definition bytes.
  const std::optional<std::string> sortName = DefinitionArgument(request.SortColumn, "list: --sort");
  std::optional<int> sortColumn = 0;
  if (sortName) sortColumn = OwnColumnNamed(listing.View, *sortName);
  const FilterOption filter(listing.View, DefinitionArgument(request.Filter, "list: --filter"), "list");
  const LineList keys = request.Keys ? KeysListed(DefinitionArgument(*request.Keys, "list: --keys")) : LineList();
  const LineList formulas = SetUpComputedColumns(*workspace, request.Table, request.Computed, "list");
  // Other keys cost their reading: only when something asks for them.
  listing.View.SetReadsOtherKeys(!sortColumn || filter.NamesOtherKeys() || !keys.empty() || request.EveryKey);
  if (!formulas.empty() || filter.NamesComputedColumns() || std::any_of(keys.begin(), keys.end(), IsComputedName) ||
      (sortName && IsComputedName(*sortName))) {
    ReadKeysForComputedColumns(*workspace, request.Table);
  }

  // Before the load, which sorts the views as it fills them.
  workspace->SetNumericSort(request.Numeric);
  workspace->SetListUnnumbered(request.All);
  // What could not be read is told, and the rest is listed: the command then fails.
  const bool complete = LoadArchives(*workspace, request.Archives);

  // The table's columns, then the keys asked for, each once, in the order asked.
  std::vector<int> columns(static_cast<std::size_t>(ownColumns));
  std::iota(columns.begin(), columns.end(), 0);
  const auto print = [&columns](int column) {
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
  };
  for (const std::string& key : keys) print(AnyColumnNamed(*workspace, request.Table, key, "list: --keys"));
  for (const std::string& name : formulas) print(AnyColumnNamed(*workspace, request.Table, name, "list: --column"));
  if (request.EveryKey) {
    std::vector<KeyNumber> held;
    for (const KeyUse& use : KeysHeld(listing.View)) held.push_back(use.Key);
    // Printed, not shown: no width to fit.
    for (const int column : AddKeyColumns(listing.View, &listing.Unlisted, held, false)) print(column);
  }
  if (!sortColumn) sortColumn = AnyColumnNamed(*workspace, request.Table, *sortName, "list");
  const RowFilter rows = filter.Read(*workspace, request.Table);

  workspace->SortListing(listing, static_cast<std::uint16_t>(*sortColumn), SortDirection::Ascending);
  WriteOut(FormatTable(listing.View, request.Format, rows.MatchingRows(listing.View), columns, JsonHiddenBy::Included,
                       EncodingOf(request.Bytes)));
  return complete ? 0 : 1;
}

}  // namespace

void AddListCommand(CommandSet& commands) {
  auto request = std::make_shared<ListRequest>();
  CommandArguments arguments =
      commands
          .Add("list",
               "The definitions of one table from the archives' \"units\", \"weapons\", \"download\"\n"
               "and \"features\\corpses\" folders, sorted by a column. tsv and csv print a header of\n"
               "the column keys, then one line a row; json prints an array of objects keyed by\n"
               "column, and with \"hiddenBy\": the path of the archive whose copy of the\n"
               "definition the game uses instead, or null. Every format is UTF-8, each byte of\n"
               "a definition shown as the character U+00XX, as the window shows it (csv starts\n"
               "with the byte order mark that spreadsheets read it by); --bytes writes tsv and\n"
               "csv as the bytes instead. Names and values given here are read as UTF-8.\n"
               "--filter keeps the rows that match every term of EXPR: a word matches a row when a\n"
               "cell contains it; KEY=VALUE, !=, <, <=, >, >= compare one column's cell, as numbers\n"
               "when both sides are numbers, else as text; KEY~TEXT tests that the cell contains\n"
               "TEXT. Letter case is ignored; double quotes keep blanks and operators in a term.\n"
               "  e.g. --filter 'BuildCostEnergy<1000 Description~walker'\n"
               "--sort, --filter and --keys take any key the definitions hold, not only the\n"
               "table's columns: a key of a nested block is BLOCK.key (DAMAGE.VTOL); a filter or\n"
               "sort on a key adds no column to what is printed.\n"
               "Computed columns, named with a leading @, are worked out from other keys and\n"
               "read like any column by --keys, --sort and --filter: weapons @DPS (damage x\n"
               "burst x projectiles / reloadtime); units @DPS (the sum of the @DPS of the\n"
               "weapons that Weapon1 to Weapon3 name), @MaxRange, @DPSPerMetal, @HPPerMetal and\n"
               "@BuildSeconds (BuildTime / --build-power); and your own, given with --column\n"
               "and printed after --keys. A cell is empty where a value it needs is missing or\n"
               "no number, or on a division by zero.\n"
               "  e.g. --column '@Eff=MaxDamage/BuildCostMetal' --filter '@Eff>5' --sort @Eff\n"
               "Values are read as the game reads them: comments (// and /* */) are no part of them.\n"
               "An archive or file that cannot be read is named on standard error and the rest is\n"
               "listed; the exit status is then 1.",
               [request] { return ListTable(*request); })
          .Operands("ARCHIVE", request->Archives, "the archives to load, in this order")
          .Choice("--table", request->Table, TableChoices(), "the table to list (default units)")
          .Option("--sort", "COLUMN", request->SortColumn,
                  "the column key to sort by, or any other key of the\n"
                  "definitions (default the first column)")
          .Flag("--numeric", request->Numeric, "sort numbers by value, before texts (default: every cell as text)")
          .Flag("--all", request->All,
                "also list the definitions without a value in the first column\n"
                "(a unit without UnitNumber, a weapon without ID), with that cell empty")
          .Option("--filter", "EXPR", request->Filter, "list only the rows that match EXPR (see above)")
          .Option("--keys", "KEY,...", request->Keys,
                  "also print these keys after the table's columns (any key\n"
                  "the definitions hold; a nested block's as BLOCK.key)")
          .Flag("--every-key", request->EveryKey,
                "also print every key the definitions listed hold, in the\n"
                "order first seen, after the table's columns and --keys");
  AddComputedColumnOptions(arguments, request->Computed);
  arguments.Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)")
      .Flag("--bytes", request->Bytes, BytesHelp);
}

}  // namespace marrowick::cli
