#include "catalogue/computed/view_row_cells.h"

#include "archive/path.h"

namespace marrowick {

ViewRowCells::ViewRowCells(const ReportView& view, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    std::optional<int> column = ColumnCaptioned(view, key);
    if (!column && archive::NamesEqual(key, "DAMAGE.default")) column = ColumnCaptioned(view, "default");
    columns_.push_back(column.value_or(-1));
  }
}

std::string_view ViewRowCells::Cell(std::size_t key) const {
  const int column = key < columns_.size() ? columns_[key] : -1;
  return column < 0 || row_ == nullptr ? std::string_view() : std::string_view(row_->Text(column));
}

}  // namespace marrowick
