/*
 * Keeps columns, rows and one optional listener in step. Adding or removing a column or row is
 * announced, made and then confirmed, while a change within one is reported once, after it is
 * made. A row holds column 0 as its caption and the others as sub-items, so removing a column also
 * edits each row. Rows are owned through pointers, so a row keeps its address through appends and
 * sorting, and IndexOf finds it by that address. Widths come from the fit hooks or a byte count,
 * and the order from the compare handler.
 */
#include "catalogue/listing/report_view.h"

#include <algorithm>

#include "archive/format/path.h"
#include "store/tables/errors.h"

namespace marrowick {

// One shared string that outlives every row, so Text can return a reference even for a missing
// cell.
const std::string& ReportRow::NoText() {
  static const std::string empty;
  return empty;
}

void EraseCell(ReportRow& row, int column) {
  if (column == 0) {
    // The caption is column 0: the first sub-item takes its place.
    row.Caption = row.SubItems.empty() ? std::string() : std::move(row.SubItems.front());
    if (!row.SubItems.empty()) row.SubItems.erase(row.SubItems.begin());
    return;
  }
  // Column k is sub-item k - 1: with three sub-items, column 3 erases the last one, while column 4
  // or a negative column changes nothing.
  if (column > 0 && static_cast<std::size_t>(column) <= row.SubItems.size()) {
    row.SubItems.erase(row.SubItems.begin() + (column - 1));
  }
}

bool KeyColumnChoice::Chooses(std::string_view key) const {
  return EveryKey || std::any_of(Keys.begin(), Keys.end(),
                                 [key](const std::string& chosen) { return archive::NamesEqual(chosen, key); });
}

ReportView::ReportView() = default;
ReportView::~ReportView() = default;

const ReportColumn& ReportView::Column(int index) const {
  if (index < 0 || index >= ColumnCount()) throw RangeError();
  return columns_[static_cast<std::size_t>(index)];
}

ReportColumn& ReportView::AddColumn() { return AddColumn(ReportColumn()); }

ReportColumn& ReportView::AddColumn(ReportColumn column) {
  // The count before the append is the index the new column will have.
  const int index = ColumnCount();
  if (listener_ != nullptr) listener_->ColumnsAboutToBeAppended(index, index);
  columns_.push_back(std::move(column));
  if (listener_ != nullptr) listener_->ColumnsAppended();
  // The reference holds only until columns_ next changes, since a growing vector moves its
  // columns.
  return columns_.back();
}

void ReportView::RemoveColumn(int index) {
  // Called only for its range check, which throws before the listener hears anything or a cell is
  // lost.
  Column(index);
  if (listener_ != nullptr) listener_->ColumnsAboutToBeRemoved(index, index);
  columns_.erase(columns_.begin() + index);
  // The cells go before the removal is confirmed, so a listener reading rows in ColumnsRemoved
  // finds them matching the columns.
  for (const auto& row : rows_) EraseCell(*row, index);
  if (listener_ != nullptr) listener_->ColumnsRemoved();
}

void ReportView::SetColumnCaption(int index, const std::string& caption) {
  Column(index);
  columns_[static_cast<std::size_t>(index)].Caption = caption;
  if (listener_ != nullptr) listener_->ColumnChanged(index);
}

void ReportView::SetColumnAlignment(int index, ColumnAlignment alignment) {
  Column(index);
  columns_[static_cast<std::size_t>(index)].Alignment = alignment;
  if (listener_ != nullptr) listener_->ColumnChanged(index);
}

void ReportView::SetColumnComputed(int index, std::optional<std::string> computed) {
  Column(index);
  columns_[static_cast<std::size_t>(index)].Computed = std::move(computed);
  if (listener_ != nullptr) listener_->ColumnChanged(index);
}

void ReportView::SetColumnWidth(int index, int width) {
  Column(index);
  // AutoSizeWidth is a request, not a width to keep: it is replaced here before the column stores
  // it. Without a hook, a caption of 4 bytes over cells of 6 and 3 bytes gives 6.
  if (width == AutoSizeWidth) {
    if (fitColumn_) {
      width = fitColumn_(*this, index);
    } else {
      std::size_t widest = columns_[static_cast<std::size_t>(index)].Caption.size();
      for (const auto& row : rows_) widest = std::max(widest, row->Text(index).size());
      width = static_cast<int>(widest);
    }
  }
  columns_[static_cast<std::size_t>(index)].Width = width;
  if (listener_ != nullptr) listener_->ColumnChanged(index);
}

void ReportView::FitColumn(int index) {
  SetColumnWidth(index, AutoSizeWidth);
  // The second call stores the width just fitted, so the listener hears ColumnChanged twice for
  // one fit.
  SetColumnWidth(index, ColumnWidth(index));
}

void ReportView::FitAllColumns() {
  if (!fitColumns_) {
    for (int column = 0; column < ColumnCount(); ++column) FitColumn(column);
    return;
  }
  const std::vector<int> widths = fitColumns_(*this);
  // A hook that returns too few or too many widths is refused before the first column changes.
  if (widths.size() != columns_.size()) throw RangeError();
  for (int column = 0; column < ColumnCount(); ++column) {
    // As FitColumn: the fitted width, then the same width set again.
    SetColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    SetColumnWidth(column, ColumnWidth(column));
  }
}

ReportRow& ReportView::Row(int index) {
  if (index < 0 || index >= RowCount()) throw RangeError();
  return *rows_[static_cast<std::size_t>(index)];
}

const ReportRow& ReportView::Row(int index) const {
  if (index < 0 || index >= RowCount()) throw RangeError();
  return *rows_[static_cast<std::size_t>(index)];
}

ReportRow& ReportView::AppendRow() {
  const int index = RowCount();
  // The row is made before the announcement, so a failure to make it leaves the listener with
  // nothing announced.
  auto row = std::make_unique<ReportRow>();
  if (listener_ != nullptr) listener_->RowsAboutToBeAppended(index, index);
  rows_.push_back(std::move(row));
  if (listener_ != nullptr) listener_->RowsAppended();
  // Unlike a column's, this reference survives later appends: rows_ may move its pointers, but the
  // row itself stays put until it is removed.
  return *rows_.back();
}

// The row must not be null, since lookups, sorting and column removal dereference each pointer
// without a check.
ReportRow& ReportView::AppendRow(std::unique_ptr<ReportRow> row) {
  const int index = RowCount();
  if (listener_ != nullptr) listener_->RowsAboutToBeAppended(index, index);
  rows_.push_back(std::move(row));
  if (listener_ != nullptr) listener_->RowsAppended();
  return *rows_.back();
}

int ReportView::RemoveRowsIf(const std::function<bool(const ReportRow&)>& remove,
                             std::vector<std::unique_ptr<ReportRow>>* taken) {
  // From the end, one run of neighbouring rows at a time, so that the rows before a
  // run keep their indexes while it goes and a listener hears of each run once.
  std::vector<std::unique_ptr<ReportRow>> gone;
  // end is one past the last row not yet decided on. Removing rows 1, 2 and 4 of six takes the run
  // 4 to 4 first, then 1 to 2. The row just before a run is asked about twice, once to end the run
  // and again by the outer loop, so remove must answer the same both times.
  int end = RowCount();
  while (end > 0) {
    if (!remove(*rows_[static_cast<std::size_t>(end - 1)])) {
      --end;
      continue;
    }
    int first = end - 1;
    while (first > 0 && remove(*rows_[static_cast<std::size_t>(first - 1)])) --first;
    if (listener_ != nullptr) listener_->RowsAboutToBeRemoved(first, end - 1);
    const auto from = rows_.begin() + first;
    const auto to = rows_.begin() + end;
    // Each run is moved out back to front, so gone holds all rows in reverse view order: 4, 2, 1
    // in the example above.
    for (auto row = to; row != from;) gone.push_back(std::move(*--row));
    rows_.erase(from, to);
    if (listener_ != nullptr) listener_->RowsRemoved();
    end = first;
  }
  const int count = static_cast<int>(gone.size());
  if (taken != nullptr) {
    // Reading gone backwards restores view order, 1, 2, 4, after whatever taken already held.
    // Without taken, the rows are destroyed when this method returns, after the last RowsRemoved.
    for (auto row = gone.rbegin(); row != gone.rend(); ++row) taken->push_back(std::move(*row));
  }
  return count;
}

void ReportView::RemoveRow(int index) {
  Row(index);
  if (listener_ != nullptr) listener_->RowsAboutToBeRemoved(index, index);
  // This destroys the row, so references to it end here, including the one given to the overload
  // that takes a row.
  rows_.erase(rows_.begin() + index);
  if (listener_ != nullptr) listener_->RowsRemoved();
}

void ReportView::RemoveRow(const ReportRow& row) {
  const int index = IndexOf(row);
  // A row that is not in this view gives -1 and is left alone.
  if (index >= 0) RemoveRow(index);
}

void ReportView::RowTextsChanged(const ReportRow& row) {
  const int index = IndexOf(row);
  if (index >= 0 && listener_ != nullptr) listener_->RowChanged(index);
}

int ReportView::IndexOf(const ReportRow& row) const {
  // Rows are usually looked up right after they were appended, so search from the end.
  for (int i = RowCount() - 1; i >= 0; --i) {
    // Compares addresses, not contents, so two rows with equal texts are still told apart.
    if (rows_[static_cast<std::size_t>(i)].get() == &row) return i;
  }
  return -1;
}

void ReportView::Sort() {
  if (!compare_) return;
  // Sort plain pointers first: a comparison that throws then leaves every row where
  // it was, and the rows are re-owned in the new order only once the sort succeeded.
  std::vector<ReportRow*> order;
  order.reserve(rows_.size());
  for (const auto& row : rows_) order.push_back(row.get());
  std::stable_sort(order.begin(), order.end(),
                   [this](const ReportRow* a, const ReportRow* b) { return compare_(*a, *b) < 0; });
  // Announced only after the comparisons are done, so one that throws leaves no announcement
  // without its Sorted.
  if (listener_ != nullptr) listener_->AboutToSort();
  std::vector<std::unique_ptr<ReportRow>> sorted;
  // Room is made before any row is released: between the two loops below only plain pointers hold
  // the rows, and growing the vector then could fail and lose them.
  sorted.reserve(order.size());
  for (auto& row : rows_) static_cast<void>(row.release());
  for (ReportRow* row : order) sorted.emplace_back(row);
  // The emptied pointers pass to sorted and end with it.
  rows_.swap(sorted);
  if (listener_ != nullptr) listener_->Sorted();
}

std::optional<int> ColumnCaptioned(const ReportView& view, std::string_view name) {
  std::optional<int> caseless;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    const std::string& caption = view.Column(column).Caption;
    // An exact match wins even after a caseless one: with captions "name" and "Name", looking for
    // "Name" gives 1, while "NAME" gives 0, the first caseless match.
    if (caption == name) return column;
    if (!caseless && archive::NamesEqual(caption, name)) caseless = column;
  }
  return caseless;
}

}  // namespace marrowick
