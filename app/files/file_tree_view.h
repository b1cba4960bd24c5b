// The Files tab's tree: files and folders dragged out to a file manager, and files and
// folders of a file manager dropped in, each through a hook of the tab.
#pragma once

#include <functional>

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
  };

  explicit FileTreeView(QWidget* parent = nullptr);
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Hooks hooks_;
};

// The local files and folders of a drop.
QStringList DroppedPaths(const QMimeData& data);

}  // namespace marrowick
