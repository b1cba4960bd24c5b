#include "app/archives/archive_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include "app/archives/archive_watcher.h"
#include "app/archives/disk_change_bar.h"
#include "app/archives/given_paths.h"
#include "app/archives/load_progress.h"
#include "app/changes/change_commands.h"
#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/edit_page/edit_page.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"
#include "app/tables/table_sheet.h"
#include "app/tables/window_tables.h"

namespace marrowick {

ArchiveCommands::ArchiveCommands(Workspace& workspace, EditPage& page, ChangeCommands& changes, WindowTables& tables,
                                 WindowDialogs& dialogs, QWidget& window, QWidget& barParent, Guard guard)
    : workspace_(workspace),
      page_(page),
      dialogs_(dialogs),
      changes_(changes),
      tables_(tables),
      guard_(std::move(guard)),
      window_(window) {
  bar_ = new DiskChangeBar([this] { guard_([this] { ReloadChanged(); }); }, &barParent);
  bar_->setObjectName("ChangedOnDisk");
  watcher_ = std::make_unique<ArchiveWatcher>([this] { guard_([this] { ShowChangedOnDisk(); }); });
  MakeCommands(*this, window_, guard_,
               {
                   {&Open1, "Open1", tr("&Open..."), Qt::CTRL | Qt::Key_O, [this] { OpenClick(); }},
                   {&Reload1, "Reload1", tr("Reloa&d"), Qt::Key_F5, [this] { ReloadChanged(); }},
                   {&Close1, "Close1", tr("&Close"), Qt::CTRL | Qt::Key_W, [this] { CloseClick(); }},
                   {&CloseAll1, "CloseAll1", tr("C&lose All"), {}, [this] { CloseAllClick(); }},
               });
  ShowCommandState();
  // Close names the archive of the current row, or of the Edit Page.
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    FollowChosenRows(tables_.SheetOf(kind).View());
  }
  FollowChosenRows(tables_.ProblemSheet().View());
  connect(&tables_, &WindowTables::FrontChanged, this, [this] { ShowCloseCommand(); });
  OpenDialog1 = new QFileDialog(&window);
  OpenDialog1->setObjectName("OpenDialog1");
  OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setNameFilter(tr("Veldrane Files (*.hpi *.ufo *.gp*)"));
  page_.SetReload([this](const LineList& archives) { return ReloadAskingChanges(archives); });
  connect(&changes_, &ChangeCommands::ReloadWanted, this, [this](const LineList& archives) {
    for (const std::string& archive : archives) {
      if (!page_.MayDropUnsavedOf(archive)) return;
    }
    ReloadNow(archives);
  });
  connect(&changes_, &ChangeCommands::DiskStateChanged, this, [this] { ShowChangedOnDisk(); });
}

void ArchiveCommands::OpenClick() {
  const std::optional<QStringList> picked = dialogs_.PickArchives(*OpenDialog1);
  if (!picked) return;
  emit OpenConfirmed(*picked);
  Open(PathBytes(*picked));
}

void ArchiveCommands::FollowChosenRows(const QTableView& view) {
  QItemSelectionModel* rows = view.selectionModel();
  connect(rows, &QItemSelectionModel::currentRowChanged, this, [this] { ShowCloseCommand(); });
  connect(rows, &QItemSelectionModel::selectionChanged, this, [this] { ShowCloseCommand(); });
}

void ArchiveCommands::CloseClick() {
  const std::string archive = ArchiveToClose();
  if (!archive.empty()) Close({archive});
}

void ArchiveCommands::CloseAllClick() {
  // A copy: closing takes each archive out of the list of those open.
  if (workspace_.OpenedArchives) Close(LineList(*workspace_.OpenedArchives));
}

std::string ArchiveCommands::CurrentArchive() const {
  if (page_.Shown()) {
    const UnPacked* entry = page_.Session().EditEntry();
    return entry != nullptr ? entry->ParentFile : std::string();
  }
  ShownTable* table = tables_.CurrentTable();
  const ReportRow* row = table != nullptr ? table->CurrentRow() : nullptr;
  if (row == nullptr && table != nullptr) row = table->SelectedRow();
  return row != nullptr && row->Data != nullptr ? row->Data->ParentFile : std::string();
}

