/*
 * Splits the cheap count from the costly list: Check counts and marks the view as waiting, and
 * List then runs the full check and refills it, once per Check. The compare handler reads the sort
 * column and direction at each comparison, so both must be set before view_.Sort().
 */
#include "catalogue/check/problem_listing.h"

#include <utility>

#include "catalogue/check/problem_view.h"
#include "catalogue/listing/text_sort.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

ProblemListing::ProblemListing(Workspace& workspace) : workspace_(workspace) {
  view_.SetCompareHandler([this](const ReportRow& first, const ReportRow& second) {
    if (!workspace_.NumericSort()) return CompareItems(first, second, sortColumn_);
    return CompareItemsByValue(first, second, sortColumn_, direction_);
  });
}

std::size_t ProblemListing::Check() {
  waiting_ = true;
  return CountModProblems(workspace_);
}

void ProblemListing::List() {
  if (!waiting_) return;
  waiting_ = false;
  FillProblemView(view_, CheckMod(workspace_));
}

void ProblemListing::ColumnClick(int column) {
  const std::uint16_t clicked = ColumnIndexOf(view_, view_.Column(column));
  const SortDirection next = DirectionAfterClick(sortColumn_, direction_, clicked);
  sortColumn_ = clicked;
  // The text comparison takes no direction, so without the value sort this stays ascending.
  direction_ = workspace_.NumericSort() ? next : SortDirection::Ascending;
  view_.Sort();
}

void ProblemListing::ValueSortSwitched() {
  if (!workspace_.NumericSort()) direction_ = SortDirection::Ascending;
  view_.Sort();
}

}  // namespace marrowick
