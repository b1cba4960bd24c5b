/*
 * Turns the words of a command line into what a table command works with. Archives go into a
 * workspace that has been set up first, and column names and filters are then resolved against a
 * report view. A name or filter that does not resolve throws UsageError, while load problems only
 * make LoadArchives return false.
 */
#include "cli/table_loading.h"

#include <utility>
#include <vector>

#include "archive/path.h"
#include "cli/load_problems.h"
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
  static const Choices<TableFormat> choices{
      {"tsv", TableFormat::Tsv}, {"csv", TableFormat::Csv}, {"json", TableFormat::Json}};
  return choices;
}

std::unique_ptr<Workspace> SetUpWorkspace() {
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  return workspace;
}

bool LoadArchives(Workspace& workspace, const LineList& archives) {
  return !ReportLoadProblems(workspace.OpenArchives(archives, {}, LoadProblems::Keep));
}

int ColumnNamed(const ReportView& view, const std::string& name, std::string_view table, std::string_view context) {
  // An exact match wins at once, even after caseless ones were counted. With captions "Name" and
  // "NAME", the name "NAME" gives column 1, while "name" counts two matches and is refused as if
  // there were none.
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
  throw UsageError(std::string(context) + ": the " + std::string(table) + " table has no column '" + name + "'");
}

RowFilter FilterNamed(const ReportView& view, const std::string& expression, std::string_view context) {
  FilterParse parse = ParseFilter(expression, view);
  if (parse.Filter) return std::move(*parse.Filter);
  std::string messages;
  // Two errors "A" and "B" become "A; B" in a single exception.
  for (const FilterError& error : parse.Errors) messages += (messages.empty() ? "" : "; ") + error.Message;
  throw UsageError(std::string(context) + ": --filter: " + messages);
}

}  // namespace marrowick::cli
