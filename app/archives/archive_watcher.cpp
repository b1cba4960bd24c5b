#include "app/archives/archive_watcher.h"

#include <QFileInfo>
#include <QSet>

namespace marrowick {

namespace {

// Long enough for a writer's rename to follow its write, short enough to feel at once.
constexpr int SettleMilliseconds = 150;

}  // namespace

ArchiveWatcher::ArchiveWatcher(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(SettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, [this] {
    Rearm();
    changed_();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Noticed(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Noticed(); });
}

void ArchiveWatcher::Watch(const QStringList& archives) {
  archives_ = archives;
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  Rearm();
}

void ArchiveWatcher::Noticed() { settle_.start(); }

void ArchiveWatcher::Rearm() {
  // A file replaced by a rename is no longer watched: watch the new one, and the folders,
  // whose change tells of a file that came back after it was gone.
  const QStringList files = watcher_.files();
  const QStringList directories = watcher_.directories();
  QSet<QString> folders;
  for (const QString& archive : archives_) {
    const QFileInfo info(archive);
    folders.insert(info.absolutePath());
    if (info.exists() && !files.contains(archive)) watcher_.addPath(archive);
  }
  for (const QString& folder : folders) {
    if (!directories.contains(folder) && QFileInfo(folder).isDir()) watcher_.addPath(folder);
  }
}

}  // namespace marrowick
