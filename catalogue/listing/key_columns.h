// Columns for the keys of a listing beyond the table's own columns. The table's own
// columns come first, as the window's creation gives them; a key column follows them,
// captioned with the key's name as it was first seen (a nested block's key as
// "DAMAGE.VTOL"), its cells read from each row's OtherKeys. A key column is added when
// something asks for the key (a command's --keys or --sort, the window's More
// columns), or by a filling of the view when the view's KeyColumnChoice chooses a key
// that a row now holds. Once added it stays, and rows built later fill it too.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/listing/key_registry.h"
#include "catalogue/listing/report_view.h"

namespace marrowick {

// The column of view that shows key (a number of view.Keys()), or nothing.
std::optional<int> KeyColumnOf(const ReportView& view, KeyNumber key);

// Adds a column after the others for each of keys (numbers of view.Keys()) that has
// none yet, in order, and gives every row of view and of heldBack (when given) its
// cell; fit fits each new column. Returns the column of each key.
std::vector<int> AddKeyColumns(ReportView& view, ReportView* heldBack, std::span<const KeyNumber> keys,
                               bool fit = true);

// Adds the columns that view's KeyColumnChoice chooses for keys that rows of view
// hold, where there are none yet: the keys named in the order named, then (every key
// chosen) the others in the order first seen.
void AddChosenKeyColumns(ReportView& view, ReportView* heldBack, bool fit = true);

// The column named name: one of the view's columns (ColumnCaptioned), or else a key
// of view.Keys(), for which a column is added (AddKeyColumns); nothing when neither.
std::optional<int> ColumnOfKey(ReportView& view, ReportView* heldBack, std::string_view name);

// A key beyond the table's own and how many definitions hold it.
struct KeyUse {
  KeyNumber Key = 0;
  int Holders = 0;
};

// The keys that rows of view hold (every row, or the rows given), in the order first
// seen, each with how many of those rows hold it.
std::vector<KeyUse> KeysHeld(const ReportView& view);
std::vector<KeyUse> KeysHeld(const ReportView& view, std::span<const int> rows);

// Fills the cells of a view's key columns in rows from their OtherKeys, for rows built
// after the columns were added.
class KeyCellFiller {
 public:
  // The key columns of view, or only those from column `from` on.
  explicit KeyCellFiller(const ReportView& view, int from = 0);
  // Columns for keys, the first of them column firstColumn (at least 1), the others
  // after it in order.
  KeyCellFiller(std::span<const KeyNumber> keys, int firstColumn);
  // Gives row a cell for each of the columns (empty where it lacks the key); its
  // cells of the columns before them must be there.
  void Fill(ReportRow& row) const;
  bool Empty() const { return lastColumn_ == 0; }

 private:
  std::vector<int> columnOf_;  // by key number: the column, or -1
  int lastColumn_ = 0;
};

}  // namespace marrowick
