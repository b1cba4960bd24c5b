/*
 * Carries the window's state between its live objects and the settings, and builds the recent menu
 * from a list held here. Restore reads the state back, and Save writes the layout and the sorts;
 * toggles, key columns, folder and recent list have their own methods, which write at once. A
 * remembered sort whose column is not there yet goes into waitingSorts_, until
 * SortByKeyColumnsLoaded applies it or ForgetWaitingSort drops it. Without settings nothing is
 * read or written, but the recent list, its menu and the dialog's folder still follow what is
 * opened.
 */
#include "app/window/window_memory.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/tables/shown_table.h"
#include "app/tables/view_column_widths.h"
#include "app/window/window_settings.h"

namespace marrowick {

namespace {

// The index of the column of report captioned caption, or -1.
int ColumnCaptioned(const ReportView& report, const QString& caption) {
  // Captions are compared exactly, and of two equal ones the leftmost wins.
  for (int column = 0; column < report.ColumnCount(); ++column) {
    if (Latin1(report.Column(column).Caption) == caption) return column;
  }
  return -1;
}

// The table that shows a listing's view.
const ShownTable* TableShowing(const std::vector<ShownTable*>& tables, const ReportView& view) {
  // Views are matched by address, so a table counts only when it shows this very object; callers
  // skip a listing that gets nullptr.
  for (const ShownTable* table : tables) {
    if (&table->Report() == &view) return table;
  }
  return nullptr;
}

}  // namespace

WindowMemory::WindowMemory(WindowSettings* settings, QMenu& recentMenu, QFileDialog& openDialog,
                           std::function<void(const QString&)> openRecent)
    : settings_(settings), recentMenu_(recentMenu), openDialog_(openDialog), openRecent_(std::move(openRecent)) {}

void WindowMemory::Restore(QMainWindow& window, const std::vector<ShownTable*>& tables, Workspace& workspace,
                           QAction& sortByValue, QAction& listUnnumbered, QAction& showEveryKey) {
  if (settings_ == nullptr) return;
  // restoreGeometry keeps the window on a screen that is there now.
  const QByteArray geometry = settings_->Geometry();
  if (!geometry.isEmpty()) window.restoreGeometry(geometry);
  // The docks by their object names; a state that cannot be read leaves them as built.
  const QByteArray docks = settings_->DockState();
  if (!docks.isEmpty()) window.restoreState(docks);

  for (ShownTable* table : tables) {
    const QString view = table->View().objectName();
    table->Widths().SetUserWidths(settings_->ColumnWidths(view));
    table->SetHiddenColumns(settings_->HiddenColumns(view));
  }
  // The key columns come with the loads that bring their keys.
  const bool everyKey = settings_->EveryKey();
  for (Listing listing : workspace.Listings()) {
    const ShownTable* table = TableShowing(tables, listing.View);
    if (table == nullptr) continue;
    KeyColumnChoice choice{everyKey, {}};
    for (const QString& key : settings_->KeyColumns(table->View().objectName())) {
      choice.Keys.push_back(key.toLatin1().toStdString());  // keys are bytes, as Latin1 shows them
    }
    listing.View.SetChosenKeyColumns(std::move(choice));
  }
  showEveryKey.setChecked(everyKey);
  // Before the sort columns: a remembered direction holds only with the value sort.
  sortByValue.setChecked(settings_->NumericSort());
  listUnnumbered.setChecked(settings_->ListUnnumbered());
  for (Listing listing : workspace.Listings()) {
    const ShownTable* table = TableShowing(tables, listing.View);
    if (table == nullptr) continue;
    const std::optional<RememberedSort> sort = settings_->Sort(table->View().objectName());
    if (!sort) continue;
    const int column = ColumnCaptioned(listing.View, sort->Column);
    // The -1 must be caught before the cast to an unsigned index below, where it would become
    // 65535.
    if (column < 0) {
      // The entry holds a copy of the sort and the view's address, which the methods here only
      // compare.
      waitingSorts_.emplace_back(&listing.View, *sort);
      continue;
    }
    workspace.SortListing(listing, static_cast<std::uint16_t>(column),
                          sort->Descending ? SortDirection::Descending : SortDirection::Ascending);
  }

  const QString folder = settings_->OpenFolder();
  // A folder deleted since the last run is passed over, and the dialog keeps the directory it had.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) openDialog_.setDirectory(folder);
  recentArchives_ = settings_->RecentArchives();
  FillRecentMenu();
}

void WindowMemory::Save(const QMainWindow& window, const std::vector<ShownTable*>& tables, Workspace& workspace) {
  if (settings_ == nullptr) return;
  settings_->SetGeometry(window.saveGeometry());
  settings_->SetDockState(window.saveState());
  for (const ShownTable* table : tables) {
    const QString view = table->View().objectName();
    settings_->SetColumnWidths(view, table->Widths().UserWidths());
    settings_->SetHiddenColumns(view, table->HiddenColumns());
  }
  for (Listing listing : workspace.Listings()) {
    const ShownTable* table = TableShowing(tables, listing.View);
    // A sort column past the last column has no caption to save, so the sort stored earlier stays
    // as it is.
    if (table == nullptr || listing.SortColumn >= listing.View.ColumnCount()) continue;
    // While a remembered sort waits for its key column, the listing is sorted by some other
    // column. Saving that one would lose the remembered sort in a run that never loads the key, so
    // the waiting sort is written back instead.
    const auto waiting = std::find_if(waitingSorts_.begin(), waitingSorts_.end(),
                                      [&listing](const auto& sort) { return sort.first == &listing.View; });
    settings_->SetSort(table->View().objectName(),
                       waiting != waitingSorts_.end()
                           ? waiting->second
                           : RememberedSort{Latin1(listing.View.Column(listing.SortColumn).Caption),
                                            listing.Direction == SortDirection::Descending});
  }
  settings_->Sync();
}

void WindowMemory::RememberKeyColumns(const std::vector<ShownTable*>& tables, Workspace& workspace) {
  if (settings_ == nullptr) return;
  bool everyKey = false;
  for (Listing listing : workspace.Listings()) {
    const ShownTable* table = TableShowing(tables, listing.View);
    if (table == nullptr) continue;
    const KeyColumnChoice& choice = listing.View.ChosenKeyColumns();
    // One flag stands for all the tables, so a single listing that shows every key sets it: false,
    // true, false is stored as true.
    everyKey = everyKey || choice.EveryKey;
    QStringList keys;
    for (const std::string& key : choice.Keys) keys.append(Latin1(key));
    settings_->SetKeyColumns(table->View().objectName(), keys);
  }
  settings_->SetEveryKey(everyKey);
  settings_->Sync();
}

bool WindowMemory::SortByKeyColumnsLoaded(const std::vector<ShownTable*>& tables, Workspace& workspace) {
  bool sorted = false;
  for (Listing listing : workspace.Listings()) {
    const auto waiting = std::find_if(waitingSorts_.begin(), waitingSorts_.end(),
                                      [&listing](const auto& sort) { return sort.first == &listing.View; });
    // Once its sort has been applied and erased, a listing is skipped here, so a repeated call
    // leaves its order alone.
    if (waiting == waitingSorts_.end() || TableShowing(tables, listing.View) == nullptr) continue;
    const int column = ColumnCaptioned(listing.View, waiting->second.Column);
    if (column < 0) continue;
    workspace.SortListing(listing, static_cast<std::uint16_t>(column),
                          waiting->second.Descending ? SortDirection::Descending : SortDirection::Ascending);
    // Erased only after SortListing, since that call's arguments are read through this iterator.
    waitingSorts_.erase(waiting);
    sorted = true;
  }
  return sorted;
}

// Needed when the user picks a sort: otherwise a later load would replace the pick with the
// waiting sort, and Save would store the waiting one. A view with nothing waiting is left as it
// is.
void WindowMemory::ForgetWaitingSort(const ReportView& view) {
  std::erase_if(waitingSorts_, [&view](const auto& sort) { return sort.first == &view; });
}

void WindowMemory::RememberOpened(const QStringList& paths) {
  // The last of a pick is the one opened last: the first of the list.
  for (const QString& path : paths) recentArchives_ = WithRecent(recentArchives_, path);
  FillRecentMenu();
  if (settings_ == nullptr) return;
  settings_->SetRecentArchives(recentArchives_);
  settings_->Sync();
}

void WindowMemory::RememberToggles(const Workspace& workspace) {
  if (settings_ == nullptr) return;
  settings_->SetNumericSort(workspace.NumericSort());
  settings_->SetListUnnumbered(workspace.ListUnnumbered());
  settings_->Sync();
}

void WindowMemory::RememberOpenFolder(const QStringList& picked) {
  // A cancelled dialog gives an empty list, on which first() must not be called.
  if (picked.isEmpty()) return;
  const QString folder = QFileInfo(picked.first()).absolutePath();
  openDialog_.setDirectory(folder);
  if (settings_ == nullptr) return;
  settings_->SetOpenFolder(folder);
  settings_->Sync();
}

void WindowMemory::FillRecentMenu() {
  // clear() also deletes the actions that the menu owns, and their connections with them, so a
  // refill leaves no old entries behind.
  recentMenu_.clear();
  for (int i = 0; i < recentArchives_.size(); ++i) {
    const QString& path = recentArchives_[i];
    // "&1" to "&9" and "1&0" as access keys; a "&" of the path itself stays a "&".
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    QString shown = QDir::toNativeSeparators(path);
    // Doubled before the number is put in front, so that the number's own single "&" stays an
    // access key: /a&b as the first entry becomes "&1 /a&&b".
    shown.replace(u'&', QStringLiteral("&&"));
    QAction* action = recentMenu_.addAction(number + u' ' + shown);
    // An archive that is no longer there is shown greyed.
    action->setEnabled(QFileInfo(path).isFile());
    connect(action, &QAction::triggered, this, [this, path] { openRecent_(path); });
  }
  recentMenu_.setEnabled(!recentArchives_.isEmpty());
}

}  // namespace marrowick
