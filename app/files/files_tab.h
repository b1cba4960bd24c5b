// The Files tab: every open archive as a tree of its folders and files (filtered by
// name, sorted by any column), a preview of the chosen file, and the commands that
// change an archive's files. Extract writes the chosen files and folders to a folder
// (or, dragged out, to a file manager); Add files, Add folder (or a drop from a file
// manager), Replace, Rename or move, New folder and Delete each make one waiting step,
// shown in the tree, that Undo takes back and Redo does again. Save All saves every
// archive's steps in one rewrite of it that keeps every other file's stored bytes,
// refused where another program changed a file that a step drops.
//
// The tab owns its actions (on its tool bar and in its rows' menu); the window places
// the tab, hands Save All and the questions about closing to it, and follows its
// signals: the archives it wrote are to be read again, and what waits changed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/changes/pending_work.h"
#include "app/files/pending_file_changes.h"
#include "store/tables/unpacked.h"

class QAction;
class QLineEdit;
class QMimeData;
class QModelIndex;
class QSortFilterProxyModel;
class QTabWidget;
class QTemporaryDir;
class QWidget;

namespace marrowick {

class FileDialogs;
struct FileNode;
class FilePreview;
class FileTree;
class FileTreeModel;
class FileTreeView;
class WindowDialogs;

class FilesTab : public QObject, public PendingWork {
  Q_OBJECT

 public:
  // Adds the tab to tabs; questions and messages go to the dialogs.
  FilesTab(QTabWidget& tabs, WindowDialogs& dialogs, FileDialogs& fileDialogs);
  ~FilesTab() override;

  QWidget& Sheet() const { return *sheet_; }
  FileTreeView& View() const { return *view_; }
  FileTreeModel& Model() const { return *model_; }
  QSortFilterProxyModel& Shown() const { return *shown_; }
  FilePreview& Preview() const { return *preview_; }
  QLineEdit& Filter() const { return *filter_; }
  const PendingFileChanges& Pending() const { return pending_; }
  bool AnyPending() const override { return !pending_.Empty(); }
  // "3 file changes in 1 archive", or empty.
  QString PendingText() const override;

  // The archives open now (paths as the window's list spells them): their trees are
  // read again, now where the tab shows, else once it is shown.
  void ArchivesChanged(const LineList& archives);
  // Reads the trees now where they wait to be read.
  void ShowNow();

  // Saves every archive's waiting steps, one rewrite each; true when all were saved.
  bool SaveAll() override;
  // Asks about waiting steps that would be lost, and saves or drops them as answered.
  bool MayClose() override;
  bool MayDropChangesOf(const std::string& archive) override;
  // The archive is closed or read again: its steps go (said, where any were left).
  void ArchiveLeaving(const std::string& archive) override;

  // A change of files planned elsewhere (the tables' row menu copies a unit's file or
  // deletes it), kept as one step of this tab, undone here: each change is checked
  // against the archive as the tab shows it, waiting steps applied (a new file may not
  // meet one there; a file removed or replaced must still be there, and one that a step
  // gave new content is expected with that content). Why it cannot wait, or empty.
  QString AddPlannedStep(FileChangeStep step);

  // The commands, as their actions run them, on the rows chosen in the tree.
  void ExtractChosen();
  void AddFiles();
  void AddFolder();
  void ReplaceChosen();
  void RenameChosen();
  void NewFolder();
  void DeleteChosen();
  void Undo();
  void Redo();
  // Adds local files and folders into the folder of the row at (as a drop does).
  void AddPaths(const QStringList& paths, const QModelIndex& at);
  // The data of a drag of the chosen rows: the files extracted into a folder of their
  // own, as local file URLs; nullptr where nothing could be extracted.
  QMimeData* DragChosen();
  // The rows chosen, as the tab's nodes (each at most once, in the tree's order).
  std::vector<const FileNode*> Chosen() const;
  // Chooses the row of path in archive (empty path: the archive's row), making it current.
  bool Choose(const std::string& archive, const std::string& path);

  QAction* ExtractAction() const { return extract_; }
  QAction* UndoAction() const { return undo_; }
  QAction* RedoAction() const { return redo_; }

 signals:
  // Steps came, went or were saved.
  void PendingChanged();
  // These archives were rewritten: the window reads them again.
  void ArchivesWritten(const LineList& archives);

 private:
  void BuildActions();
  void ShowChosen();
  void Refresh();
  // Runs rebuild (a reset of the model), keeping the tree's open folders and current row.
  void KeepingPlace(const std::function<void()>& rebuild);
  void Push(FileChangeStep step);
  void ShowActionState();
  // The archive and folder path that an add goes into, for the row at; nothing (and
  // said) where no row tells it.
  std::optional<std::pair<std::string, std::string>> TargetFolder(const QModelIndex& at) const;
  // A path asked for, as the archive's bytes with "\" between levels; nothing when
  // cancelled or (said) not single-byte text.
  std::optional<std::string> AskPath(const QString& caption, const QString& label, const QString& text);
  // Whether the file there in archive may be replaced with the file named with.
  bool AskToReplace(const FileNode& there, const std::string& archive, const QString& with);
  // Plans the add of a local file or folder into folder of tree (what is refused is
  // said in problems).
  void PlanAdd(FileTree& tree, const QString& local, const std::string& folder, FileChangeStep& step,
               QStringList& problems);
  void PlanPut(FileTree& tree, const QString& local, const std::string& path, FileChangeStep& step,
               QStringList& problems);
  bool SaveArchive(const std::string& archive);
  void ShowProblems(const QStringList& problems);
  QWidget* Window() const;

  WindowDialogs& dialogs_;
  FileDialogs& fileDialogs_;
  QWidget* sheet_ = nullptr;
  QLineEdit* filter_ = nullptr;
  FileTreeView* view_ = nullptr;
  FileTreeModel* model_ = nullptr;
  QSortFilterProxyModel* shown_ = nullptr;
  FilePreview* preview_ = nullptr;
  QAction* extract_ = nullptr;
  QAction* addFiles_ = nullptr;
  QAction* addFolder_ = nullptr;
  QAction* replace_ = nullptr;
  QAction* rename_ = nullptr;
  QAction* newFolder_ = nullptr;
  QAction* delete_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  PendingFileChanges pending_;
  LineList archives_;
  bool stale_ = false;                         // the trees wait to be read once the tab shows
  std::unique_ptr<QTemporaryDir> dragFolder_;  // what drags extract, removed with the tab
  int drags_ = 0;
};

}  // namespace marrowick
