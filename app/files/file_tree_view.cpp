#include "app/files/file_tree_view.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace marrowick {

QStringList DroppedPaths(const QMimeData& data) {
  QStringList paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

FileTreeView::FileTreeView(QWidget* parent) : QTreeView(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileTreeView::startDrag(Qt::DropActions) {
  if (!hooks_.dragged) return;
  QMimeData* dragged = hooks_.dragged();
  if (dragged == nullptr) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(dragged);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void FileTreeView::dragEnterEvent(QDragEnterEvent* event) {
  // The tree's own rows dragged back in are no drop: only a file manager's files are.
  if (event->source() == this || DroppedPaths(*event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void FileTreeView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this || DroppedPaths(*event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void FileTreeView::dropEvent(QDropEvent* event) {
  const QStringList paths = DroppedPaths(*event->mimeData());
  if (event->source() == this || paths.isEmpty() || !hooks_.dropped) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  hooks_.dropped(paths, indexAt(event->position().toPoint()));
}

}  // namespace marrowick
