// New definitions from old ones, and definitions deleted, from the row menu of the
// tables: "Duplicate weapon..." copies a weapon's section into its file with a free ID,
// "Delete definition" takes a weapon's, build menu's or corpse's section out of its file.
// Each is a step of the tables' changes (ChangeCommands): shown as pending in the
// tables, undone by Edit > Undo, written by File > Save All with the other changes of
// its archive, and checked with the rest of the mod. The plans and their checks against
// every open archive are the Qt-free PlanDuplicate and PlanDeleteDefinition.
//
// A unit is a file of its own: "Duplicate unit..." adds a file, "Delete definition" on a
// unit removes one. Those wait as a step of the Files tab's file changes (shown in its
// tree, undone by its Undo), and the tables list the result once Save All has written
// it and the archive is read again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include "app/files/pending_file_changes.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QWidget;

namespace marrowick {

class ChangeCommands;
class ShownTable;
class TableSheet;
class WindowDialogs;

class DefinitionFileChanges : public QObject {
 public:
  // Runs a handler as the window runs its handlers: an error it raises is shown.
  using Guard = std::function<void(const std::function<void()>&)>;

  // Where a unit's copy or deletion waits: the Files tab's changes of files.
  struct FileSteps {
    // Keeps the step as a waiting change of files; why it cannot, or empty.
    std::function<QString(FileChangeStep)> Add;
    // Whether a waiting change of files touches the folder ("units").
    std::function<bool(std::string_view folder)> AnyIn;
  };

  // Messages and questions go to window; everything given must outlive the part.
  DefinitionFileChanges(Workspace& workspace, ChangeCommands& changes, WindowDialogs& dialogs, QWidget& window,
                        Guard guard, FileSteps files);
  ~DefinitionFileChanges() override;

  // Adds the commands that fit the listing's rows to its sheet's row menu.
  void AttachListing(ListingKind kind, TableSheet& sheet);

  // Asks for the new weapon's name and copies the weapon of row, as one step.
  void DuplicateWeapon(const ReportRow& row);
  // Asks for the new unit's name and copies the unit file of row, as one file step.
  void DuplicateUnit(const ReportRow& row);
  // Asks whether to delete the definition of row, and deletes it, as one step.
  void DeleteDefinition(ListingKind kind, const ReportRow& row);

 private:
  QAction* RowAction(TableSheet& sheet, const QString& caption, const char* name,
                     const std::function<void(const ReportRow&)>& command);
  // Asks whether to delete the unit file of row, and removes it, as one file step.
  void DeleteUnit(const ReportRow& row);
  // The new name the user gives (refused names are asked again), or nothing.
  std::optional<std::string> AskName(const QString& question, const QString& suggested);
  bool AskToDelete(const QString& question);
  // The file change of plan as a step of the tables' changes.
  void PushPlan(ListingKind kind, const std::string& text, const ReportRow& row, std::string bytes);

  Workspace& workspace_;
  ChangeCommands& changes_;
  WindowDialogs& dialogs_;
  QWidget& window_;
  Guard guard_;
  FileSteps files_;
  ShownTable* weapons_ = nullptr;  // the weapons' table, where a copy is chosen
};

}  // namespace marrowick
