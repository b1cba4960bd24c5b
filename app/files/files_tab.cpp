/*
 * Shows the files of the open archives as one tree and gathers the user's changes as steps in
 * pending_, which reach an archive only when it is saved. A handler reads the chosen rows, asks
 * the user what it needs, checks the change against a tree made for the purpose, and pushes a
 * step; the view is then refreshed and PendingChanged is emitted. Saving hands an archive's
 * waiting changes over in one call and drops them once they are written. stale_ marks that the
 * model has to be loaded again, which ShowNow does when the tree is next needed.
 */
#include "app/files/files_tab.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/dialogs/save_wait.h"
#include "app/dialogs/window_dialogs.h"
#include "app/files/file_change_plan.h"
#include "app/files/file_dialogs.h"
#include "app/files/file_extraction.h"
#include "app/files/file_preview.h"
#include "app/files/file_tree.h"
#include "app/files/file_tree_model.h"
#include "app/files/file_tree_view.h"
#include "archive/format/entry_name.h"
#include "archive/format/format.h"
#include "archive/format/path.h"
#include "archive/system/atomic_file.h"

namespace marrowick {
namespace {

// Folders before files, then by the column's sort role.
class FileSortModel : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const auto* model = static_cast<const FileTreeModel*>(sourceModel());
    const FileNode* a = model->NodeOf(left);
    const FileNode* b = model->NodeOf(right);
    // For a descending sort the proxy asks with the two rows swapped, so the answer is swapped
    // too. To put folder F before file f it then calls lessThan(f, F), where b is the folder, and
    // b->IsFolder gives the true that keeps F first.
    if (a != nullptr && b != nullptr && a->IsFolder != b->IsFolder) {
      // Folders stay first whichever way the column sorts.
      return sortOrder() == Qt::AscendingOrder ? a->IsFolder : b->IsFolder;
    }
    const QVariant x = left.data(FileTreeModel::SortRole);
    const QVariant y = right.data(FileTreeModel::SortRole);
    if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString) return x.toString() < y.toString();
    // A missing value sorts before a number. Two missing values are equal, so the answer is false
    // both ways round, as a strict ordering requires; true here would make the sort inconsistent.
    if (!x.isValid() || !y.isValid()) return !x.isValid() && y.isValid();
    return x.toULongLong() < y.toULongLong();
  }
};

// The archive's single-byte name of a local file or folder's own name.
std::optional<std::string> LocalName(const QString& local) { return SingleByteName(QFileInfo(local).fileName()); }

}  // namespace

FilesTab::FilesTab(QTabWidget& tabs, WindowDialogs& dialogs, FileDialogs& fileDialogs)
    : QObject(&tabs), dialogs_(dialogs), fileDialogs_(fileDialogs) {
  sheet_ = new QWidget(&tabs);
  sheet_->setObjectName("FilesSheet");
  auto* layout = new QVBoxLayout(sheet_);
  filter_ = new QLineEdit(sheet_);
  filter_->setObjectName("FilesFilter");
  filter_->setPlaceholderText(tr("Filter by name"));
  filter_->setClearButtonEnabled(true);
  auto* bar = new QToolBar(sheet_);
  bar->setObjectName("FilesToolBar");
  layout->addWidget(bar);
  layout->addWidget(filter_);
  auto* split = new QSplitter(Qt::Horizontal, sheet_);
  layout->addWidget(split, 1);
  view_ = new FileTreeView(split);
  view_->setObjectName("FilesView");
  model_ = new FileTreeModel(this);
  shown_ = new FileSortModel(this);
  shown_->setSourceModel(model_);
  // With these two settings a match deep in the tree keeps the folders above it in view, and a
  // folder that matches keeps all that lies below it, whether or not those names match.
  shown_->setRecursiveFilteringEnabled(true);
  shown_->setAutoAcceptChildRows(true);
  shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  shown_->setFilterKeyColumn(FileTreeModel::NameColumn);
  view_->setModel(shown_);
  view_->setSortingEnabled(true);
  view_->sortByColumn(FileTreeModel::NameColumn, Qt::AscendingOrder);
  view_->setUniformRowHeights(true);
  view_->header()->setStretchLastSection(false);
  view_->header()->setSectionResizeMode(FileTreeModel::NameColumn, QHeaderView::Stretch);
  view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  preview_ = new FilePreview(split);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  tabs.addTab(sheet_, tr("Files"));

  BuildActions();
  for (QAction* action : {extract_, addFiles_, addFolder_, replace_, rename_, newFolder_, delete_, undo_, redo_}) {
    bar->addAction(action);
    view_->addAction(action);
  }
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    shown_->setFilterFixedString(text);
    // Matches may lie in closed folders, so the tree is opened while there is text. Clearing the
    // filter does not close it again.
    if (!text.isEmpty()) view_->expandAll();
  });
  // The view makes its selection model in setModel, so these connections have to come after that
  // call. Another setModel later would bring a new selection model and leave both connected to the
  // old one.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowChosen(); });
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowActionState(); });
  // A hidden tab is not loaded when the archives change, so coming to the front is the moment to
  // catch up.
  connect(&tabs, &QTabWidget::currentChanged, this, [this, &tabs] {
    if (tabs.currentWidget() != sheet_) return;
    ShowNow();
    view_->setFocus();  // the keys go to the tree, as to a table on its tab
  });
  // The hooks are given by position, in the order of the struct's fields: dragged, dropped,
  // canStep, step. Reordering the fields would mix them up. The last two take true for redo and
  // false for undo.
  view_->SetHooks({[this] { return DragChosen(); },
                   [this](const QStringList& paths, const QModelIndex& at) {
                     // After the drop has returned, so that the file manager does not wait for the questions.
                     const QPersistentModelIndex place(at);
                     // The index is kept as a persistent one because it has to last until the
                     // timer fires, and a plain QModelIndex is good only until the model next
                     // changes.
                     QTimer::singleShot(0, this, [this, paths, place] { AddPaths(paths, place); });
                   },
                   [this](bool forward) { return forward ? pending_.CanRedo() : pending_.CanUndo(); },
                   [this](bool forward) { forward ? Redo() : Undo(); }});
  ShowActionState();
}

