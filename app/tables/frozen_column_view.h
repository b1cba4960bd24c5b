// A table view whose first columns (one unless told otherwise) stay in sight while the
// others scroll sideways. A second view, a child laid over the left edge, shows only
// those columns; it shares the model and the selection, follows the main view's
// scrolling, row heights and those columns' widths, and hands its clicks, its header's clicks and its header's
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

  // The view laid over the frozen columns.
  QTableView* FrozenColumn() const { return frozen_; }
  // How many columns from the left stay in sight (at least one).
  int FrozenCount() const { return frozenCount_; }
  void SetFrozenCount(int count);
  // Shows the sort mark on column in order on both headers, or hides it.
  void ShowSortIndicator(bool shown, int column, Qt::SortOrder order);

 protected:
  // The current cell gets a frame while the view has the focus (selection_look.h).
  void paintEvent(QPaintEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;

 private:
  // Only the frozen columns show in the frozen view.
  void HideOtherColumns();
  void PlaceFrozenColumn();
  // The width the frozen columns take together.
  int FrozenWidth() const;

  QTableView* frozen_;
  int frozenCount_ = 1;
};

}  // namespace marrowick
