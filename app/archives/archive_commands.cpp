#include "app/archives/archive_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include "app/archives/archive_watcher.h"
#include "app/archives/disk_change_bar.h"
#include "app/archives/load_progress.h"
#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/edit_page/edit_page.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"

namespace marrowick {

ArchiveCommands::ArchiveCommands(Workspace& workspace, EditPage& page, WindowDialogs& dialogs,
                                 ArchiveCommandsHost& host, QWidget& window, QWidget& barParent)
    : workspace_(workspace), page_(page), dialogs_(dialogs), host_(host), window_(window) {
  bar_ = new DiskChangeBar([this] { host_.RunGuarded([this] { ReloadChanged(); }); }, &barParent);
  bar_->setObjectName("ChangedOnDisk");
  watcher_ = std::make_unique<ArchiveWatcher>([this] { host_.RunGuarded([this] { ShowChangedOnDisk(); }); });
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
    host_.ArchivesPicked(opened);
    // Whatever did load (all, some or nothing) is checked, counted and watched.
    AfterChange();
    if (waitingArchives_.empty()) return;
    QTimer::singleShot(0, this, [this] {
      const LineList next = std::exchange(waitingArchives_, {});
      host_.RunGuarded([&] { Open(next); });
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
  const std::vector<ReportTableModel*> models = host_.ListingModels();
  BulkChangeScope bulk(models);
  // The listing in front is listed first and shows as soon as it is, while the others
  // are listed.
  std::optional<FrontListing> front;
  if (const std::optional<ListingKind> kind = host_.ListingInFront()) {
    front = FrontListing{*kind, [&bulk, &models, kind] {
                           bulk.End(models[static_cast<std::size_t>(*kind)]);
                           // Let it lay out and paint now; user input waits, since the open
                           // runs to its end first.
                           QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    return page_.MayDropUnsavedOf(archive) && host_.MayDropChangesOf(archive);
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
  ShownTable* table = host_.CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  for (const std::string& archive : archives) host_.ArchiveLeaving(archive);
  {
    BulkChangeScope bulk(host_.ListingModels());
    bulk.Begin();
    for (const std::string& archive : archives) {
      const EntryMoves moves = workspace_.CloseArchive(archive).Moves;
      page_.FollowMoves(moves);
      host_.EntriesMoved(moves);
    }
  }
  if (table != nullptr) table->SelectPlaces(chosen);
  AfterChange();
}

void ArchiveCommands::ReloadNow(const LineList& archives) {
  ShownTable* table = host_.CurrentTable();
  const std::vector<RowPlace> chosen = table != nullptr ? table->SelectedPlaces() : std::vector<RowPlace>();
  std::vector<std::string> messages;
  for (const std::string& archive : archives) host_.ArchiveLeaving(archive);
  {
    BulkChangeScope bulk(host_.ListingModels());
    bulk.Begin();
    for (const std::string& archive : archives) {
      const ArchiveChange change = workspace_.ReloadArchive(archive);
      if (change.Load.outcome != LoadOutcome::Opened) {
        messages.push_back(change.Load.outcome.sentence + "\nIts definitions stay as they were read before.");
        continue;
      }
      page_.FollowMoves(change.Moves);
      host_.EntriesMoved(change.Moves);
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
  host_.ArchivesChanged();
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
  host_.BarChanged();
}

void ArchiveCommands::Watch() {
  QStringList archives;
  if (workspace_.OpenedArchives) {
    for (const std::string& archive : *workspace_.OpenedArchives) archives.append(QFile::decodeName(archive.c_str()));
  }
  watcher_->Watch(archives);
}

}  // namespace marrowick
