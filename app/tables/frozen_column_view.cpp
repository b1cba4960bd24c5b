#include "app/tables/frozen_column_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>

#include "app/tables/selection_look.h"

namespace marrowick {

namespace {

// The frozen columns' view: the current cell's frame shows there too, while the main
// view (which keeps the focus for both) has it.
class FrozenPart : public QTableView {
 public:
  explicit FrozenPart(QTableView& owner) : QTableView(&owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QTableView::paintEvent(event);
    DrawCurrentCellFrame(*this, owner_.hasFocus());
  }

 private:
  QTableView& owner_;
};

}  // namespace

FrozenColumnView::FrozenColumnView(QWidget* parent) : QTableView(parent), frozen_(new FrozenPart(*this)) {
  KeepSelectionColours(*this);
  KeepSelectionColours(*frozen_);
  // The frozen column takes no focus of its own, not even on Tab: a press on it gives
  // the main view the focus, so that the keys and the selection's colours work as on
  // the main view.
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->viewport()->setFocusPolicy(Qt::NoFocus);
  frozen_->setFrameShape(QFrame::NoFrame);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setTabKeyNavigation(false);
  frozen_->verticalHeader()->hide();
  frozen_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  viewport()->stackUnder(frozen_);
  // Columns slide under the frozen one pixel by pixel rather than in whole columns.
  setHorizontalScrollMode(ScrollPerPixel);

  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (column >= frozenCount_) return;
    // Hidden is a width of 0 here, and no width for the frozen view to copy.
    if (!isColumnHidden(column)) frozen_->setColumnWidth(column, width);
    PlaceFrozenColumn();
  });
  // Dragging the frozen header's edge sets the column's width as dragging the main
  // header's would.
  connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (column < frozenCount_ && !frozen_->isColumnHidden(column)) horizontalHeader()->resizeSection(column, width);
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int row, int, int height) { frozen_->setRowHeight(row, height); });

  // What the frozen column hears, the main view says.
  connect(frozen_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
    setFocus(Qt::MouseFocusReason);
    emit pressed(index);
  });
  connect(frozen_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
  connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
  connect(frozen_, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
  connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, horizontalHeader(), &QHeaderView::sectionClicked);
  connect(frozen_->horizontalHeader(), &QWidget::customContextMenuRequested, horizontalHeader(),
          &QWidget::customContextMenuRequested);
}

void FrozenColumnView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  frozen_->setModel(model);
  frozen_->setSelectionModel(selectionModel());

  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  frozen_->setEditTriggers(editTriggers());
  frozen_->setWordWrap(wordWrap());
  frozen_->setShowGrid(showGrid());
  frozen_->setTextElideMode(textElideMode());
  frozen_->setVerticalScrollMode(verticalScrollMode());
  QHeaderView* rows = frozen_->verticalHeader();
  rows->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
  rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  rows->setSectionResizeMode(verticalHeader()->sectionResizeMode(0));
  QHeaderView* header = frozen_->horizontalHeader();
  header->setSectionsClickable(horizontalHeader()->sectionsClickable());
  header->setHighlightSections(horizontalHeader()->highlightSections());
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
  header->setDefaultAlignment(horizontalHeader()->defaultAlignment());
  header->setSortIndicatorShown(horizontalHeader()->isSortIndicatorShown());

  if (model != nullptr) {
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { HideOtherColumns(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { HideOtherColumns(); });
  }
  HideOtherColumns();
}

void FrozenColumnView::SetFrozenCount(int count) {
  frozenCount_ = std::max(1, count);
  HideOtherColumns();
}

void FrozenColumnView::HideOtherColumns() {
  const int columns = model() != nullptr ? model()->columnCount() : 0;
  for (int column = 0; column < columns; ++column) {
    const bool frozen = column < frozenCount_ && !isColumnHidden(column);
    frozen_->setColumnHidden(column, !frozen);
    if (frozen) frozen_->setColumnWidth(column, columnWidth(column));
  }
  PlaceFrozenColumn();
}

int FrozenColumnView::FrozenWidth() const {
  const int columns = model() != nullptr ? std::min(frozenCount_, model()->columnCount()) : 0;
  int width = 0;
  for (int column = 0; column < columns; ++column) {
    if (!isColumnHidden(column)) width += columnWidth(column);
  }
  return width;
}

void FrozenColumnView::PlaceFrozenColumn() {
  const int left = frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  frozen_->setGeometry(left, frameWidth(), FrozenWidth(), viewport()->height() + horizontalHeader()->height());
}

void FrozenColumnView::ShowSortIndicator(bool shown, int column, Qt::SortOrder order) {
  for (QHeaderView* header : {horizontalHeader(), frozen_->horizontalHeader()}) {
    header->setSortIndicatorShown(shown);
    if (shown) header->setSortIndicator(column, order);
  }
}

void FrozenColumnView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  if (index.column() < frozenCount_) {
    // Up or down only: the frozen columns are always in sight.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
    return;
  }
  QTableView::scrollTo(index, hint);
  // A cell that the base class counts as in sight may lie under the frozen columns.
  const int hidden = FrozenWidth() - columnViewportPosition(index.column());
  if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

void FrozenColumnView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  DrawCurrentCellFrame(*this, hasFocus());
}

void FrozenColumnView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The frame moves: the frozen view draws the frozen columns' part of it.
  frozen_->viewport()->update();
}

void FrozenColumnView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  frozen_->viewport()->update();
}

void FrozenColumnView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  frozen_->viewport()->update();
}

void FrozenColumnView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  PlaceFrozenColumn();
}

void FrozenColumnView::updateGeometries() {
  QTableView::updateGeometries();
  PlaceFrozenColumn();
}

}  // namespace marrowick
