// The Problems tab without its window: the problems of the last check of the mod, put in
// a report view when they are looked at (a large mod may have thousands, and an open
// need not wait for a list that nobody shows), and sorted by a clicked column the way
// the listings are, as text or, with the workspace's value sort, by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/mod_check.h"
#include "catalogue/report_view.h"
#include "catalogue/value_sort.h"

namespace marrowick {

class Workspace;

class ProblemListing {
 public:
  explicit ProblemListing(Workspace& workspace);
  ProblemListing(const ProblemListing&) = delete;
  ProblemListing& operator=(const ProblemListing&) = delete;

  ReportView& View() { return view_; }
  std::uint16_t SortColumn() const { return sortColumn_; }
  SortDirection Direction() const { return direction_; }

  // Checks the workspace's mod again; the view keeps its rows until List. Returns how
  // many problems there are.
  std::size_t Check();
  // Whether the last check is not yet in the view.
  bool Waiting() const { return checked_.has_value(); }
  // Puts the problems of the last check in the view (its columns first, when it has
  // none), fitted and sorted.
  void List();

  // A click on a column header: as a listing's.
  void ColumnClick(int column);
  // The value sort was switched off: ascending again, and sorted.
  void ValueSortSwitched();

 private:
  Workspace& workspace_;
  ReportView view_;
  std::optional<std::vector<Problem>> checked_;
  std::uint16_t sortColumn_ = 0;
  SortDirection direction_ = SortDirection::Ascending;
};

}  // namespace marrowick
