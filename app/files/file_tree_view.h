// The Files tab's tree: files and folders dragged out to a file manager, files and
// folders of a file manager dropped in, and Ctrl+Z and Ctrl+Shift+Z taking back and
// doing again the tab's changes (while it has one to step through; else the keys go on
// to the window's Edit menu), each through a hook of the tab.
#pragma once

#include <functional>
#include <optional>

#include <QStringList>
#include <QTreeView>

class QMimeData;

namespace marrowick {

class FileTreeView : public QTreeView {
 public:
  struct Hooks {
    // The data of a drag of the selected rows (nullptr: nothing to drag).
    std::function<QMimeData*()> dragged;
    // Local files and folders dropped on the row at (an invalid index: below the rows).
    std::function<void(const QStringList& paths, const QModelIndex& at)> dropped;
    // Whether there is a change to undo (redo: to do again), and the step itself.
    std::function<bool(bool redo)> canStep;
    std::function<void(bool redo)> step;
  };

  explicit FileTreeView(QWidget* parent = nullptr);
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Ctrl+Z: false, Ctrl+Shift+Z: true; nothing for another key.
  static std::optional<bool> StepKey(const QKeyEvent& event);

  Hooks hooks_;
};

// The local files and folders of a drop.
QStringList DroppedPaths(const QMimeData& data);

}  // namespace marrowick
