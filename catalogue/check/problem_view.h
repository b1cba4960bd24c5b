// The mod check's problems as a report view, so that the window's table and the
// command-line tool's formats show them as they show the listings; and the place in a
// definition file that a problem leads to.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/check/mod_check.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

// The columns of a problems view: "Kind", "Definition", "Key", "Value", "File",
// "Archive", "Sentence".
extern const std::array<std::string_view, 7> ProblemFields;
inline constexpr int ProblemKeyColumn = 2;
inline constexpr int ProblemSentenceColumn = 6;

// Gives view the problem columns when it has none yet, then replaces its rows with one
// row per problem, in the order given: the kind's caption, then definition, key,
// value, file, archive and sentence. Each row's Data and Section are the problem's
// Entry and Section. Ends, as a filling of a listing does, by fitting every column
// and sorting the rows through the view's compare handler.
void FillProblemView(ReportView& view, std::vector<Problem> problems);

// The 0-based line of the problem's definition file that the problem is about: the
// line of its key in its definition, or the section's header line for a section
// name (DefinitionLine). -1 when it has no entry or the entry no longer holds it.
int ProblemLine(const Problem& problem);

// Where a row of a problems view leads: the listing that holds its entry, the entry,
// and the line to show (ProblemLine).
struct ProblemPlace {
  Listing Owner;
  UnPacked& Entry;
  int Line;
};

// Nothing when the row's entry belongs to none of the workspace's four tables.
std::optional<ProblemPlace> PlaceOfProblemRow(Workspace& workspace, const ReportRow& row);

}  // namespace marrowick
