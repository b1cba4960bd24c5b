// File > Compare with archive...: what changed from another archive (an older version of
// the mod, say) to the open archive in front, as the disk holds both: a dialog lists the
// definitions added, removed and changed (a line for every key whose value differs, old
// and new) and the other files added, removed and changed, as marrowick-cli diff lists
// them. A changed definition's line opens both versions side by side in the compare dock.
// The two archives are read into a workspace of the comparison's own, apart from the
// window's tables, which the compare dock shows while it compares them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "catalogue/compare/mod_diff.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QDialog;
class QLabel;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace marrowick {

class PanelDocks;
class WindowDialogs;

class ArchiveComparison : public QObject {
 public:
  struct Hooks {
    // The open archive that the comparison is about (the current row's), or empty.
    std::function<std::string()> ArchiveInFront;
    // Runs a handler as the window runs its handlers: an error it raises is shown.
    std::function<void(const std::function<void()>&)> Guard;
  };

  // The command's action and its dialog belong to window; docks shows the versions.
  ArchiveComparison(Workspace& workspace, PanelDocks& docks, WindowDialogs& dialogs, QWidget& window, Hooks hooks);
  ~ArchiveComparison() override;

  // File > Compare with archive... ("CompareWithArchive1").
  QAction* Action() const { return action_; }

  // Compares the archive older with the open archive newer and shows the differences.
  void Compare(const std::string& older, const std::string& newer);
  // The line row of the dialog's table: a changed definition's two versions in the
  // compare dock.
  void OpenLine(int row);

 private:
  void Run();
  // The archive in front, else the first one opened; empty when none is open.
  std::string Newer() const;
  void Show(const std::string& older, const std::string& newer);
  // The compare dock lets go of the comparison's workspace before it goes.
  void ReleaseDock();
  // The row of the comparison's view that holds difference's version in archive, or -1.
  int RowOf(const DefinitionDifference& difference, const std::string& archive, const std::string& file);

  Workspace& workspace_;
  PanelDocks& docks_;
  WindowDialogs& dialogs_;
  QWidget& window_;
  Hooks hooks_;
  QAction* action_;
  QDialog* dialog_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableView* table_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  // The two versions, and what differs between them.
  std::unique_ptr<Workspace> versions_;
  std::string older_;
  std::string newer_;
  ModDifferences differences_;
  std::vector<int> lineDefinitions_;  // for each line of the table, its definition's index (-1: a file)
};

}  // namespace marrowick
