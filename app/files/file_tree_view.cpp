/*
 * Turns the drag, drop and key events of a tree view into calls on its owner's hooks, and does no
 * file work itself. A drag out asks one hook for its data, and a drop from outside is reduced to
 * local paths and handed to another with the row under the pointer. The undo and redo keys arrive
 * twice: first as a shortcut override, which claims them, then as a key press, which runs the
 * step.
 */
#include "app/files/file_tree_view.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace marrowick {

QStringList DroppedPaths(const QMimeData& data) {
  QStringList paths;
  for (const QUrl& url : data.urls()) {
    // A web link has no local path and is left out, so a mixed drag yields just its local part.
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
  // Copy is the one action offered, so a target cannot take the files as a move.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// An entering drag is also a move, and is taken alike.
void FileTreeView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void FileTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // The tree's own rows dragged back in are no drop: only a file manager's files are.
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

std::optional<bool> FileTreeView::StepKey(const QKeyEvent& event) {
  const QKeySequence pressed(event.keyCombination());
  if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Z)) return false;
  if (pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) return true;
  return std::nullopt;
}

bool FileTreeView::event(QEvent* event) {
  // Taken before the window's shortcuts see the key, as a text field takes its own.
  if (event->type() == QEvent::ShortcutOverride && hooks_.canStep) {
    const std::optional<bool> redo = StepKey(*static_cast<QKeyEvent*>(event));
    // The optional is tested before its value: undo is a set optional holding false, not an empty
    // one.
    if (redo && hooks_.canStep(*redo)) {
      event->accept();
      return true;
    }
  }
  return QTreeView::event(event);
}

void FileTreeView::keyPressEvent(QKeyEvent* event) {
  const std::optional<bool> redo = StepKey(*event);
  if (redo && hooks_.canStep && hooks_.canStep(*redo) && hooks_.step) {
    hooks_.step(*redo);
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace marrowick
