/*
 * Turns checked problems into report rows, and leads from a row back to its listing, file and
 * line. Each row carries its problem's Entry and Section beside the texts, and PlaceOfProblemRow
 * looks for that Entry in the workspace's tables.
 */
#include "catalogue/check/problem_view.h"

#include <functional>
#include <string>

#include "catalogue/text/definition_line.h"

namespace marrowick {

const std::array<std::string_view, 7> ProblemFields = {
    "Kind", "Definition", "Key", "Value", "File", "Archive", "Sentence",
};

namespace {

void AddProblemColumns(ReportView& view) {
  for (std::string_view caption : ProblemFields) {
    view.AddColumn();
    const int column = view.ColumnCount() - 1;
    view.SetColumnCaption(column, std::string(caption));
    view.SetColumnAlignment(column, ColumnAlignment::LeftJustify);
  }
}

bool Holds(const AllUnpacked& table, const UnPacked* entry) { return SlotIndexOf(table, entry).has_value(); }

}  // namespace

void FillProblemView(ReportView& view, std::vector<Problem> problems) {
  // Columns are added only once; a refill replaces just the rows.
  if (view.ColumnCount() == 0) AddProblemColumns(view);
  while (view.RowCount() > 0) view.RemoveRow(view.RowCount() - 1);
  for (Problem& problem : problems) {
    ReportRow& row = view.AppendRow();
    row.Caption = ProblemKindCaption(problem.Kind);
    // The problems are the view's own copy: their texts move into the rows.
    row.SubItems.clear();
    row.SubItems.reserve(ProblemFields.size() - 1);
    // Must keep the order of ProblemFields after "Kind", which is the row's caption: six texts for
    // seven columns.
    for (std::string* text :
         {&problem.Definition, &problem.Key, &problem.Value, &problem.File, &problem.Archive, &problem.Sentence}) {
      row.SubItems.push_back(std::move(*text));
    }
    row.Data = problem.Entry;
    row.Section = problem.Section;
    view.RowTextsChanged(row);
  }
  view.FitAllColumns();
  // Rows were appended in CheckMod's order, so the view's current sort is applied again.
  view.Sort();
}

int ProblemLine(const Problem& problem) {
  return problem.Entry == nullptr ? -1 : DefinitionLine(*problem.Entry, problem.Section, problem.Key);
}

std::optional<ProblemPlace> PlaceOfProblemRow(Workspace& workspace, const ReportRow& row) {
  if (row.Data == nullptr) return std::nullopt;
  for (const Listing& listing : workspace.Listings()) {
    // The entry is matched by pointer, and read here only once a table holds it; a row whose entry
    // no table holds gives nullopt.
    if (!Holds(listing.Table, row.Data)) continue;
    return ProblemPlace{listing, *row.Data, DefinitionLine(*row.Data, row.Section, row.Text(ProblemKeyColumn))};
  }
  return std::nullopt;
}

}  // namespace marrowick
