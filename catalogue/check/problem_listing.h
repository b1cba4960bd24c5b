// The Problems tab without its window: the problems of the last check of the mod, put in
// a report view when they are looked at (a large mod may have thousands, and an open
// need not wait for a list that nobody shows), and sorted by a clicked column the way
// the listings are, as text or, with the workspace's value sort, by value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/check/mod_check.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/value_sort.h"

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

  // Counts the problems of the workspace's mod as it is now; the view keeps its rows
  // until List.
  std::size_t Check();
  // Whether the view does not yet show the mod as last checked.
  bool Waiting() const { return waiting_; }
  // Puts the problems of the mod in the view (its columns first, when it has none),
  // fitted and sorted. The mod must not have changed since Check.
  void List();

  // A click on a column header: as a listing's.
  void ColumnClick(int column);
  // The value sort was switched off: ascending again, and sorted.
  void ValueSortSwitched();

 private:
  Workspace& workspace_;
  ReportView view_;
  bool waiting_ = false;
  std::uint16_t sortColumn_ = 0;
  SortDirection direction_ = SortDirection::Ascending;
};

}  // namespace marrowick
