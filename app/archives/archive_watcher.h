// Keeps an eye on the files of the opened archives, so that the window can tell when
// another program has written one. A save replaces an archive's file by a new one, so
// the watch is set again on the new file, and the archive's folder is watched too.
#pragma once

#include <functional>

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace marrowick {

class ArchiveWatcher : public QObject {
 public:
  // changed runs, once things have settled for a moment, after any of the watched files
  // (or their folders) changed.
  explicit ArchiveWatcher(std::function<void()> changed, QObject* parent = nullptr);

  // Watches these archives (and no others).
  void Watch(const QStringList& archives);

 private:
  void Noticed();
  void Rearm();

  std::function<void()> changed_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QStringList archives_;
};

}  // namespace marrowick
