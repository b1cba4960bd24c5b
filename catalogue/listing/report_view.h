// A plain model of a report-style list view: columns with captions and widths, rows
// with a caption, sub-items and a pointer to the table slot they were built from.
// The row builder and the sort work on this model only; the window shows it through
// a Qt item model that listens to its changes, and the command-line tool prints it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/key_registry.h"
#include "store/tables/unpacked.h"

namespace marrowick {

enum class ColumnAlignment { LeftJustify, RightJustify, Center };

struct ReportColumn {
  std::string Caption;
  ColumnAlignment Alignment = ColumnAlignment::LeftJustify;
  int Width = 50;
  // A column of a key beyond the table's own (key_columns.h): its number in the view's
  // Keys(); nothing for a column of the table's own.
  std::optional<KeyNumber> Key;
  // A computed column ("@DPS", catalogue/computed/computed_listings.h), whose cells
  // are worked out from other keys and cannot be changed: how they are worked out, in
  // UTF-8, as a header's tooltip shows it ("damage × burst × projectiles ÷ reloadtime",
  // "@Eff = MaxDamage/BuildCostMetal"); nothing for a column of keys.
  std::optional<std::string> Computed;
};

struct ReportRow {
  std::string Caption;       // column 0
  LineList SubItems;         // column k is SubItems[k - 1]
  UnPacked* Data = nullptr;  // the entry the row was built from; not owned
  // In a sectioned view, the place of the row's section among the sections of its
  // entry (0 for the first, counting sections that gave no row), and the name in the
  // section's header; -1 and empty for a unit row.
  int Section = -1;
  std::string SectionName;
  // A definition without a value in the first column (a unit without UnitNumber, a
  // weapon without ID), which the view lists only when asked to.
  bool Unnumbered = false;
  // The entry of the copy that the game uses instead of this row's definition, from an
  // archive that ranks higher (catalogue/listing/game_copies.h); nullptr while none hides it.
  const UnPacked* HiddenBy = nullptr;
  // The values of the definition's keys that are no column of the table's own, by
  // their numbers in the view's Keys() (key_registry.h).
  KeyValues OtherKeys;

  // The text of column `column`, or an empty string where the row has no such cell.
  const std::string& Text(int column) const {
    if (column == 0) return Caption;
    if (column < 0 || static_cast<std::size_t>(column) > SubItems.size()) return NoText();
    return SubItems[static_cast<std::size_t>(column) - 1];
  }

 private:
  static const std::string& NoText();
};

// Told about every change so that a view on screen can follow it. Each change is
// announced before it is made and confirmed after; a listener overrides what it needs.
class ReportViewListener {
 public:
  virtual ~ReportViewListener() = default;
  virtual void ColumnsAboutToBeAppended(int /*first*/, int /*last*/) {}
  virtual void ColumnsAppended() {}
  virtual void ColumnChanged(int /*column*/) {}
  virtual void ColumnsAboutToBeRemoved(int /*first*/, int /*last*/) {}
  virtual void ColumnsRemoved() {}
  virtual void RowsAboutToBeAppended(int /*first*/, int /*last*/) {}
  virtual void RowsAppended() {}
  virtual void RowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
  virtual void RowsRemoved() {}
  virtual void RowChanged(int /*row*/) {}
  virtual void AboutToSort() {}
  virtual void Sorted() {}
};

// Which keys beyond the table's own get a column as soon as a row holds them (see
// key_columns.h): every key, or the keys named (letter case ignored).
struct KeyColumnChoice {
  bool EveryKey = false;
  LineList Keys;

  bool Chooses(std::string_view key) const;
};

class ReportView {
 public:
  // Width value that fits a column to its header and cells.
  static constexpr int AutoSizeWidth = -2;

  // Returns the width in pixels that fits `column` to its caption and all its cells.
  using FitColumnHook = std::function<int(const ReportView& view, int column)>;
  // Returns the fitted width of every column at once, in column order, as the column
  // hook would give them fitting one column after another: one pass over the rows
  // serves every column.
  using FitColumnsHook = std::function<std::vector<int>(const ReportView& view)>;
  // Orders two rows: negative when `first` goes before `second`.
  using CompareHandler = std::function<int(const ReportRow& first, const ReportRow& second)>;

