// The window's choice of keys beyond the tables' columns: each table's header menu
// gets More columns... (a dialog of every key its definitions hold, MoreColumnsDialog)
// and View > Show every key shows every one of them in every table. The key columns
// themselves come from the core (catalogue/listing/key_columns.h), which adds them as loads
// bring their keys; each table shows the ones chosen (ShownTable::ShowKeyColumns).
#pragma once

#include <functional>

#include <QObject>

#include "app/dialogs/command_table.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QWidget;

namespace marrowick {

class ShownTable;
class WindowDialogs;
class WindowTables;

class KeyColumnChoices : public QObject {
  Q_OBJECT

 public:
  // Gives each listing's table of tables its More columns..., and makes View > Show
  // every key. Everything given must outlive this.
  KeyColumnChoices(Workspace& workspace, WindowDialogs& dialogs, QWidget& window, WindowTables& tables, Guard guard);

  // View > Show every key.
  QAction* ShowEveryKey1 = nullptr;

  // More columns... of the listing: the keys checked in the dialog show as columns.
  void ChooseColumns(ListingKind kind);
  // View > Show every key: every key of every table shows as a column, or only the
  // chosen ones.
  void ShowEveryKey(bool on);

 signals:
  // The choices changed: the window remembers them.
  void ChoicesChanged();

 private:
  Workspace& workspace_;
  WindowDialogs& dialogs_;
  QWidget& window_;
  WindowTables& tables_;
};

}  // namespace marrowick
