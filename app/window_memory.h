// What the window remembers between runs (size and place, its docks, column widths and
// hidden columns, sort columns, the value sort and the listing of definitions without a
// number, the folder of the last Open) and File > Open Recent with the archives opened last. A
// window without settings remembers nothing and lists what it opened in this run.
#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "catalogue/workspace.h"

class QAction;
class QFileDialog;
class QMainWindow;
class QMenu;

namespace marrowick {

class ShownTable;
class WindowSettings;

class WindowMemory : public QObject {
 public:
  // openRecent opens an archive chosen in the menu.
  WindowMemory(WindowSettings* settings, QMenu& recentMenu, QFileDialog& openDialog,
               std::function<void(const QString&)> openRecent);

  // The window as it was left: size and place, its docks, each table's widths and hidden columns
  // (by the view's object name), the listings' sort columns and the two toggles.
  void Restore(QMainWindow& window, const std::vector<ShownTable*>& tables, Workspace& workspace,
               QAction& sortByValue, QAction& listUnnumbered);
  void Save(const QMainWindow& window, const std::vector<ShownTable*>& tables, Workspace& workspace);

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
};

}  // namespace marrowick
