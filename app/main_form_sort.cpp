// Sorting the four list views by the column whose header was clicked: as text, or by
// value in either direction when the value sort is on.
#include "app/main_form.h"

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

}  // namespace marrowick
