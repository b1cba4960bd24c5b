// A table view whose first column stays in sight while the others scroll sideways.
// A second view, a child laid over the left edge, shows only that column; it shares
// the model and the selection, follows the main view's scrolling, row heights and the
// first column's width, and hands its clicks, its header's clicks and its header's
// context menu requests on to the main view, so that everything that listens to the
// main view hears them whichever of the two was clicked.
#pragma once

#include <QTableView>

namespace marrowick {

class FrozenColumnView : public QTableView {
 public:
  explicit FrozenColumnView(QWidget* parent = nullptr);

  // Takes the view's look (selection, grid, row heights, header) over to the frozen
  // column as well: set it before the model.
  void setModel(QAbstractItemModel* model) override;
  // Brings index into sight: a cell of the first column by scrolling up or down only,
  // any other cell also clear of the frozen column (as moving left with the keys needs).
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // The view laid over the first column.
  QTableView* FrozenColumn() const { return frozen_; }
  // Shows the sort mark on column in order on both headers, or hides it.
  void ShowSortIndicator(bool shown, int column, Qt::SortOrder order);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;

 private:
  // Only the first column shows in the frozen view.
  void HideOtherColumns();
  void PlaceFrozenColumn();

  QTableView* frozen_;
};

}  // namespace marrowick
