// Sorting the tables by the column whose header was clicked: as text, or by value in
// either direction while View > Sort numbers by value is on.
#include "app/main_form.h"

#include <QAction>
#include <QTableView>

#include "app/frozen_column_view.h"
#include "catalogue/compare.h"

namespace marrowick {

void TMainForm::UnitViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Units), workspace_.UnitView.Column(column));
  ShowSortIndicators();
}

void TMainForm::WeaponViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Weapons),
                         workspace_.WeaponView.Column(column));
  ShowSortIndicators();
}

void TMainForm::DownloadViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Download),
                         workspace_.DownloadView.Column(column));
  ShowSortIndicators();
}

void TMainForm::CorpseViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Corpses),
                         workspace_.CorpseView.Column(column));
  ShowSortIndicators();
}

void TMainForm::ProblemViewColumnClick(int column) {
  // As a listing's header click: the clicked column ascending, or the other way round
  // when it is clicked again with the value sort on.
  const std::uint16_t clicked = ColumnIndexOf(problemView_, problemView_.Column(column));
  const bool reverse = workspace_.NumericSort() && clicked == problemSortColumn_ &&
                       problemSortDirection_ == SortDirection::Ascending;
  problemSortColumn_ = clicked;
  problemSortDirection_ = reverse ? SortDirection::Descending : SortDirection::Ascending;
  problemView_.Sort();
  ShowSortIndicators();
}

int TMainForm::UnitViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Units, first, second);
}

int TMainForm::WeaponViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Weapons, first, second);
}

int TMainForm::CorpseViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Corpses, first, second);
}

int TMainForm::DownloadViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Download, first, second);
}

int TMainForm::ProblemViewCompare(const ReportRow& first, const ReportRow& second) {
  if (!workspace_.NumericSort()) return CompareItems(first, second, problemSortColumn_);
  return CompareItemsByValue(first, second, problemSortColumn_, problemSortDirection_);
}

void TMainForm::SortByValue1Click(bool on) {
  if (SortByValue1->isChecked() != on) {
    // Called directly: the toggle's own signal brings the choice back here.
    SortByValue1->setChecked(on);
    return;
  }
  workspace_.SetNumericSort(on);
  if (!on) problemSortDirection_ = SortDirection::Ascending;
  problemView_.Sort();
  ShowSortIndicators();
  RememberNumericSort();
}

void TMainForm::ListUnnumbered1Click(bool on) {
  if (ListUnnumbered1->isChecked() != on) {
    ListUnnumbered1->setChecked(on);  // its signal brings the choice back here
    return;
  }
  workspace_.SetListUnnumbered(on);
  ShowProblems();  // listed now, such definitions are no longer "not listed"
  ShowCounts();
  RememberListUnnumbered();
}

void TMainForm::ShowSortIndicators() {
  const bool shown = workspace_.NumericSort();
  const auto show = [shown](QTableView* view, int column, SortDirection direction) {
    if (auto* frozen = dynamic_cast<FrozenColumnView*>(view)) {
      frozen->ShowSortIndicator(shown, column,
                                direction == SortDirection::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
  };
  for (const Listing& listing : workspace_.Listings()) {
    show(ViewShowing(&listing.View), listing.SortColumn, listing.Direction);
  }
  show(ProblemView, problemSortColumn_, problemSortDirection_);
}

}  // namespace marrowick