FilesTab::~FilesTab() = default;

void FilesTab::BuildActions() {
  // Each action runs its handler inside a try, since an exception must not leave a slot and pass
  // through Qt's event loop. What a handler throws as std::exception becomes a message, and the
  // window goes on.
  const auto make = [this](const char* name, const QString& text, void (FilesTab::*handler)()) {
    auto* action = new QAction(text, sheet_);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler, action] {
      try {
        (this->*handler)();
      } catch (const std::exception& error) {
        dialogs_.ShowMessage(Window(), MessageText(error.what()));
      }
      (void)action;
    });
    return action;
  };
  extract_ = make("FilesExtract", tr("E&xtract..."), &FilesTab::ExtractChosen);
  addFiles_ = make("FilesAddFiles", tr("&Add files..."), &FilesTab::AddFiles);
  addFolder_ = make("FilesAddFolder", tr("Add &folder..."), &FilesTab::AddFolder);
  replace_ = make("FilesReplace", tr("Re&place..."), &FilesTab::ReplaceChosen);
  rename_ = make("FilesRename", tr("&Rename or move..."), &FilesTab::RenameChosen);
  rename_->setShortcut(QKeySequence(Qt::Key_F2));
  // The shortcut works only while a widget that holds the action has the focus, here the tree. For
  // Delete this matters most: in the filter field the key still erases text instead of planning
  // the removal of files.
  rename_->setShortcutContext(Qt::WidgetShortcut);
  newFolder_ = make("FilesNewFolder", tr("&New folder..."), &FilesTab::NewFolder);
  delete_ = make("FilesDelete", tr("&Delete"), &FilesTab::DeleteChosen);
  delete_->setShortcut(QKeySequence::Delete);
  delete_->setShortcutContext(Qt::WidgetShortcut);
  undo_ = make("FilesUndo", tr("&Undo"), &FilesTab::Undo);
  redo_ = make("FilesRedo", tr("R&edo"), &FilesTab::Redo);
}

QWidget* FilesTab::Window() const { return sheet_->window(); }

// Counts steps, not single files: deleting a folder with ten files is one step and so one file
// change.
QString FilesTab::PendingText() const {
  if (pending_.Empty()) return {};
  return tr("%1 in %2")
      .arg(Counted(pending_.StepCount(), tr("file change"), tr("file changes")),
           Counted(pending_.Archives().size(), tr("archive"), tr("archives")));
}

void FilesTab::ArchivesChanged(const LineList& archives) {
  archives_ = archives;
  // Steps of archives no longer open go with them.
  for (const std::string& archive : pending_.Archives()) {
    if (std::find(archives_.begin(), archives_.end(), archive) == archives_.end()) pending_.Drop(archive);
  }
  stale_ = true;
  // A hidden tab only notes that it is out of date. Switching to it loads the tree, and so do
  // Choose, AddPlannedStep and SaveAll, which go through ShowNow themselves.
  if (sheet_->isVisible()) ShowNow();
}

// Returns at once when nothing has changed, so a caller can put it before any use of the tree. The
// disk is asked only where stale_ does not already call for a load.
void FilesTab::ShowNow() {
  // A save of values or of the Edit Page rewrites an archive too.
  if (!stale_ && !model_->ChangedOnDisk()) return;
  stale_ = false;
  KeepingPlace([this] { model_->Load(archives_, pending_); });
}

// ---- What the tree shows ---------------------------------------------------------------

