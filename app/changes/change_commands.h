// Changing values across the tables: a cell edited in place, Edit > Change values over
// many rows, File > Import changes from a CSV. Each change is a step on the undo stack
// (Edit > Undo, Redo) and waits, marked in the tables and counted in the status bar,
// until File > Save All writes every archive's changed files in one rewrite each; Edit >
// Undo last save writes back what that save replaced. Closing, reloading and ending
// ask about what is not saved. The changes themselves, and the saves, are the Qt-free
// DiskRecord's (the workspace's); this class asks the questions it returns, shows the
// results and keeps the tables in step with the disk.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "app/changes/pending_work.h"
#include "app/dialogs/command_table.h"
#include "catalogue/changes/change_step.h"
#include "catalogue/changes/disk_record.h"
#include "catalogue/listing/archive_splice.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

class QAction;
class QUndoStack;
class QWidget;

namespace marrowick {

class CellValueEditor;
class EditPage;
class EditSession;
class FrozenColumnView;
class ReportTableModel;
class ShownTable;
class WindowDialogs;
class WindowTables;

class ChangeCommands : public QObject {
  Q_OBJECT

 public:
  // Messages and questions go to window. The commands work on the table in front of
  // tables; Undo, Redo and Undo last save wait while page shows.
  ChangeCommands(Workspace& workspace, EditSession& editSession, const EditPage& page, WindowTables& tables,
                 WindowDialogs& dialogs, QWidget& window, Guard guard);
  ~ChangeCommands() override;

  // File > Save All and Import changes..., Edit > Undo, Redo, Undo last save and
  // Change values...
  QAction* SaveAll1 = nullptr;
  QAction* ImportChanges1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* UndoLastSave1 = nullptr;
  QAction* ChangeValues1 = nullptr;

  QUndoStack& UndoStack() const { return *undoStack_; }
  const DiskRecord& Record() const { return workspace_.Record(); }

  // The listing's view edits its cells in place and marks the rows of changed
  // definitions.
  void AttachListing(ListingKind kind, ShownTable& table, FrozenColumnView& view);
  // Whether a row's definition differs from what its archive holds.
  bool IsMarked(const ReportRow& row) const;
  // Whether a change waits for the key of the row's definition.
  bool IsCellMarked(const ReportRow& row, const std::string& key) const;

  // "12 definitions changed in 2 archives", or empty.
  QString PendingText() const;
  bool AnyPending() const { return !Record().Count().Empty(); }
  // Whether anything waits to be saved: the changes in the tables or another part's work.
  bool AnyWorkPending() const;
  // Another part's work that Save All saves and the questions about closing ask about.
  void AddPendingWork(PendingWork& work) { others_.push_back(&work); }
  // Whether Edit > Undo last save has a save to undo.
  bool CanUndoLastSave() const { return Record().CanUndoLastSave(); }

  // Why the cell of row in column of view cannot be changed in place, or nothing: the
  // full sentence for the user.
  std::optional<QString> CellNotEditable(const ReportView& view, const ReportRow& row, int column) const;
  // Gives the cell of row in column of view the value text, as one step.
  void EditCell(const ReportView& view, const ReportRow& row, int column, const QString& text);

  // Edit > Change values: the dialog for the table in front, over its selected rows
  // (two or more) or every row it shows.
  void ChangeValues();
  // File > Import changes: a CSV picked for the table in front.
  void ImportChanges();
  // File > Save All: every archive's changes, one rewrite each, then the other parts'
  // work. True when all are saved.
  bool SaveAll();
  // Edit > Undo last save.
  void UndoLastSave();
  // Applies a step as a new command of the undo stack.
  void Push(ChangeStep step);
  // Edit > Undo and Redo.
  void Undo();
  void Redo();