bool ArchiveCommands::ReloadAskingChanges(const LineList& archives) {
  for (const std::string& archive : archives) {
    if (!changes_.MayDropChangesOf(archive)) return false;
  }
  ReloadNow(archives);
  return true;
}

std::string ArchiveCommands::ArchiveToClose() const {
  std::string archive = CurrentArchive();
  // Without a row to go by, the only archive open is the one to close.
  if (archive.empty() && workspace_.OpenedArchives && workspace_.OpenedArchives->size() == 1) {
    archive = workspace_.OpenedArchives->front();
  }
  return archive;
}

void ArchiveCommands::ShowCloseCommand() {
  const std::string archive = ArchiveToClose();
  Close1->setEnabled(workspace_.OpenedArchives && !workspace_.OpenedArchives->empty());
  QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(archive))).fileName();
  Close1->setText(archive.empty() ? tr("&Close") : tr("&Close %1").arg(name.replace(u'&', QStringLiteral("&&"))));
}

void ArchiveCommands::ShowCommandState() {
  const bool anyOpen = workspace_.OpenedArchives && !workspace_.OpenedArchives->empty();
  ShowCloseCommand();
  CloseAll1->setEnabled(anyOpen);
  Reload1->setEnabled(AnyChangedOnDisk());
}

ArchiveCommands::~ArchiveCommands() = default;

void ArchiveCommands::OpenPicked(const LineList& paths) {
  // The dialog only returns full paths of files that exist; hold given paths to the same.
  LineList existing;
  QStringList missing;
  for (const std::string& path : paths) {
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
      const std::filesystem::path full = std::filesystem::absolute(path, error);
      existing.push_back(error ? path : full.lexically_normal().string());
    } else {
      missing.append(MessageText(path));
    }
  }
  if (!missing.isEmpty()) {
    dialogs_.ShowMessage(&window_, QCoreApplication::translate(
                                       "TMainForm", "These archives cannot be opened, since no such file exists:\n%1")
                                       .arg(missing.join('\n')));
  }
  if (!existing.empty()) Open(existing);
}

void ArchiveCommands::Open(const LineList& paths) {
  // The progress dialog lets queued events run while it paints; archives dropped just
  // before a load could then start a second load inside it. They wait for this one.
  if (opening_) {
    waitingArchives_.insert(waitingArchives_.end(), paths.begin(), paths.end());
    return;
  }
  opening_ = true;
  const auto openWaiting = qScopeGuard([this, &paths] {
    opening_ = false;
    // Open Recent offers again what is open now, in the order picked.
    LineList opened;
    for (const std::string& path : paths) {
      if (workspace_.OpenedSpellingOf(path)) opened.push_back(path);
    }
    emit ArchivesPicked(opened);
    // Whatever did load (all, some or nothing) is checked, counted and watched.
    AfterChange();
    if (waitingArchives_.empty()) return;
    QTimer::singleShot(0, this, [this] {
      const LineList next = std::exchange(waitingArchives_, {});
      guard_([&] { Open(next); });
    });
  });

  LineList picked;
  picked.reserve(static_cast<std::size_t>(paths.size()));
  // An archive open already is not loaded twice; picked again after another program
  // changed it, it is read again as it now is.
  LineList changed;
  const LineList changedOnDisk = workspace_.ArchivesChangedOnDisk();
  for (const std::string& path : paths) {
    const std::optional<std::string> open = workspace_.OpenedSpellingOf(path);
    if (!open) {
      picked.push_back(path);
    } else if (std::find(changedOnDisk.begin(), changedOnDisk.end(), *open) != changedOnDisk.end() &&
               std::find(changed.begin(), changed.end(), *open) == changed.end()) {
      changed.push_back(*open);
    }
  }
  if (!changed.empty()) Reload(changed);
  if (picked.empty()) return;
  LoadProgress progress(&window_);
  // Once something is to be loaded, the views stop following each appended row and
  // re-read their models when the pick is listed (also when the listing fails).
  const std::vector<ReportTableModel*> models = tables_.ListingModels();
  BulkChangeScope bulk(models);
  // The listing in front is listed first and shows as soon as it is, while the others
  // are listed. Its first paint fits its columns from a sample of its rows; a fit of
  // all its rows follows right after it, before the other listings are listed.
  std::optional<FrontListing> front;
  const std::optional<ListingKind> frontKind = tables_.ListingInFront();
  const auto fitWhole = qScopeGuard([this, frontKind] {
    if (frontKind) tables_.FitAfterFirstPaint(*frontKind);
  });
  if (frontKind) {
    tables_.FitFromSample(*frontKind);
    front = FrontListing{*frontKind, [this, &bulk, &models, frontKind] {
                           bulk.End(models[static_cast<std::size_t>(*frontKind)]);
                           // Let it lay out and paint now; user input waits, since the open
                           // runs to its end first.
                           QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                           tables_.FitAfterFirstPaint(*frontKind);
                         }};
  }
  const std::vector<ArchiveLoad> loads = workspace_.OpenArchives(
      std::move(picked),
      [&progress, &bulk](const std::string& path) {
        bulk.Begin();
        progress.BeforeLoad(path);
      },
      front ? &*front : nullptr);
  // Told once the views show what did load, so the user sees both together.
  for (const ArchiveLoad& load : loads) {
    const std::string problem = Workspace::LoadProblem(load);
    if (!problem.empty()) dialogs_.ShowMessage(&window_, MessageText(problem));
  }
}

