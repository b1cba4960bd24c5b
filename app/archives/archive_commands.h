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

#include "catalogue/listing/archive_splice.h"
#include "catalogue/listing/workspace.h"

class QWidget;

namespace marrowick {

class ArchiveWatcher;
class DiskChangeBar;
class EditPage;
class ReportTableModel;
class ShownTable;
class WindowDialogs;

// What the commands need of the window around them.
class ArchiveCommandsHost {
 public:
  virtual ~ArchiveCommandsHost() = default;
  // The models of the four listings, for one bulk change of them all.
  virtual std::vector<ReportTableModel*> ListingModels() = 0;
  // The table of the sheet in front (nullptr for none), which keeps its chosen rows.
  virtual ShownTable* CurrentTable() = 0;
  // The listing whose sheet is in front, if one is: an open shows it first.
  virtual std::optional<ListingKind> ListingInFront() = 0;
  // Archives were opened, closed or read again: the problems, counts and commands follow.
  virtual void ArchivesChanged() = 0;
  // These archives, picked, are open now: Open Recent offers them again.
  virtual void ArchivesPicked(const LineList& paths) = 0;
  // The bar above the tables showed or hid, or names other archives: the tabs make room
  // for it, and Reload works while it shows.
  virtual void BarChanged() = 0;
  // Runs a handler as the window runs its handlers: an error it raises is shown.
  virtual void RunGuarded(const std::function<void()>& handler) = 0;
  // Asks about the changes to archive's definitions that wait to be saved (they would
  // be lost), and saves or gives them up as the user answers. True when the archive
  // may go.
  virtual bool MayDropChangesOf(const std::string& archive) = 0;
  // The archive is about to be closed or read again; afterwards, its entries and those
  // of others may have moved.
  virtual void ArchiveLeaving(const std::string& archive) = 0;
  virtual void EntriesMoved(const EntryMoves& moves) = 0;
};

class ArchiveCommands : public QObject {
 public:
  // The bar goes into barParent; messages and the load's progress go to window.
  ArchiveCommands(Workspace& workspace, EditPage& page, WindowDialogs& dialogs, ArchiveCommandsHost& host,
                  QWidget& window, QWidget& barParent);
  ~ArchiveCommands() override;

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

 private:
  bool MayDropUnsavedOf(const LineList& archives);
  // Closes without asking, keeping the current table's chosen rows.
  void CloseNow(const LineList& archives);
  void Watch();
  void AfterChange();

  Workspace& workspace_;
  EditPage& page_;
  WindowDialogs& dialogs_;
  ArchiveCommandsHost& host_;
  QWidget& window_;
  DiskChangeBar* bar_;
  std::unique_ptr<ArchiveWatcher> watcher_;
  bool opening_ = false;         // an Open is loading archives
  LineList waitingArchives_;  // given while it loads, opened after it
};

}  // namespace marrowick
