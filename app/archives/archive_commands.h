// What the window does with whole archives: opening them (picked, named on the command
// line or dropped), closing them, reading them again, and keeping an eye on their files
// so that a change another program made is noticed and shown in a bar above the tables.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>

#include "app/dialogs/command_table.h"
#include "catalogue/listing/archive_splice.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QFileDialog;
class QTableView;
class QWidget;

namespace marrowick {

class ArchiveWatcher;
class ChangeCommands;
class DiskChangeBar;
class EditPage;
class ReportTableModel;
class ShownTable;
class WindowDialogs;
class WindowTables;

class ArchiveCommands : public QObject {
  Q_OBJECT

 public:
  // The bar goes into barParent; messages and the load's progress go to window. What
  // closing or reading an archive again would lose is asked of page and changes, which
  // follow the entries that move; an open lists the listing in front of tables first.
  ArchiveCommands(Workspace& workspace, EditPage& page, ChangeCommands& changes, WindowTables& tables,
                  WindowDialogs& dialogs, QWidget& window, QWidget& barParent, Guard guard);
  ~ArchiveCommands() override;

  // File > Open..., Reload, Close and Close All; and the open dialog, which the hidden
  // extract command shares.
  QAction* Open1 = nullptr;
  QAction* Reload1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* CloseAll1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;

  // File > Open...: the archives picked in the open dialog.
  void OpenClick();
  // File > Close: the archive of the Edit Page's definition, else of the current row.
  void CloseClick();
  // File > Close All.
  void CloseAllClick();

  // The bar that tells of archives changed on disk ("ChangedOnDisk").
  DiskChangeBar* Bar() const { return bar_; }

  // Opens picked archives (full paths of files that exist, as the file system's
  // bytes), as the Open command does once its dialog is confirmed. An archive open
  // already is not loaded twice; picked again after another program changed it, it is
  // read again. Archives picked while a load runs wait for it.
  void Open(const LineList& paths);
  // The same for paths named on the command line or dropped on the window: names of
  // files that do not exist are reported and left out (the dialog would refuse them),
  // relative ones are taken from the current folder.
  void OpenPicked(const LineList& paths);
  // Closes archives, asking first about what of them is not on disk.
  void Close(const LineList& archives);
  // Reads again the archives that changed on disk, asking first.
  void ReloadChanged();
  // Reads archives again, asking first about what of them is not on disk.
  void Reload(const LineList& archives);
  // Reads archives again without asking: the caller asked already.
  void ReloadNow(const LineList& archives);
  // Whether an archive changed on disk: the bar shows and Reload works.
  bool AnyChangedOnDisk() const;
  // The bar shows the archives that changed on disk, and goes when none did.
  void ShowChangedOnDisk();

  // The archive that Close is about: the Edit Page's file, else the current row's.
  std::string CurrentArchive() const;
  // The same, or without one the only archive open; empty where Close has none.
  std::string ArchiveToClose() const;
  // Close names that archive ("Close sample-mod.ufo"), and is off while none is open.
  void ShowCloseCommand();

 private:
  void FollowChosenRows(const QTableView& view);
  // Reads archives again as the disk holds them, asking only about the changes made
  // in the tables (the Edit Page asked about its own already). False when the user kept them.
  bool ReloadAskingChanges(const LineList& archives);

 signals:
  // Archives were opened, closed or read again: the problems and counts follow.
  void ArchivesChanged();
  // These archives, picked or given, are open now.
  void ArchivesPicked(const LineList& paths);
  // The open dialog was confirmed with these files.
  void OpenConfirmed(const QStringList& picked);
  // The bar above the tables showed or hid, or names other archives.
  void BarChanged();

 private:
  bool MayDropUnsavedOf(const LineList& archives);
  // Close and Close All work while an archive is open, Reload while one changed on disk.
  void ShowCommandState();
  // Closes without asking, keeping the current table's chosen rows.
  void CloseNow(const LineList& archives);
  void Watch();
  void AfterChange();

  Workspace& workspace_;
  EditPage& page_;
  WindowDialogs& dialogs_;
  ChangeCommands& changes_;
  WindowTables& tables_;
  Guard guard_;
  QWidget& window_;
  DiskChangeBar* bar_;
  std::unique_ptr<ArchiveWatcher> watcher_;
  bool opening_ = false;      // an Open is loading archives
  LineList waitingArchives_;  // given while it loads, opened after it
};

}  // namespace marrowick
