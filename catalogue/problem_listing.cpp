/*
 * Keeps the result of a mod check apart from the view until List moves it there. The view's
 * compare handler reads the sort column, direction and mode at each comparison, so a change of
 * them shows after the next Sort.
 */
#include "catalogue/problem_listing.h"

#include <utility>

#include "catalogue/compare.h"
#include "catalogue/problem_view.h"
#include "catalogue/workspace.h"

namespace marrowick {

ProblemListing::ProblemListing(Workspace& workspace) : workspace_(workspace) {
  view_.SetCompareHandler([this](const ReportRow& first, const ReportRow& second) {
    if (!workspace_.NumericSort()) return CompareItems(first, second, sortColumn_);
    return CompareItemsByValue(first, second, sortColumn_, direction_);
  });
}

std::size_t ProblemListing::Check() {
  checked_ = CheckMod(workspace_);
  return checked_->size();
}

void ProblemListing::List() {
  if (!checked_) return;
  std::vector<Problem> problems = std::move(*checked_);
  // A moved-from optional still holds a value: without the reset, Waiting would stay true and
  // another List would replace the rows.
  checked_.reset();
  FillProblemView(view_, std::move(problems));
}

void ProblemListing::ColumnClick(int column) {
  const std::uint16_t clicked = ColumnIndexOf(view_, view_.Column(column));
  const SortDirection next = DirectionAfterClick(sortColumn_, direction_, clicked);
  sortColumn_ = clicked;
  // The text comparison takes no direction, so it stays Ascending.
  direction_ = workspace_.NumericSort() ? next : SortDirection::Ascending;
  view_.Sort();
}

void ProblemListing::ValueSortSwitched() {
  if (!workspace_.NumericSort()) direction_ = SortDirection::Ascending;
  view_.Sort();
}

}  // namespace marrowick
