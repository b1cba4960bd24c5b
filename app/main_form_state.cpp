// What the window remembers between runs (size and place, column widths, hidden
// columns, sort columns and the value sort, the open folder, the recent archives) and
// the File > Open Recent menu.
#include "app/main_form.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

#include "app/message_text.h"
#include "app/shown_table.h"
#include "app/view_column_widths.h"
#include "app/window_settings.h"

namespace marrowick {

namespace {

// The index of the column of report captioned caption, or -1.
int ColumnCaptioned(const ReportView& report, const QString& caption) {
  for (int column = 0; column < report.ColumnCount(); ++column) {
    if (Latin1(report.Column(column).Caption) == caption) return column;
  }
  return -1;
}

}  // namespace

void TMainForm::RestoreState() {
  if (settings_ == nullptr) return;
  // restoreGeometry keeps the window on a screen that is there now.
  const QByteArray geometry = settings_->Geometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);

  for (const auto& table : tables_) {
    const QString view = table->View().objectName();
    table->Widths().SetUserWidths(settings_->ColumnWidths(view));
    table->SetHiddenColumns(settings_->HiddenColumns(view));
  }
  // Before the sort columns: a remembered direction holds only with the value sort.
  SortByValue1->setChecked(settings_->NumericSort());
  ListUnnumbered1->setChecked(settings_->ListUnnumbered());
  for (Listing listing : workspace_.Listings()) {
    const QTableView* view = ViewShowing(&listing.View);
    const std::optional<RememberedSort> sort = settings_->Sort(view->objectName());
    if (!sort) continue;
    const int column = ColumnCaptioned(listing.View, sort->Column);
    if (column < 0) continue;
    workspace_.SortListing(listing, static_cast<std::uint16_t>(column),
                           sort->Descending ? SortDirection::Descending : SortDirection::Ascending);
  }
  ShowSortIndicators();

  const QString folder = settings_->OpenFolder();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) OpenDialog1->setDirectory(folder);
  recentArchives_ = settings_->RecentArchives();
  FillRecentMenu();
}

void TMainForm::SaveState() {
  if (settings_ == nullptr) return;
  settings_->SetGeometry(saveGeometry());
  for (const auto& table : tables_) {
    const QString view = table->View().objectName();
    settings_->SetColumnWidths(view, table->Widths().UserWidths());
    settings_->SetHiddenColumns(view, table->HiddenColumns());
  }
  for (Listing listing : workspace_.Listings()) {
    if (listing.SortColumn >= listing.View.ColumnCount()) continue;
    settings_->SetSort(ViewShowing(&listing.View)->objectName(),
                       {Latin1(listing.View.Column(listing.SortColumn).Caption),
                        listing.Direction == SortDirection::Descending});
  }
  settings_->Sync();
}

void TMainForm::RememberOpened(const QStringList& paths) {
  // The last of a pick is the one opened last: the first of the list.
  for (const QString& path : paths) recentArchives_ = WithRecent(recentArchives_, path);
  FillRecentMenu();
  if (settings_ == nullptr) return;
  settings_->SetRecentArchives(recentArchives_);
  settings_->Sync();
}

void TMainForm::RememberNumericSort() {
  if (settings_ == nullptr) return;
  settings_->SetNumericSort(workspace_.NumericSort());
  settings_->Sync();
}

void TMainForm::RememberListUnnumbered() {
  if (settings_ == nullptr) return;
  settings_->SetListUnnumbered(workspace_.ListUnnumbered());
  settings_->Sync();
}

void TMainForm::RememberOpenFolder(const QStringList& picked) {
  if (picked.isEmpty()) return;
  const QString folder = QFileInfo(picked.first()).absolutePath();
  OpenDialog1->setDirectory(folder);
  if (settings_ == nullptr) return;
  settings_->SetOpenFolder(folder);
  settings_->Sync();
}

void TMainForm::FillRecentMenu() {
  OpenRecent1->clear();
  for (int i = 0; i < recentArchives_.size(); ++i) {
    const QString& path = recentArchives_[i];
    // "&1" to "&9" and "1&0" as access keys; a "&" of the path itself stays a "&".
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(u'&', QStringLiteral("&&"));
    QAction* action = OpenRecent1->addAction(number + u' ' + shown);
    // An archive that is no longer there is shown greyed.
    action->setEnabled(QFileInfo(path).isFile());
    connect(action, &QAction::triggered, this, [this, path] { Guarded([&] { OpenPicked({path}); }); });
  }
  OpenRecent1->setEnabled(!recentArchives_.isEmpty());
}

}  // namespace marrowick
