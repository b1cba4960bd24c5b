/*
 * Looks each key up once for the view, as a column or else as an other key's number, so that a
 * row's cell is found by place alone.
 */
#include "catalogue/computed/view_row_cells.h"

#include "archive/format/path.h"

namespace marrowick {

ViewRowCells::ViewRowCells(const ReportView& view, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    std::optional<int> column = ColumnCaptioned(view, key);
    if (!column && archive::NamesEqual(key, "DAMAGE.default")) column = ColumnCaptioned(view, "default");
    // Both lists grow by one entry for each key, so a key's place serves in either.
    columns_.push_back(column.value_or(-1));
    otherKeys_.push_back(column ? std::nullopt : view.Keys().Find(key));
  }
}

std::string_view ViewRowCells::Cell(std::size_t key) const {
  if (row_ == nullptr || key >= columns_.size()) return {};
  if (columns_[key] >= 0) return row_->Text(columns_[key]);
  return otherKeys_[key] ? row_->OtherKeys.Find(*otherKeys_[key]).value_or(std::string_view()) : std::string_view();
}

}  // namespace marrowick