  // Asks about the changes that ending the program would lose, and does what the user
  // answers. True when the window may go.
  bool MayClose();
  // The same for what closing or reloading archive would lose.
  bool MayDropChangesOf(const std::string& archive);
  // The archive is about to be closed or read again: its changes are given up and its
  // files leave the steps.
  void ArchiveLeaving(const std::string& archive);
  // Entries moved (a close or a reload): everything that points at them follows.
  void EntriesMoved(const EntryMoves& moves);
  // The Edit Page wrote entry into its archive: its changes are saved. otherWriter:
  // another program wrote the archive too, whose other files are read again.
  void EntrySaved(UnPacked& entry, bool otherWriter);
  // After a save that found another program's write: the archive's files without
  // changes are read again as the disk holds them (but those the save just wrote),
  // and their rows built again.
  void ShowDisk(const std::string& archive, const std::vector<UnPacked*>& written = {});
  // An open cell editor applies its text and closes.
  void FinishCellEdits();

  // The undo stack's commands call these: a step done again or undone. A step whose
  // files no longer hold what it starts from is dropped with a message.
  bool Redo(const ChangeStep& step);
  bool Undo(const ChangeStep& step);
  // Whether the stack is being rebuilt (its commands then change nothing).
  bool Rebuilding() const { return rebuilding_; }

  // Which of the commands work now, and what Undo and Redo would do.
  void ShowCommandState();

 signals:
  // Changes came, went or were saved: the counts and the title follow.
  void PendingChanged();
  // The tables changed: the mod is checked again.
  void TablesChanged();
  // A save wrote an archive: whether the tables show less than the disk may have changed.
  void DiskStateChanged();
  // The answer "Reload" to a change made on disk: archives are to be read again as the
  // disk holds them, asking only about the Edit Page's work.
  void ReloadWanted(const LineList& archives);
  // What a save or an undo of the last save did, for the status bar: "Saved 12
  // definitions in 2 archives".
  void reported(const QString& text);

 private:
  bool MayCloseTables();
  bool MayDropTableChangesOf(const std::string& archive);
  enum class ArchiveSaved {
    Saved,         // written; what it wrote is in `saved`
    Failed,        // not written, and said why: the other archives are still saved
    Cancelled,     // a file was changed on disk, and the user went back
    ReloadWanted,  // a file was changed on disk, and the user chose to read it again
  };
  // Saves the changed files of one archive in one rewrite, asking what to do about
  // values that another program changed too; what it wrote goes to saved.
  ArchiveSaved SaveArchive(const std::string& archive, SavedArchive& saved);
  // Saves archives in order until one is cancelled; what was written becomes the last
  // save, reported as done ("Saved 12 definitions in 2 archives"). True when every one
  // was saved.
  bool SaveArchives(const LineList& archives, const std::string& done = "Saved");
  // The question about values both programs changed, naming each.
  QString ConflictQuestion(const std::string& archive, const std::vector<ValueConflict>& conflicts) const;
  // Reads the archive again as the disk holds it, giving up its changes, and says so.
  void ReloadGivingUp(const std::string& archive);
  // Gives up the archive's changes: its files get back what the archive holds.
  void Discard(const std::string& archive);
  bool Swap(const ChangeStep& step, bool forward);
  // Builds the rows of entries again, and the marks, keeping the chosen rows.
  void Refresh(const std::vector<UnPacked*>& entries);
  void MarksChanged();
  // Rewrites the steps of the undo stack (a step left without files goes).
  void RewriteSteps(const std::function<void(ChangeStep&)>& rewrite);
  // The listing that shows view, and the one whose table holds entry.
  std::optional<Listing> ListingOf(const ReportView& view);
  std::optional<Listing> ListingOf(const UnPacked& entry);

  Workspace& workspace_;
  EditSession& editSession_;
  WindowDialogs& dialogs_;
  const EditPage& page_;
  WindowTables& tables_;
  Guard guard_;
  QWidget& window_;
  std::unique_ptr<QUndoStack> undoStack_;
  std::vector<PendingWork*> others_;
  bool rebuilding_ = false;
  std::vector<std::unique_ptr<CellValueEditor>> cellEditors_;
  std::vector<ShownTable*> attached_;  // the listings that edit and mark their rows
  QString importFolder_;               // where the last import came from
};

}  // namespace marrowick
