// Local files dropped on a row of the Files tab's tree, as a file manager drops them:
// the drag enters, moves and drops on the row's middle.
#pragma once

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/files/file_tree_view.h"

namespace marrowick::apptest {

inline void DropOnRow(FileTreeView& view, const QStringList& paths, const QModelIndex& at) {
  view.scrollTo(at);
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  const QPoint point = view.visualRect(at).center();
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
  QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &drop);
  QVERIFY(drop.isAccepted());
  QCoreApplication::processEvents();  // the drop's work runs once it has returned
}

}  // namespace marrowick::apptest
