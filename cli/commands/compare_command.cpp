// compare ARCHIVE... --table T NAME... [--differing] [--every-copy] [--keys K,...]
// [--every-key] [--column FORMULA]... [--build-power N] [--format F]: definitions of
// one table side by side, key by key, as the window's compare shows them.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/compare/definition_compare.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/workspace.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/computed_options.h"
#include "cli/support/definition_argument.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

struct CompareRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  LineList Names;
  bool Differing = false;
  bool EveryCopy = false;           // also the copies of a name that the game does not use
  std::optional<std::string> Keys;  // keys to compare after the table's columns, by commas
  bool EveryKey = false;            // every key the definitions compared hold
  ComputedColumnRequest Computed;   // formulas compared after --keys, and the build power
  TableFormat Format = TableFormat::Tsv;
  bool Bytes = false;  // tsv and csv as the definitions' bytes, not UTF-8
};

// The rows of listing's view that define name (DefinitionName, letter case ignored): the
// copies that the game uses, unless everyCopy asks for the hidden ones too (or every copy
// is hidden), in the order the archives were loaded, then by file and section.
std::vector<int> RowsNamed(const Listing& listing, const std::string& name, bool everyCopy) {
  std::vector<int> rows;
  for (int row = 0; row < listing.View.RowCount(); ++row) {
    if (archive::NamesEqual(DefinitionName(listing.View, listing.View.Row(row)), name)) rows.push_back(row);
  }
  const auto hidden = [&listing](int row) { return listing.View.Row(row).HiddenBy != nullptr; };
  if (!everyCopy && !std::all_of(rows.begin(), rows.end(), hidden)) std::erase_if(rows, hidden);
  // Slots fill in load order, so a slot's place is its archive's and its file's.
  const auto placeOf = [&listing](int row) {
    const ReportRow& item = listing.View.Row(row);
    const std::size_t slot = SlotIndexOf(listing.Table, item.Data).value_or(listing.Table.Files.size());
    return std::tuple(slot, item.Section);
  };
  std::sort(rows.begin(), rows.end(), [&](int a, int b) { return placeOf(a) < placeOf(b); });
  return rows;
}

int CompareDefinitions(const CompareRequest& request) {
  if (request.Names.empty()) throw UsageError("compare: name the definitions to compare after --table TABLE");
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  // A definition is found by its name, listed or not (a unit without UnitNumber too).
  workspace->SetListUnnumbered(true);
  const LineList keys = request.Keys ? KeysListed(DefinitionArgument(*request.Keys, "compare: --keys")) : LineList();
  // Names compare with definition bytes.
  LineList names;
  for (const std::string& name : request.Names)
    names.push_back(DefinitionArgument(name, "compare: the name '" + name + "'"));
  const LineList formulas = SetUpComputedColumns(*workspace, request.Table, request.Computed, "compare");
  workspace->ListingOf(request.Table).View.SetReadsOtherKeys(!keys.empty() || request.EveryKey);
  if (!formulas.empty() || std::any_of(keys.begin(), keys.end(), IsComputedName)) {
    ReadKeysForComputedColumns(*workspace, request.Table);
  }
  // What cannot be read is named; what loaded is compared, and the command then fails.
  const bool complete = LoadArchives(*workspace, request.Archives);
  const Listing listing = workspace->ListingOf(request.Table);

  std::vector<int> rows;
  std::string missing;
  for (const std::string& name : names) {
    const std::vector<int> named = RowsNamed(listing, name, request.EveryCopy);
    if (named.empty()) missing += (missing.empty() ? "'" : ", '") + name + "'";
    // A name given twice, in any letter case, brings its definitions once.
    for (const int row : named) {
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
  }
  if (!missing.empty()) {
    throw CommandFailure("no definition in the " + std::string(listing.Name) + " table is named " + missing +
                         (listing.View.RowCount() == 0 ? "; the archives hold no definition of that table at all"
                                                       : ""));
  }
  if (rows.size() < DefinitionCompare::MinDefinitions || rows.size() > DefinitionCompare::MaxDefinitions) {
    throw UsageError("compare: the names given match " + std::to_string(rows.size()) + " definition" +
                     (rows.size() == 1 ? "" : "s") + "; compare takes " +
                     std::to_string(DefinitionCompare::MinDefinitions) + " to " +
                     std::to_string(DefinitionCompare::MaxDefinitions) + " definitions");
  }
  for (const std::string& key : keys) AnyColumnNamed(*workspace, request.Table, key, "compare: --keys");
  for (const std::string& name : formulas) AnyColumnNamed(*workspace, request.Table, name, "compare: --column");
  DefinitionCompare compare(listing.View, rows,
                            request.EveryKey ? DefinitionCompare::OtherKeys::Held : DefinitionCompare::OtherKeys::None);
  compare.SetHideEqual(request.Differing);
  WriteOut(compare.Format(request.Format, EncodingOf(request.Bytes)));
  return complete ? 0 : 1;
}

}  // namespace

void AddCompareCommand(CommandSet& commands) {
  auto request = std::make_shared<CompareRequest>();
  CommandArguments arguments =
      commands
          .Add("compare",
               "Definitions of one table side by side: a line per column key of the table, in\n"
               "its order, with the columns Key, Differs (yes or no) and one per definition.\n"
               "Operands before --table are archives; the words after the table's name are the\n"
               "NAMEs of the definitions: a unit's UnitName, or the name in the header of a\n"
               "weapon's, build menu's or corpse's section, letter case ignored. A NAME that\n"
               "several files of one archive define brings each of its definitions; one that\n"
               "several archives define brings the copy that the game uses (of the archive that\n"
               "ranks highest: .gp* over .ccx over .ufo over .hpi, then the later file name),\n"
               "and with --every-copy each of them, so that\n"
               "  compare base.hpi patch.ufo --table units VELSCOUT --every-copy\n"
               "compares the base's unit with the patch's. 2 to 8 definitions in all.\n"
               "Cells are compared as --filter compares them: numbers by value, texts with\n"
               "letter case ignored. Where a cell and the first definition's are numbers of\n"
               "different value, it shows the difference: 560 (+120, +27%). A key of --keys\n"
               "that none of the definitions compared holds is left out. --keys takes computed\n"
               "columns too (@DPS, see list --help), and --column formulas of your own.",
               [request] { return CompareDefinitions(*request); })
          .Operands("ARCHIVE", request->Archives, "the archives to load, in this order")
          .ChoiceThenValues("--table", request->Table, TableChoices(), "NAME", request->Names,
                            "the table, then the names of the definitions to compare")
          .Flag("--differing", request->Differing, "print only the keys where the definitions differ")
          .Flag("--every-copy", request->EveryCopy,
                "a NAME brings every copy of its definition, also those that the game\n"
                "does not use since an archive that ranks higher defines it too")
          .Option("--keys", "KEY,...", request->Keys,
                  "also compare these keys after the table's columns (any key\n"
                  "the definitions hold; a nested block's as BLOCK.key)")
          .Flag("--every-key", request->EveryKey,
                "also compare every other key that one of the definitions\n"
                "holds, in the order first seen");
  AddComputedColumnOptions(arguments, request->Computed);
  arguments.Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)")
      .Flag("--bytes", request->Bytes, BytesHelp);
}

}  // namespace marrowick::cli
