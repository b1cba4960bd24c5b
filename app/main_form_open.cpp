// Opening archives: picked in the open dialog, named on the command line or dropped
// on the window.
#include "app/main_form.h"

#include <array>
#include <utility>

#include <QDir>
#include <QDragEnterEvent>
#include <QAction>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include "app/load_progress.h"
#include "app/message_text.h"
#include "app/report_table_model.h"
#include "app/shown_table.h"
#include "app/window_dialogs.h"

namespace marrowick {

void TMainForm::Open1Click() {
  std::optional<QStringList> picked = dialogs_.PickArchives(*OpenDialog1);
  if (!picked) return;
  RememberOpenFolder(*picked);
  OpenArchives(*picked);
}

void TMainForm::OpenPicked(const QStringList& paths) {
  // The dialog only returns full paths of files that exist; hold given paths to the same.
  QStringList existing;
  QStringList missing;
  for (const QString& path : paths) {
    const QFileInfo file(path);
    if (file.isFile()) {
      existing.append(QDir::cleanPath(file.absoluteFilePath()));
    } else {
      missing.append(QDir::toNativeSeparators(path));
    }
  }
  if (!missing.isEmpty()) {
    dialogs_.ShowMessage(this, tr("These archives cannot be opened, since no such file exists:\n%1")
                                   .arg(missing.join('\n')));
  }
  if (!existing.isEmpty()) OpenArchives(existing);
}

void TMainForm::OpenArchives(const QStringList& paths) {
  // The progress dialog lets queued events run while it paints; archives dropped just
  // before a load could then start a second load inside it. They wait for this one.
  if (opening_) {
    waitingArchives_ += paths;
    return;
  }
  opening_ = true;
  RememberOpened(paths);
  const auto openWaiting = qScopeGuard([this] {
    opening_ = false;
    // Once an archive has opened, its directories are loaded: the Close commands apply.
    if (workspace_.OpenedArchives && !workspace_.OpenedArchives->empty()) {
      Close1->setEnabled(true);
      CloseAll1->setEnabled(true);
    }
    // Whatever did load (all, some or nothing) is checked and counted.
    Guarded([this] { ShowProblems(); });
    ShowCounts();
    if (waitingArchives_.isEmpty()) return;
    QTimer::singleShot(0, this, [this] {
      const QStringList next = std::exchange(waitingArchives_, {});
      Guarded([&] { OpenArchives(next); });
    });
  });

  LineList picked;
  picked.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& path : paths) picked.push_back(PathBytes(path));
  LoadProgress progress(this);
  // Once something is to be loaded, the views stop following each appended row and
  // re-read their models when the pick is listed (also when the listing fails).
  struct BulkChange {
    std::array<ReportTableModel*, 4> Models;
    bool Begun = false;
    void Begin() {
      if (Begun) return;
      Begun = true;
      for (ReportTableModel* model : Models) model->BeginBulkChange();
    }
    ~BulkChange() {
      if (!Begun) return;
      for (ReportTableModel* model : Models) model->EndBulkChange();
    }
  } bulk{{&TableOf(UnitView)->Model(), &TableOf(WeaponView)->Model(), &TableOf(DownloadView)->Model(),
          &TableOf(CorpseView)->Model()}};
  workspace_.OpenArchives(std::move(picked), [&progress, &bulk](const std::string& path) {
    bulk.Begin();
    progress.BeforeLoad(path);
  });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // Load once the drop has returned, so that the program the files came from does
  // not wait for the load.
  QTimer::singleShot(0, this, [this, paths] { Guarded([&] { OpenPicked(paths); }); });
}

}  // namespace marrowick
