/*
 * Turns keys from the rows' OtherKeys into view columns and counts how many rows hold them.
 * Requests by name or by the view's choice end in AddKeyColumns, which assigns column numbers,
 * fills the existing rows through KeyCellFiller and then appends the columns. Key numbers come
 * from view.Keys() and serve as indexes into the vectors here.
 */
#include "catalogue/listing/key_columns.h"

#include <algorithm>

namespace marrowick {

std::optional<int> KeyColumnOf(const ReportView& view, KeyNumber key) {
  for (int column = 0; column < view.ColumnCount(); ++column) {
    if (view.Column(column).Key == key) return column;
  }
  return std::nullopt;
}

KeyCellFiller::KeyCellFiller(const ReportView& view, int from) {
  // Column 0 has no sub-item, so it is left out; that also lets lastColumn_ == 0 mean that there
  // is nothing to fill.
  for (int column = std::max(from, 1); column < view.ColumnCount(); ++column) {
    const std::optional<KeyNumber> key = view.Column(column).Key;
    if (!key) continue;
    // The vector grows to the highest key number seen: key 5 on an empty one makes six entries,
    // with -1 for those without a column.
    if (columnOf_.size() <= *key) columnOf_.resize(*key + 1, -1);
    columnOf_[*key] = column;
    lastColumn_ = column;
  }
}

KeyCellFiller::KeyCellFiller(std::span<const KeyNumber> keys, int firstColumn) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (columnOf_.size() <= keys[i]) columnOf_.resize(keys[i] + 1, -1);
    lastColumn_ = firstColumn + static_cast<int>(i);
    columnOf_[keys[i]] = lastColumn_;
  }
}

void KeyCellFiller::Fill(ReportRow& row) const {
  if (lastColumn_ == 0) return;
  // Column k is sub-item k - 1.
  if (row.SubItems.size() < static_cast<std::size_t>(lastColumn_))
    row.SubItems.resize(static_cast<std::size_t>(lastColumn_));
  for (const KeyValues::Item& item : row.OtherKeys.Items()) {
    // The row may hold keys that have no column, including numbers beyond the end of columnOf_.
    if (item.Key >= columnOf_.size() || columnOf_[item.Key] < 0) continue;
    row.SubItems[static_cast<std::size_t>(columnOf_[item.Key]) - 1].assign(row.OtherKeys.ValueOf(item));
  }
}

std::vector<int> AddKeyColumns(ReportView& view, ReportView* heldBack, std::span<const KeyNumber> keys, bool fit) {
  std::vector<int> columns;
  std::vector<KeyNumber> added;
  const int first = view.ColumnCount();
  for (const KeyNumber key : keys) {
    std::optional<int> column = KeyColumnOf(view, key);
    if (!column) {
      // A key repeated in the request shares one new column: with 10 columns and new keys 7, 3, 7,
      // the result is 10, 11, 10. These numbers hold because the columns are appended below in the
      // order of added.
      const auto earlier = std::find(added.begin(), added.end(), key);
      column = first + static_cast<int>(earlier - added.begin());
      if (earlier == added.end()) added.push_back(key);
    }
    columns.push_back(*column);
  }
  if (added.empty()) return columns;
  // The rows get their cells first, so that a view on screen reads them as soon as it
  // hears of the columns.
  const KeyCellFiller cells(added, first);
  for (ReportView* rows : {&view, heldBack}) {
    if (rows == nullptr || (rows == heldBack && heldBack == &view)) continue;
    for (const auto& row : rows->Rows()) cells.Fill(*row);
  }
  for (const KeyNumber key : added) {
    ReportColumn column;
    column.Caption = view.Keys().Name(key);
    // The number lets KeyColumnOf and a later KeyCellFiller recognise the column.
    column.Key = key;
    view.AddColumn(std::move(column));
    if (fit) view.FitColumn(view.ColumnCount() - 1);
  }
  return columns;
}

void AddChosenKeyColumns(ReportView& view, ReportView* heldBack, bool fit) {
  const KeyColumnChoice& choice = view.ChosenKeyColumns();
  if (!choice.EveryKey && choice.Keys.empty()) return;
  std::vector<bool> held(view.Keys().Size(), false);
  // Rows of heldBack do not count here, though they get cells for the columns that are added.
  for (const KeyUse& use : KeysHeld(view)) held[use.Key] = true;
  std::vector<KeyNumber> keys;
  for (const std::string& name : choice.Keys) {
    const std::optional<KeyNumber> key = view.Keys().Find(name);
    if (key && held[*key]) keys.push_back(*key);
  }
  if (choice.EveryKey) {
    // Keys already named may be pushed again, which AddKeyColumns tolerates: naming 6 when rows
    // hold 2 and 6 gives 6, 2, 6 and at most two new columns, 6 first.
    for (KeyNumber key = 0; key < held.size(); ++key) {
      if (held[key]) keys.push_back(key);
    }
  }
  AddKeyColumns(view, heldBack, keys, fit);
}

std::optional<int> ColumnOfKey(ReportView& view, ReportView* heldBack, std::string_view name) {
  // Captions are tried first, so an existing column wins over a key of the same name.
  if (const std::optional<int> column = ColumnCaptioned(view, name)) return column;
  const std::optional<KeyNumber> key = view.Keys().Find(name);
  if (!key) return std::nullopt;
  const KeyNumber keys[] = {*key};
  // Unlike AddChosenKeyColumns, this adds a column even if no row holds the key.
  return AddKeyColumns(view, heldBack, keys).front();
}

namespace {

void CountKeys(const ReportRow& row, std::vector<int>& holders) {
  for (const KeyValues::Item& item : row.OtherKeys.Items()) {
    if (item.Key < holders.size()) ++holders[item.Key];
  }
}

// The index is the key number, so counts 0, 3, 0, 1 give key 1 with 3 holders, then key 3 with 1.
std::vector<KeyUse> HeldKeys(const std::vector<int>& holders) {
  std::vector<KeyUse> held;
  for (KeyNumber key = 0; key < holders.size(); ++key) {
    if (holders[key] > 0) held.push_back({key, holders[key]});
  }
  return held;
}

}  // namespace

std::vector<KeyUse> KeysHeld(const ReportView& view) {
  std::vector<int> holders(view.Keys().Size(), 0);
  for (const auto& row : view.Rows()) CountKeys(*row, holders);
  return HeldKeys(holders);
}

// The numbers must be valid row indexes of view; a row given twice is counted twice.
std::vector<KeyUse> KeysHeld(const ReportView& view, std::span<const int> rows) {
  std::vector<int> holders(view.Keys().Size(), 0);
  for (const int row : rows) CountKeys(view.Row(row), holders);
  return HeldKeys(holders);
}

}  // namespace marrowick