std::vector<const FileNode*> FilesTab::Chosen() const {
  std::vector<const FileNode*> nodes;
  // selectedRows gives one index for a row however many columns it has, so a node is listed once.
  // The indexes belong to the sorted and filtered model and must be mapped back before the tree
  // model can name their nodes.
  for (const QModelIndex& index : view_->selectionModel()->selectedRows(FileTreeModel::NameColumn)) {
    if (const FileNode* node = model_->NodeOf(shown_->mapToSource(index))) nodes.push_back(node);
  }
  return nodes;
}

// ShowNow comes first, so that an archive opened a moment ago is found. The result is false for a
// path the tree does not have, and also for one that the filter hides, as mapFromSource gives an
// invalid index for both.
bool FilesTab::Choose(const std::string& archive, const std::string& path) {
  ShowNow();
  const QModelIndex index = shown_->mapFromSource(model_->IndexOf(archive, path));
  if (!index.isValid()) return false;
  view_->scrollTo(index);
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
}

// Follows the current row, not the selection: with several rows selected, the preview shows the
// one the user moved to last. A node without a parent is an archive itself, and gets the archive's
// name in place of a count of entries.
void FilesTab::ShowChosen() {
  const FileNode* node = model_->NodeOf(shown_->mapToSource(view_->currentIndex()));
  if (node == nullptr) {
    preview_->ShowNote(tr("Choose a file to see it here."));
    return;
  }
  if (node->IsFolder) {
    preview_->ShowNote(node->Parent == nullptr ? MessageText(model_->ArchiveOf(*node))
                                               : tr("%1 holds %2.")
                                                     .arg(Latin1(PathOf(*node)))
                                                     .arg(Counted(node->Children.size(), tr("entry"), tr("entries"))));
    return;
  }
  const auto content = model_->ContentOf(*node);
  if (!content) {
    preview_->ShowNote(tr("%1 cannot be read: %2").arg(Latin1(PathOf(*node)), MessageText(content.message())));
    return;
  }
  preview_->Show(PathOf(*node), *content);
}

void FilesTab::ShowActionState() {
  const std::vector<const FileNode*> chosen = Chosen();
  const bool anyArchive = !archives_.empty();
  // An archive's own row has no parent. It can be extracted, but not renamed or deleted, so delete
  // needs at least one chosen row that lies inside an archive; archive rows chosen along with it
  // are skipped by DeleteChosen.
  const bool entries =
      std::any_of(chosen.begin(), chosen.end(), [](const FileNode* node) { return node->Parent != nullptr; });
  const bool oneFile = chosen.size() == 1 && !chosen.front()->IsFolder;
  extract_->setEnabled(!chosen.empty());
  addFiles_->setEnabled(anyArchive);
  addFolder_->setEnabled(anyArchive);
  newFolder_->setEnabled(anyArchive);
  replace_->setEnabled(oneFile);
  rename_->setEnabled(chosen.size() == 1 && chosen.front()->Parent != nullptr);
  delete_->setEnabled(entries);
  // A single & in an action's text marks its access key and is not shown. A step called "add a&b"
  // is therefore written "add a&&b", which reads "add a&b" in the menu.
  const auto escaped = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
  undo_->setEnabled(pending_.CanUndo());
  undo_->setText(pending_.CanUndo() ? tr("&Undo %1").arg(escaped(MessageText(pending_.NextUndo()->Text)))
                                    : tr("&Undo"));
  redo_->setEnabled(pending_.CanRedo());
  redo_->setText(pending_.CanRedo() ? tr("R&edo %1").arg(escaped(MessageText(pending_.NextRedo()->Text)))
                                    : tr("R&edo"));
}

// Hands the model the pending steps alone, which is enough after a change made in this tab. A new
// list of archives or a change on disk needs the full load in ShowNow.
void FilesTab::Refresh() {
  KeepingPlace([this] { model_->ShowPending(pending_); });
}

