/*
 * Takes a command from its arguments to a loaded table and the columns and filter it asked for.
 * The order matters: the workspace is set up first, a FilterOption is built against its view, the
 * reading of other keys is switched on where names call for it, and only then are the archives
 * loaded. Names that the table's own columns could not settle are looked up after the load, by
 * AnyColumnNamed and FilterOption::Read.
 */
#include "cli/support/table_loading.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/computed/computed_listings.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/key_columns.h"
#include "cli/support/computed_options.h"
#include "cli/support/load_problems.h"
#include "cli/usage_error.h"

namespace marrowick::cli {

const Choices<ListingKind>& TableChoices() {
  static const Choices<ListingKind> choices{{"units", ListingKind::Units},
                                            {"weapons", ListingKind::Weapons},
                                            {"download", ListingKind::Download},
                                            {"corpses", ListingKind::Corpses}};
  return choices;
}

const Choices<TableFormat>& FormatChoices() {
  static const Choices<TableFormat> choices{{"tsv", TableFormat::Tsv},
                                            {"csv", TableFormat::Csv},
                                            {"json", TableFormat::Json}};
  return choices;
}

std::unique_ptr<Workspace> SetUpWorkspace() {
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  // Other keys cost their reading: a command reads them for its table where it needs them.
  workspace->SetReadsOtherKeys(false);
  return workspace;
}

bool LoadArchives(Workspace& workspace, const LineList& archives) {
  return !ReportLoadProblems(workspace.OpenArchives(archives));
}

// An exact match returns at once, even after a caseless one was seen. With columns "Name" and
// "NAME", "NAME" finds the second, while "name" matches both, so the count is 2 and nothing is
// returned rather than a guess.
std::optional<int> OwnColumnNamed(const ReportView& view, const std::string& name) {
  int caseless = -1;
  int caselessCount = 0;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    const std::string& caption = view.Column(column).Caption;
    if (caption == name) return column;
    if (archive::NamesEqual(caption, name)) {
      caseless = column;
      ++caselessCount;
    }
  }
  if (caselessCount == 1) return caseless;
  return std::nullopt;
}

int ColumnNamed(const ReportView& view, const std::string& name, std::string_view table, std::string_view context) {
  if (const std::optional<int> column = OwnColumnNamed(view, name)) return *column;
  throw UsageError(std::string(context) + ": the " + std::string(table) + " table has no column '" + name + "'");
}

int AnyColumnNamed(Workspace& workspace, ListingKind kind, const std::string& name, std::string_view context) {
  const Listing listing = workspace.ListingOf(kind);
  if (const std::optional<int> column = OwnColumnNamed(listing.View, name)) return *column;
  // A name with "@" ends in this branch, found or thrown; it is never tried as a key of the
  // definitions.
  if (IsComputedName(name)) {
    if (const std::optional<int> column = workspace.ComputedColumnOf(kind, name)) return *column;
    std::string known;
    for (const ComputedColumnInfo& column : workspace.Computed().Columns(kind)) {
      known += (known.empty() ? "" : ", ") + column.Name;
    }
    throw UsageError(std::string(context) + ": the " + listing.Name + " table has no computed column '" + name + "' (" +
                     (known.empty() ? "it has none but those given with --column" : "it has " + known) + ")");
  }
  // Own columns were tried first, so a key gets a column of its own only when the table has none
  // for it. The call below then mainly serves to throw the error for an unknown name.
  if (const std::optional<int> column = ColumnOfKey(listing.View, &listing.Unlisted, name)) return *column;
  return ColumnNamed(listing.View, name, listing.Name, context);
}

LineList KeysListed(const std::string& list) {
  LineList keys;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // After the last comma the count is npos minus start, which substr cuts to the end of the
    // text. "A, ,B," gives the pieces "A", " ", "B" and "", of which the two blank ones are
    // dropped.
    const std::string_view key = TrimBlanks(std::string_view(list).substr(start, comma - start));
    if (!key.empty()) keys.emplace_back(key);
    if (comma == std::string::npos) return keys;
    start = comma + 1;
  }
}

RowFilter FilterNamed(const ReportView& view, const std::string& expression, std::string_view context) {
  FilterParse parse = ParseFilter(expression, view);
  if (parse.Filter) return std::move(*parse.Filter);
  std::string messages;
  for (const FilterError& error : parse.Errors) messages += (messages.empty() ? "" : "; ") + error.Message;
  throw UsageError(std::string(context) + ": --filter: " + messages);
}

// Ends in one of three states: a filter in filter_, names in unknownNames_ to be tried again after
// the load, or a UsageError thrown.
FilterOption::FilterOption(const ReportView& view, const std::optional<std::string>& expression, std::string context)
    : expression_(expression), context_(std::move(context)) {
  if (!expression_) {
    // Without --filter a default filter is stored, so that NamesOtherKeys is false and Read has
    // something to return.
    filter_.emplace();
    return;
  }
  FilterParse parse = ParseFilter(*expression_, view);
  if (parse.Filter) {
    filter_ = std::move(parse.Filter);
    return;
  }
  // A name the table's columns lack may be a key of the definitions, or a computed
  // column: known after the load.
  const bool onlyUnknownNames = std::all_of(parse.Errors.begin(), parse.Errors.end(),
                                            [](const FilterError& error) { return !error.UnknownColumn.empty(); });
  // Called for its throw: it parses the same text again and reports all the errors, the unknown
  // names among them.
  if (!onlyUnknownNames) FilterNamed(view, *expression_, context_);
  for (const FilterError& error : parse.Errors) unknownNames_.push_back(error.UnknownColumn);
}

// unknownNames_ is filled only when the first parse failed, so this is false for a filter that is
// already read.
bool FilterOption::NamesComputedColumns() const {
  return std::any_of(unknownNames_.begin(), unknownNames_.end(), IsComputedName);
}

RowFilter FilterOption::Read(const ReportView& view) const {
  if (filter_) return *filter_;
  return FilterNamed(view, *expression_, context_);
}

// The computed columns have to exist before the view is parsed against, or their names would still
// be unknown. The results are dropped because only the added columns matter; a name that stays
// missing is left for the parse to report.
RowFilter FilterOption::Read(Workspace& workspace, ListingKind kind) const {
  for (const std::string& name : unknownNames_) {
    if (IsComputedName(name)) (void)workspace.ComputedColumnOf(kind, name);
  }
  return Read(workspace.ListingOf(kind).View);
}

}  // namespace marrowick::cli
