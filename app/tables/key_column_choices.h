// The window's choice of keys beyond the tables' columns: each table's header menu
// gets More columns... (a dialog of every key its definitions hold, MoreColumnsDialog)
// and View > Show every key shows every one of them in every table. The key columns
// themselves come from the core (catalogue/listing/key_columns.h), which adds them as loads
// bring their keys; each table shows the ones chosen (ShownTable::ShowKeyColumns).
#pragma once

#include <functional>

#include <QObject>

#include "catalogue/listing/workspace.h"

class QWidget;

namespace marrowick {

class ShownTable;
class WindowDialogs;

class KeyColumnChoices : public QObject {
 public:
  struct Hooks {
    std::function<ShownTable&(ListingKind)> TableOf;
    std::function<void()> Remember;  // the choices changed: the window remembers them
    // Runs a handler as the window runs its handlers: an error it raises is shown.
    std::function<void(const std::function<void()>&)> Guard;
  };

  // Gives each listing's table its More columns... Everything given must outlive this.
  KeyColumnChoices(Workspace& workspace, WindowDialogs& dialogs, QWidget& window, Hooks hooks);

  // More columns... of the listing: the keys checked in the dialog show as columns.
  void ChooseColumns(ListingKind kind);
  // View > Show every key: every key of every table shows as a column, or only the
  // chosen ones.
  void ShowEveryKey(bool on);

 private:
  Workspace& workspace_;
  WindowDialogs& dialogs_;
  QWidget& window_;
  Hooks hooks_;
};

}  // namespace marrowick