// Runs rebuild and then puts back the open folders and the current row. They are remembered as
// archive and path, because indexes and nodes taken before the rebuild cannot be relied on after
// it; a path that is gone or filtered out is passed over. Of several selected rows only the
// current one is selected again.
void FilesTab::KeepingPlace(const std::function<void()>& rebuild) {
  std::set<std::pair<std::string, std::string>> open;
  std::optional<std::pair<std::string, std::string>> current;
  std::vector<QModelIndex> walk{QModelIndex()};
  while (!walk.empty()) {
    const QModelIndex at = walk.back();
    walk.pop_back();
    for (int row = 0; row < shown_->rowCount(at); ++row) {
      const QModelIndex child = shown_->index(row, 0, at);
      // The walk goes down only through open rows, so a folder left open inside a closed one is
      // not remembered and comes back closed.
      if (!view_->isExpanded(child)) continue;
      if (const FileNode* node = model_->NodeOf(shown_->mapToSource(child))) {
        open.emplace(model_->ArchiveOf(*node), PathOf(*node));
      }
      walk.push_back(child);
    }
  }
  if (const FileNode* node = model_->NodeOf(shown_->mapToSource(view_->currentIndex()))) {
    current.emplace(model_->ArchiveOf(*node), PathOf(*node));
  }
  rebuild();
  for (const auto& [archive, path] : open) {
    const QModelIndex index = shown_->mapFromSource(model_->IndexOf(archive, path));
    if (index.isValid()) view_->expand(index);
  }
  if (current) {
    const QModelIndex index = shown_->mapFromSource(model_->IndexOf(current->first, current->second));
    if (index.isValid()) {
      view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }
  // Called directly and not left to the selection signals: the same row may be current as before
  // while its content or the steps to undo have changed.
  ShowChosen();
  ShowActionState();
}

void FilesTab::Push(FileChangeStep step) {
  // An empty step ends here, so an add in which each file was refused or declined leaves nothing
  // to undo and sends no signal.
  if (step.Changes.empty()) return;
  pending_.Push(std::move(step));
  Refresh();
  emit PendingChanged();
}

// Checks a step that the caller has built, and pushes it whole or not at all. Each change is
// applied to a tree of its own before the next is checked, so a later change can build on an
// earlier one. The first that does not fit returns its reason with nothing pushed; an empty string
// means success. Any change but the Put of a new file has to name a file that is there.
QString FilesTab::AddPlannedStep(FileChangeStep step) {
  ShowNow();
  std::unique_ptr<FileTree> tree = model_->TreeOf(step.Archive, pending_);
  if (!tree) return tr("%1 is not open").arg(MessageText(step.Archive));
  for (PendingFileChange& change : step.Changes) {
    const bool added = change.Kind == archive::FileChangeKind::Put && !change.Replace;
    if (added) {
      const PathCheck check = CheckNewPath(*tree, change.Path, false);
      if (check.Result == PathCheck::Outcome::Refused) return check.Why;
      if (check.There != nullptr)
        return tr("%1 holds %2 already").arg(MessageText(step.Archive), Latin1(PathOf(*check.There)));
    } else {
      const FileNode* there = tree->Find(change.Path);
      if (there == nullptr || there->IsFolder)
        return tr("%1 is no longer in %2 as the Files tab shows it")
            .arg(Latin1(change.Path), MessageText(step.Archive));
      // The content the step before gave it, else the one it has on disk.
      if (there->Content) change.Expected = archive::ContentHashOf(*there->Content);
      if (!change.Expected) change.Expected = HashOf(*model_, *there);
    }
    tree->Apply(change);
  }
  Push(std::move(step));
  return {};
}

// Works on the waiting steps and not on an archive: once saved, an archive's steps are dropped
// from pending_, so they can no longer be taken back here.
void FilesTab::Undo() {
  pending_.Undo();
  Refresh();
  emit PendingChanged();
}

void FilesTab::Redo() {
  pending_.Redo();
  Refresh();
  emit PendingChanged();
}

void FilesTab::ShowProblems(const QStringList& problems) {
  if (!problems.isEmpty()) dialogs_.ShowMessage(Window(), problems.join(u'\n'));
}

// ---- Extract ---------------------------------------------------------------------------

void FilesTab::ExtractChosen() {
  const std::vector<const FileNode*> chosen = Chosen();
  if (chosen.empty()) return;
  const std::optional<QString> folder = fileDialogs_.PickFolder(Window(), tr("Extract into folder"));
  if (!folder) return;
  ShowProblems(ExtractNodes(*model_, chosen, PathBytes(*folder)).Problems);
}

QMimeData* FilesTab::DragChosen() {
  std::vector<const FileNode*> chosen = Chosen();
  // An archive's own row is no file or folder to hand over. If nothing else is chosen, the nullptr
  // tells the view that there is no drag.
  std::erase_if(chosen, [](const FileNode* node) { return node->Parent == nullptr; });
  if (chosen.empty()) return nullptr;
  // The folder is made at the first drag and kept in a member, not in a local, because
  // QTemporaryDir deletes its files when it is destroyed and the drop target may still be copying
  // them after the drag has ended.
  if (!dragFolder_) dragFolder_ = std::make_unique<QTemporaryDir>();
  if (!dragFolder_->isValid()) {
    dialogs_.ShowMessage(Window(), tr("The files cannot be dragged out: %1.").arg(dragFolder_->errorString()));
    return nullptr;
  }
  // Each drag in a folder of its own, so that two drags of one name do not meet.
  const QString folder = dragFolder_->filePath(QString::number(++drags_));
  if (!QDir().mkpath(folder)) return nullptr;
  const FileExtraction extraction = ExtractNodes(*model_, chosen, PathBytes(folder));
  ShowProblems(extraction.Problems);
  // Problems with some files do not stop the drag: whatever was written is still offered, and the
  // drag is given up only if nothing was.
  if (extraction.Written.empty()) return nullptr;
  QList<QUrl> urls;
  for (const std::string& path : extraction.Written) {
    urls.append(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  }
  // The caller becomes the owner. The view passes the data to its QDrag, which deletes it.
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

// ---- Changes ---------------------------------------------------------------------------

std::optional<std::string> FilesTab::AskPath(const QString& caption, const QString& label, const QString& text) {
  const std::optional<QString> answer = fileDialogs_.AskText(Window(), caption, label, text);
  // An empty result means either that the user cancelled or that the name was refused, and in the
  // second case the message has been shown already. Callers need only stop.
  if (!answer) return std::nullopt;
  const std::optional<std::string> typed = SingleByteName(*answer);
  if (!typed) {
    dialogs_.ShowMessage(Window(), tr("The name cannot be used: it holds a character that the archive's "
                                      "single-byte names cannot hold."));
    return std::nullopt;
  }
  return archive::ArchivePathOf(*typed);
}

bool FilesTab::AskToReplace(const FileNode& there, const std::string& archive, const QString& with) {
  return fileDialogs_.AskToReplace(
      Window(), tr("%1 is in %2 already. Replace it with %3?").arg(Latin1(PathOf(there)), MessageText(archive), with));
}

// Gives the archive and folder that an add at this row goes to, or nothing once the user has been
// told to choose a place. An empty path stands for the archive itself.
std::optional<std::pair<std::string, std::string>> FilesTab::TargetFolder(const QModelIndex& at) const {
  const FileNode* node = model_->NodeOf(shown_->mapToSource(at));
  if (node == nullptr) {
    // Below the rows: the only archive, where one is open.
    if (archives_.size() == 1 && model_->Find(archives_.front(), "") != nullptr) {
      return std::pair{archives_.front(), std::string()};
    }
    dialogs_.ShowMessage(Window(), tr("Choose the archive or folder to add to first."));
    return std::nullopt;
  }
  // A file stands for the folder it lies in: with maps\a.txt as the row, the target is maps.
  if (!node->IsFolder) node = node->Parent;
  return std::pair{model_->ArchiveOf(*node), PathOf(*node)};
}

// Plans one local file at path. The change goes into tree as well as into step, so that the next
// file of the same add is checked against a tree that holds this one already. A refusal or a read
// error is added to problems and leaves both as they were.
void FilesTab::PlanPut(FileTree& tree, const QString& local, const std::string& path, FileChangeStep& step,
                       QStringList& problems) {
  const PathCheck check = CheckNewPath(tree, path, false);
  if (check.Result == PathCheck::Outcome::Refused) {
    problems.append(tr("%1 was not added: %2").arg(QDir::toNativeSeparators(local), check.Why));
    return;
  }
  std::optional<archive::ContentHash> expected;
  if (check.Result == PathCheck::Outcome::FileThere) {
    // A declined replacement is the user's choice and no problem to report; the file is left out
    // and the others go on.
    if (!AskToReplace(*check.There, step.Archive, QDir::toNativeSeparators(local))) return;
    expected = HashOf(*model_, *check.There);
  }
  // The file is read now and not at the save, so the step keeps the bytes as they were when it was
  // added, even if the local file is changed or deleted before the save.
  auto content = archive::ReadWholeFile(PathBytes(local), archive::MaxFileSize);
  if (!content) {
    problems.append(tr("%1 was not added: %2").arg(QDir::toNativeSeparators(local), MessageText(content.message())));
    return;
  }
  PendingFileChange change;
  change.Kind = archive::FileChangeKind::Put;
  // A replacement uses the path of the entry that is there, so the archive keeps its own spelling
  // of the name.
  change.Path = check.There != nullptr ? PathOf(*check.There) : path;
  change.Content = std::make_shared<const std::vector<std::byte>>(std::move(*content));
  change.Replace = check.There != nullptr;
  change.Expected = expected;
  // Apply has to come before the push, which moves the change away and leaves nothing in it to
  // apply.
  tree.Apply(change);
  step.Changes.push_back(std::move(change));
}

// Plans a local file, or a local folder with all that it holds, by calling itself for each child.
// What cannot be added goes to problems, and the rest is still planned; a refused folder takes its
// whole content with it.
void FilesTab::PlanAdd(FileTree& tree, const QString& local, const std::string& folder, FileChangeStep& step,
                       QStringList& problems) {
  const std::optional<std::string> name = LocalName(local);
  if (!name) {
    problems.append(tr("%1 was not added: its name holds a character that the archive's single-byte names "
                       "cannot hold.")
                        .arg(QDir::toNativeSeparators(local)));
    return;
  }
  const std::string path = JoinedPath(folder, *name);
  const QFileInfo info(local);
  if (!info.isDir()) {
    PlanPut(tree, local, path, step, problems);
    return;
  }
  const PathCheck check = CheckNewPath(tree, path, true);
  // Into a folder of that name that is there already, as a file manager merges folders.
  if (check.Result == PathCheck::Outcome::Refused && !(tree.Find(path) != nullptr && tree.Find(path)->IsFolder)) {
    problems.append(tr("%1 was not added: %2").arg(QDir::toNativeSeparators(local), check.Why));
    return;
  }
  const FileNode* there = tree.Find(path);
  const std::string target = there != nullptr ? PathOf(*there) : path;
  // The folder is planned before its children, so they find it in tree, and an empty local folder
  // is added too. One that is there already needs no change and just takes the new children.
  if (there == nullptr) {
    PendingFileChange made;
    made.Kind = archive::FileChangeKind::MakeFolder;
    made.Path = target;
    tree.Apply(made);
    step.Changes.push_back(std::move(made));
  }
  QDir dir(local);
  // Without NoDotAndDotDot the list would hold the folder itself and its parent, and the recursion
  // would not end. Hidden and system files are listed as well, so they are added like the others.
  const QFileInfoList children =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& child : children) PlanAdd(tree, child.filePath(), target, step, problems);
}

// A drop and both add commands end here. The whole batch is one step, so one undo takes it all
// back. Problems are shown after the push, when the files that could be added are in the tree.
void FilesTab::AddPaths(const QStringList& paths, const QModelIndex& at) {
  const auto target = TargetFolder(at);
  if (!target) return;
  std::unique_ptr<FileTree> tree = model_->TreeOf(target->first, pending_);
  if (!tree) return;
  FileChangeStep step;
  step.Archive = target->first;
  QStringList problems;
  for (const QString& path : paths) PlanAdd(*tree, path, target->second, step, problems);
  // One path is named, as in "add readme.txt"; three give "add 3 files". A folder counts as one
  // path, whatever it holds.
  step.Text = paths.size() == 1 ? "add " + PathBytes(QFileInfo(paths.front()).fileName())
                                : "add " + std::to_string(paths.size()) + " files";
  Push(std::move(step));
  ShowProblems(problems);
}

void FilesTab::AddFiles() {
  const QModelIndex at = view_->currentIndex();
  // Asked here only so that a missing target is reported before the user has picked files in vain.
  // AddPaths works out the target again from the same index.
  if (!TargetFolder(at)) return;
  const std::optional<QStringList> files = fileDialogs_.PickFiles(Window(), tr("Add files"));
  if (files) AddPaths(*files, at);
}

void FilesTab::AddFolder() {
  const QModelIndex at = view_->currentIndex();
  if (!TargetFolder(at)) return;
  const std::optional<QString> folder = fileDialogs_.PickFolder(Window(), tr("Add folder"));
  if (folder) AddPaths({*folder}, at);
}

void FilesTab::ReplaceChosen() {
  const std::vector<const FileNode*> chosen = Chosen();
  if (chosen.size() != 1 || chosen.front()->IsFolder) return;
  // Archive and path are copied out before the dialog opens, because the chosen nodes belong to
  // the model. After the dialog the file is looked up anew by its path, and the command ends
  // quietly if it is no longer there.
  const std::string archive = model_->ArchiveOf(*chosen.front());
  const std::string path = PathOf(*chosen.front());
  const std::optional<QStringList> files = fileDialogs_.PickFiles(Window(), tr("Replace %1").arg(Latin1(path)));
  if (!files || files->isEmpty()) return;
  std::unique_ptr<FileTree> tree = model_->TreeOf(archive, pending_);
  const FileNode* file = tree ? tree->Find(path) : nullptr;
  if (file == nullptr) return;
  // The picker can return several files, and the first is the one used.
  auto content = archive::ReadWholeFile(PathBytes(files->front()), archive::MaxFileSize);
  if (!content) {
    dialogs_.ShowMessage(Window(), tr("%1 was not replaced: %2").arg(Latin1(path), MessageText(content.message())));
    return;
  }
  PendingFileChange change;
  change.Kind = archive::FileChangeKind::Put;
  change.Path = path;
  change.Content = std::make_shared<const std::vector<std::byte>>(std::move(*content));
  change.Replace = true;
  // Records which content this change is meant to replace, so that a save can tell when the file
  // on disk is another by then.
  change.Expected = HashOf(*model_, *file);
  Push({archive, "replace " + path, {std::move(change)}});
}

void FilesTab::RenameChosen() {
  const std::vector<const FileNode*> chosen = Chosen();
  if (chosen.size() != 1 || chosen.front()->Parent == nullptr) return;
  const std::string archive = model_->ArchiveOf(*chosen.front());
  const std::string from = PathOf(*chosen.front());
  const std::optional<std::string> typed =
      AskPath(tr("Rename or move"), tr("The new path in %1:").arg(MessageText(archive)), Latin1(from));
  if (!typed) return;
  const std::string to = *typed;
  // The comparison is exact, so a new path that differs only in case goes on as a move.
  if (to == from) return;
  std::unique_ptr<FileTree> tree = model_->TreeOf(archive, pending_);
  const FileNode* moving = tree ? tree->Find(from) : nullptr;
  if (moving == nullptr) return;
  // A folder never moves into itself.
  if (moving->IsFolder && archive::LowerCaseName(to).starts_with(archive::LowerCaseName(from) + "\\")) {
    // The prefix tested ends in a backslash and ignores case. From maps, the paths maps\old and
    // MAPS\old are refused, while maps2 is allowed.
    dialogs_.ShowMessage(Window(), tr("%1 cannot move into itself.").arg(Latin1(from)));
    return;
  }
  const PathCheck check = CheckNewPath(*tree, to, moving->IsFolder, moving);
  if (check.Result == PathCheck::Outcome::Refused) {
    dialogs_.ShowMessage(Window(), check.Why);
    return;
  }
  PendingFileChange change;
  change.Kind = archive::FileChangeKind::Move;
  change.Path = from;
  change.To = to;
  // Only a file in the way leads to a question. A yes sets Replace and the hash of the file to be
  // lost; otherwise both stay unset, and the move is planned for a free path.
  if (check.Result == PathCheck::Outcome::FileThere) {
    if (!AskToReplace(*check.There, archive, Latin1(from))) return;
    change.Replace = true;
    change.Expected = HashOf(*model_, *check.There);
  }
  Push({archive, "move " + from + " to " + to, {std::move(change)}});
}

void FilesTab::NewFolder() {
  const auto target = TargetFolder(view_->currentIndex());
  if (!target) return;
  // The field starts with the target folder and a backslash, so the user types on from there. The
  // answer is still a path from the top of the archive and may name another place.
  const std::optional<std::string> typed =
      AskPath(tr("New folder"), tr("The path of the new folder in %1:").arg(MessageText(target->first)),
              target->second.empty() ? QString() : Latin1(target->second + "\\"));
  if (!typed) return;
  const std::string path = *typed;
  std::unique_ptr<FileTree> tree = model_->TreeOf(target->first, pending_);
  if (!tree) return;
  if (const FileNode* there = tree->Find(path); there != nullptr && there->IsFolder) return;  // there already
  const PathCheck check = CheckNewPath(*tree, path, true);
  // Besides a free path there are two ways to end up here: a refusal, which brings its reason in
  // Why, and a file of that name, for which Why may be empty and the text is made here.
  if (check.Result != PathCheck::Outcome::Free) {
    dialogs_.ShowMessage(Window(),
                         check.Why.isEmpty() ? tr("A file %1 is there already.").arg(Latin1(path)) : check.Why);
    return;
  }
  PendingFileChange change;
  change.Kind = archive::FileChangeKind::MakeFolder;
  change.Path = path;
  Push({target->first, "new folder " + path, {std::move(change)}});
}

void FilesTab::DeleteChosen() {
  std::vector<const FileNode*> chosen = Chosen();
  std::erase_if(chosen, [](const FileNode* node) { return node->Parent == nullptr; });
  if (chosen.empty()) return;
  // One step for each archive's chosen rows; a folder's files go one by one, each held
  // to the content shown, then the folder.
  std::vector<FileChangeStep> steps;
  // A row below another chosen row is skipped, since deleting the folder covers it. With maps and
  // maps\a.txt both chosen, the file is planned once, as part of maps; a second Remove would name
  // a file already gone.
  for (const FileNode* node : chosen) {
    bool below = false;
    for (const FileNode* up = node->Parent; up != nullptr; up = up->Parent) {
      below = below || std::find(chosen.begin(), chosen.end(), up) != chosen.end();
    }
    if (below) continue;
    const std::string& archive = model_->ArchiveOf(*node);
    auto step = std::find_if(steps.begin(), steps.end(), [&](const FileChangeStep& s) { return s.Archive == archive; });
    if (step == steps.end()) {
      steps.push_back({archive, "delete " + PathOf(*node), {}});
      // push_back may move the vector's elements, so the iterator is taken again and not reused.
      step = std::prev(steps.end());
    } else {
      step->Text = "delete " + std::to_string(chosen.size()) + " entries";
    }
    for (const FileNode* file : FilesBelow(*node)) {
      PendingFileChange change;
      change.Kind = archive::FileChangeKind::Remove;
      change.Path = PathOf(*file);
      change.Expected = HashOf(*model_, *file);
      step->Changes.push_back(std::move(change));
    }
    // The folder's own Remove comes after those of its files and carries no hash, as a folder has
    // no content to compare.
    if (node->IsFolder) {
      PendingFileChange change;
      change.Kind = archive::FileChangeKind::Remove;
      change.Path = PathOf(*node);
      step->Changes.push_back(std::move(change));
    }
  }
  // The steps go straight to pending_ and not through Push, so that several archives cost one
  // refresh and one signal. Rows from two archives make two steps, and it takes two undos to bring
  // them all back.
  for (FileChangeStep& step : steps) pending_.Push(std::move(step));
  Refresh();
  emit PendingChanged();
}

// ---- Saving ----------------------------------------------------------------------------

bool FilesTab::SaveArchive(const std::string& archive) {
  const std::vector<PendingFileChange> pending = pending_.ChangesOf(archive);
  // Nothing waiting counts as saved, so callers need not ask first.
  if (pending.empty()) return true;
  std::vector<archive::FileChange> changes;
  changes.reserve(pending.size());
  for (const PendingFileChange& change : pending) changes.push_back(change.AsFileChange());
  archive::FileChangeReport report;
  {
    // The inner block ends the wait as soon as the call returns, before a message about a failure
    // can open.
    SaveWait wait(Window(), archive);
    archive::FileChangeOptions options;
    options.lock = wait.Options();
    report = archive::ApplyFileChanges(archive, changes, options);
  }
  // The steps are dropped only once they are written. After a failure they stay in pending_, and
  // the user can save again or undo them.
  if (report.written()) {
    pending_.Drop(archive);
    return true;
  }
  QString why;
  switch (report.outcome.kind) {
    case archive::FileChangeOutcome::Changed: {
      // Only the first conflict is named. front() relies on a Changed outcome bringing at least
      // one.
      const archive::FileChangeConflict& first = report.conflicts.front();
      why = tr("%1 changed on disk since the Files tab showed it, and saving would lose that change")
                .arg(Latin1(first.path));
      break;
    }
    default: why = MessageText(report.outcome.cause.message); break;
  }
  dialogs_.ShowMessage(Window(), tr("The changes to the files of %1 were not saved: %2. Nothing was written; "
                                    "the changes still wait.")
                                     .arg(MessageText(archive), why));
  return false;
}

// A failure does not stop the other archives. If the second of three fails, the first and third
// are written and announced, and the result is false, which makes MayClose hold the window open.
bool FilesTab::SaveAll() {
  bool all = true;
  LineList written;
  for (const std::string& archive : pending_.Archives()) {
    if (SaveArchive(archive)) {
      written.push_back(archive);
    } else {
      all = false;
    }
  }
  // The tree follows what was written, and what a save of values just before wrote.
  stale_ = stale_ || !written.empty();
  ShowNow();
  // Sent after ShowNow, so whoever listens finds the tree already loaded from the files just
  // written.
  if (!written.empty()) emit ArchivesWritten(written);
  ShowActionState();
  emit PendingChanged();
  return all;
}

// False means that the window should stay open: the user cancelled, or chose to save and some
// archive could not be written. After a discard the steps of each archive are dropped and the tree
// is shown without them.
bool FilesTab::MayClose() {
  if (pending_.Empty()) return true;
  const QString question = tr("Save the %1 before closing?").arg(PendingText());
  switch (dialogs_.AskToSave(Window(), question)) {
    case SaveAnswer::Save: return SaveAll();
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Discard: break;
  }
  for (const std::string& archive : pending_.Archives()) pending_.Drop(archive);
  Refresh();
  emit PendingChanged();
  return true;
}

// True lets the caller go on, at once and without a question where the archive has no waiting
// changes. After a cancel or a failed save the steps are kept and the result is false.
bool FilesTab::MayDropChangesOf(const std::string& archive) {
  const LineList archives = pending_.Archives();
  if (std::find(archives.begin(), archives.end(), archive) == archives.end()) return true;
  const QString question = tr("Save the changes to the files of %1?").arg(MessageText(archive));
  switch (dialogs_.AskToSave(Window(), question)) {
    case SaveAnswer::Save: {
      // The archive is closed or read again next, so it is not read again here.
      const bool saved = SaveArchive(archive);
      emit PendingChanged();
      return saved;
    }
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Discard: break;
  }
  ArchiveLeaving(archive);
  return true;
}

void FilesTab::ArchiveLeaving(const std::string& archive) {
  const LineList archives = pending_.Archives();
  if (std::find(archives.begin(), archives.end(), archive) == archives.end()) return;
  // Asked about already where the user closed or reloaded it; here it goes unasked (read
  // again for another reason), so the user learns what went with it.
  pending_.Drop(archive);
  // The tree is only marked here; the next ShowNow loads it.
  stale_ = true;
  emit PendingChanged();
  dialogs_.ShowMessage(Window(), tr("The changes to the files of %1 were given up: the Files tab shows the "
                                    "archive as the disk now holds it.")
                                     .arg(MessageText(archive)));
}

}  // namespace marrowick
