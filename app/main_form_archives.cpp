// Closing and reloading archives, and noticing when another program changed one on disk.
#include <algorithm>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

#include "app/archive_watcher.h"
#include "app/disk_change_bar.h"
#include "app/main_form.h"
#include "app/message_text.h"
#include "app/report_table_model.h"
#include "app/shown_table.h"
#include "app/window_dialogs.h"
#include "store/open_failure.h"

namespace marrowick {

// Closing and reloading share one path. The user is first asked about unsaved work in the archives
// concerned, then the workspace closes or rereads them inside a bulk change on the four listing
// models, and each change goes to the edit session so that the open entry follows its moves.
// Afterwards the chosen rows, problems, counts, watcher and bar are brought up to date.
std::vector<ReportTableModel*> TMainForm::ListingModels() {
  return {&TableOf(UnitView)->Model(), &TableOf(WeaponView)->Model(), &TableOf(DownloadView)->Model(),
          &TableOf(CorpseView)->Model()};
}

// An empty result, from a page without an entry or a table without a usable row, makes Close1Click
// do nothing.
std::string TMainForm::CurrentArchive() {
  if (MainPanelControl->currentWidget() == EditSheet) {
    const UnPacked* entry = Edit().EditEntry();
    return entry != nullptr ? entry->ParentFile : std::string();
  }
  ShownTable* table = CurrentTable();
  const ReportRow* row = table != nullptr ? table->CurrentRow() : nullptr;
  if (row == nullptr && table != nullptr) row = table->SelectedRow();
  return row != nullptr && row->Data != nullptr ? row->Data->ParentFile : std::string();
}

void TMainForm::Close1Click() {
  const std::string archive = CurrentArchive();
  if (archive.empty()) return;
  if (!MayDropUnsavedOf(archive)) return;
  CloseArchives({archive});
}

void TMainForm::CloseAll1Click() {
  if (!workspace_.OpenedArchives) return;
  // A copy, so that CloseArchives does not walk the workspace's own list while CloseArchive works
  // on the workspace.
  const LineList archives = *workspace_.OpenedArchives;
  for (const std::string& archive : archives) {
    // The questions come before the first close: with A, B and C open, Cancel at B closes none of
    // them, though a save already made for A stands.
    if (!MayDropUnsavedOf(archive)) return;
  }
  CloseArchives(archives);
}

void TMainForm::Reload1Click() { ReloadAsked(workspace_.ArchivesChangedOnDisk()); }

void TMainForm::ReloadAsked(const LineList& archives) {
  for (const std::string& archive : archives) {
    if (!MayDropUnsavedOf(archive)) return;
  }
  ReloadArchives(archives);
}

void TMainForm::CloseArchives(const LineList& archives) {
  // The page goes with its archive.
  const UnPacked* shown = Edit().EditEntry();
  if (shown != nullptr && MainPanelControl->currentWidget() == EditSheet &&
      std::find(archives.begin(), archives.end(), shown->ParentFile) != archives.end()) {
    // LeaveEditPage looks up the edited entry's row, so it runs while that entry still exists and
    // ahead of Forget.
    LeaveEditPage();
    Edit().Forget();
  }
  // Read once the page is left, because CurrentTable gives nullptr while the page is in front.
  ShownTable* table = CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  {
    BulkChangeScope bulk(ListingModels());
    bulk.Begin();
    for (const std::string& archive : archives) FollowArchiveChange(workspace_.CloseArchive(archive));
  }
  if (table != nullptr) table->SelectPlaces(chosen);
  // Guarded, so that an error while checking the mod is shown and the counts, watcher and bar are
  // still updated.
  Guarded([this] { ShowProblems(); });
  ShowCounts();
  WatchArchives();
  ShowChangedOnDisk();
}

// Asks nothing about unsaved work, so callers settle that first, as ReloadAsked does. One archive
// failing to open does not stop the others.
void TMainForm::ReloadArchives(const LineList& archives) {
  ShownTable* table = CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  // Collected here and shown last, so that no message box opens during the bulk change.
  std::vector<std::string> messages;
  {
    BulkChangeScope bulk(ListingModels());
    bulk.Begin();
    for (const std::string& archive : archives) {
      const ArchiveChange change = workspace_.ReloadArchive(archive);
      if (!change.Load.Opened) {
        messages.push_back(OpenFailureText(archive, change.Load.OpenFailure) +
                           "\nIts definitions stay as they were read before.");
        continue;
      }
      FollowArchiveChange(change);
      if (std::string problem = Workspace::LoadProblem(change.Load); !problem.empty()) {
        messages.push_back(std::move(problem));
      }
    }
  }
  if (table != nullptr) table->SelectPlaces(chosen);
  Guarded([this] { ShowProblems(); });
  ShowCounts();
  WatchArchives();
  ShowChangedOnDisk();
  for (const std::string& message : messages) dialogs_.ShowMessage(this, MessageText(message));
}

void TMainForm::FollowArchiveChange(const ArchiveChange& change) {
  Edit().FollowMoves(change.Moves);
  // An open page whose entry went is closed.
  if (Edit().EditEntry() == nullptr && MainPanelControl->currentWidget() == EditSheet) LeaveEditPage();
  ShowTitle();
  ShowEditLabel();
}

void TMainForm::ShowChangedOnDisk() {
  QStringList names;
  for (const std::string& archive : workspace_.ArchivesChangedOnDisk()) {
    names.append(QFileInfo(QFile::decodeName(archive.c_str())).fileName());
  }
  ChangedOnDisk->ShowChanged(names);
  Reload1->setEnabled(!names.isEmpty());
  // The bar may have appeared or gone, which changes the room left for the tabs.
  FitPageControl();
}

void TMainForm::WatchArchives() {
  QStringList archives;
  if (workspace_.OpenedArchives) {
    for (const std::string& archive : *workspace_.OpenedArchives) archives.append(QFile::decodeName(archive.c_str()));
  }
  watcher_->Watch(archives);
  const bool anyOpen = !archives.isEmpty();
  Close1->setEnabled(anyOpen);
  CloseAll1->setEnabled(anyOpen);
}

}  // namespace marrowick
