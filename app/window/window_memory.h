// What the window remembers between runs (size and place, its docks, column widths,
// hidden columns and key columns, sort columns, the value sort, the listing of
// definitions without a number and Show every key, the folder of the last Open) and
// File > Open Recent with the archives opened last. A window without settings
// remembers nothing and lists what it opened in this run.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/window/window_settings.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QFileDialog;
class QMainWindow;
class QMenu;

namespace marrowick {

class ShownTable;

class WindowMemory : public QObject {
 public:
  // openRecent opens an archive chosen in the menu.
  WindowMemory(WindowSettings* settings, QMenu& recentMenu, QFileDialog& openDialog,
               std::function<void(const QString&)> openRecent);

  // The window as it was left: size and place, its docks, each table's widths, hidden
  // columns and key columns (by the view's object name), the listings' sort columns and
  // the three toggles. A sort by a key column waits for a load that brings the column.
  void Restore(QMainWindow& window, const std::vector<ShownTable*>& tables, Workspace& workspace, QAction& sortByValue,
               QAction& listUnnumbered, QAction& showEveryKey);
  void Save(const QMainWindow& window, const std::vector<ShownTable*>& tables, Workspace& workspace);

  // The key columns each listing chooses (ReportView::ChosenKeyColumns), and whether
  // every key shows.
  void RememberKeyColumns(const std::vector<ShownTable*>& tables, Workspace& workspace);
  // Sorts each listing by its remembered sort column where that is a key column that a
  // load brought since; true when any listing was sorted so.
  bool SortByKeyColumnsLoaded(const std::vector<ShownTable*>& tables, Workspace& workspace);
  // The user chose the listing's sort: a remembered one that waits is given up.
  void ForgetWaitingSort(const ReportView& view);

  // Archives that are open now, most recent last: they go to the top of Open Recent.
  void RememberOpened(const QStringList& paths);
  // The folder of the first picked archive is where the next Open starts.
  void RememberOpenFolder(const QStringList& picked);
  void RememberToggles(const Workspace& workspace);
  // The archives listed in File > Open Recent, the most recent first.
  const QStringList& RecentArchives() const { return recentArchives_; }
  // Lists them in the menu ("&1" to "1&0" as access keys), greyed where gone.
  void FillRecentMenu();

 private:
  WindowSettings* settings_;
  QMenu& recentMenu_;
  QFileDialog& openDialog_;
  std::function<void(const QString&)> openRecent_;
  QStringList recentArchives_;
  // Remembered sorts by columns that no load has brought yet, by the listing's view.
  std::vector<std::pair<const ReportView*, RememberedSort>> waitingSorts_;
};

}  // namespace marrowick