bool ArchiveCommands::MayDropUnsavedOf(const LineList& archives) {
  return std::all_of(archives.begin(), archives.end(), [this](const std::string& archive) {
    return page_.MayDropUnsavedOf(archive) && changes_.MayDropChangesOf(archive);
  });
}

void ArchiveCommands::Close(const LineList& archives) {
  if (archives.empty() || !MayDropUnsavedOf(archives)) return;
  CloseNow(archives);
}

void ArchiveCommands::ReloadChanged() { Reload(workspace_.ArchivesChangedOnDisk()); }

void ArchiveCommands::Reload(const LineList& archives) {
  if (archives.empty() || !MayDropUnsavedOf(archives)) return;
  ReloadNow(archives);
}

void ArchiveCommands::CloseNow(const LineList& archives) {
  ShownTable* table = tables_.CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  for (const std::string& archive : archives) changes_.ArchiveLeaving(archive);
  {
    BulkChangeScope bulk(tables_.ListingModels());
    bulk.Begin();
    for (const std::string& archive : archives) {
      const EntryMoves moves = workspace_.CloseArchive(archive).Moves;
      page_.FollowMoves(moves);
      changes_.EntriesMoved(moves);
    }
  }
  if (table != nullptr) table->SelectPlaces(chosen);
  AfterChange();
}

void ArchiveCommands::ReloadNow(const LineList& archives) {
  ShownTable* table = tables_.CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  std::vector<std::string> messages;
  for (const std::string& archive : archives) changes_.ArchiveLeaving(archive);
  {
    BulkChangeScope bulk(tables_.ListingModels());
    bulk.Begin();
    for (const std::string& archive : archives) {
      const ArchiveChange change = workspace_.ReloadArchive(archive);
      if (change.Load.outcome != LoadOutcome::Opened) {
        messages.push_back(change.Load.outcome.sentence + "\nIts definitions stay as they were read before.");
        continue;
      }
      page_.FollowMoves(change.Moves);
      changes_.EntriesMoved(change.Moves);
      if (std::string problem = Workspace::LoadProblem(change.Load); !problem.empty()) {
        messages.push_back(std::move(problem));
      }
    }
  }
  if (table != nullptr) table->SelectPlaces(chosen);
  AfterChange();
  for (const std::string& message : messages) dialogs_.ShowMessage(&window_, MessageText(message));
}

void ArchiveCommands::AfterChange() {
  ShowCommandState();
  emit ArchivesChanged();
  Watch();
  ShowChangedOnDisk();
}

bool ArchiveCommands::AnyChangedOnDisk() const { return !workspace_.ArchivesChangedOnDisk().empty(); }

void ArchiveCommands::ShowChangedOnDisk() {
  QStringList names;
  for (const std::string& archive : workspace_.ArchivesChangedOnDisk()) {
    names.append(QFileInfo(QFile::decodeName(archive.c_str())).fileName());
  }
  bar_->ShowChanged(names);
  ShowCommandState();
  emit BarChanged();
}

void ArchiveCommands::Watch() {
  QStringList archives;
  if (workspace_.OpenedArchives) {
    for (const std::string& archive : *workspace_.OpenedArchives) archives.append(QFile::decodeName(archive.c_str()));
  }
  watcher_->Watch(archives);
}

}  // namespace marrowick