  ReportView();
  ~ReportView();
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;

  // Columns.
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const ReportColumn& Column(int index) const;
  ReportColumn& AddColumn();
  // Appends column as given, so that a listener hears of it whole.
  ReportColumn& AddColumn(ReportColumn column);
  // Removes the column and each row's cell of it; the columns after it move one place
  // to the left.
  void RemoveColumn(int index);
  void SetColumnCaption(int index, const std::string& caption);
  void SetColumnAlignment(int index, ColumnAlignment alignment);
  void SetColumnComputed(int index, std::optional<std::string> computed);
  // AutoSizeWidth asks the fit hook for the width; without a hook, the fit counts
  // characters (one per byte) of the caption and the cells.
  void SetColumnWidth(int index, int width);
  int ColumnWidth(int index) const { return Column(index).Width; }
  // The fit rule: width AutoSizeWidth, read back, set again.
  void FitColumn(int index);
  // FitColumn for every column, through the hook for all columns where there is one.
  void FitAllColumns();

  // Rows.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  ReportRow& Row(int index);
  const ReportRow& Row(int index) const;
  // Every row in view order, for a pass over all of them without an index check each.
  std::span<const std::unique_ptr<ReportRow>> Rows() const { return rows_; }
  ReportRow& AppendRow();
  // Appends a row taken from another view, with what it points at.
  ReportRow& AppendRow(std::unique_ptr<ReportRow> row);
  void RemoveRow(int index);
  void RemoveRow(const ReportRow& row);
  // Removes every row for which remove is true and gives them to taken, when given, in
  // view order; the other rows keep their order. Returns how many went.
  int RemoveRowsIf(const std::function<bool(const ReportRow&)>& remove,
                   std::vector<std::unique_ptr<ReportRow>>* taken = nullptr);
  // Tells the listener that a row's texts or data changed after it was appended.
  void RowTextsChanged(const ReportRow& row);
  int IndexOf(const ReportRow& row) const;

  // Orders all rows through the compare handler (no handler: nothing happens).
  // Rows that compare as 0 keep their relative order.
  void Sort();

  void SetCompareHandler(CompareHandler handler) { compare_ = std::move(handler); }
  void SetFitColumnHook(FitColumnHook hook) { fitColumn_ = std::move(hook); }
  void SetFitColumnsHook(FitColumnsHook hook) { fitColumns_ = std::move(hook); }
  void SetListener(ReportViewListener* listener) { listener_ = listener; }

  // The keys of the view's definitions beyond the table's own columns, numbered as
  // rows' OtherKeys number them. The rows a filling holds back for the view (its
  // heldBack view) are numbered here too.
  KeyRegistry& Keys() { return keys_; }
  const KeyRegistry& Keys() const { return keys_; }
  // Whether a filling of the view reads every key of a definition into its row's
  // OtherKeys (on at first); off, rows hold only the table's own columns, which costs
  // less where nothing asks for other keys.
  bool ReadsOtherKeys() const { return readsOtherKeys_; }
  void SetReadsOtherKeys(bool on) { readsOtherKeys_ = on; }
  const KeyColumnChoice& ChosenKeyColumns() const { return keyColumnChoice_; }
  void SetChosenKeyColumns(KeyColumnChoice choice) { keyColumnChoice_ = std::move(choice); }

 private:
  std::vector<ReportColumn> columns_;
  std::vector<std::unique_ptr<ReportRow>> rows_;
  CompareHandler compare_;
  FitColumnHook fitColumn_;
  FitColumnsHook fitColumns_;
  ReportViewListener* listener_ = nullptr;
  KeyRegistry keys_;
  bool readsOtherKeys_ = true;
  KeyColumnChoice keyColumnChoice_;
};

// Takes the cell of column `column` out of row, for a column that leaves its view: the
// cells after it move one place to the left. A row without that cell stays as it is.
void EraseCell(ReportRow& row, int column);

// The column of view captioned name: spelled exactly, or else the first caption that
// differs from it only in ASCII letter case; nothing when there is none.
std::optional<int> ColumnCaptioned(const ReportView& view, std::string_view name);

}  // namespace marrowick
