// Sorting the four list views by the column whose header was clicked.
#include "app/main_form.h"

#include "catalogue/compare.h"

namespace marrowick {

void TMainForm::UnitViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Units), workspace_.UnitView.Column(column));
}

void TMainForm::WeaponViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Weapons),
                         workspace_.WeaponView.Column(column));
}

void TMainForm::DownloadViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Download),
                         workspace_.DownloadView.Column(column));
}

void TMainForm::CorpseViewColumnClick(int column) {
  workspace_.ColumnClick(workspace_.ListingOf(ListingKind::Corpses),
                         workspace_.CorpseView.Column(column));
}

int TMainForm::UnitViewCompare(const ReportRow& first, const ReportRow& second) {
  return CompareItems(first, second, workspace_.UnitSortColumn);
}

int TMainForm::WeaponViewCompare(const ReportRow& first, const ReportRow& second) {
  return CompareItems(first, second, workspace_.WeaponSortColumn);
}

int TMainForm::CorpseViewCompare(const ReportRow& first, const ReportRow& second) {
  return CompareItems(first, second, workspace_.CorpseSortColumn);
}

int TMainForm::DownloadViewCompare(const ReportRow& first, const ReportRow& second) {
  return CompareItems(first, second, workspace_.DownloadSortColumn);
}

}  // namespace marrowick
