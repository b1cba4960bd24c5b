// The cells of a list view's rows as computed columns ask for them: by the place of a
// key in the columns' list of keys, each key's column found once for the view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/computed/computed_columns.h"
#include "catalogue/listing/report_view.h"

namespace marrowick {

class ViewRowCells final : public DefinitionCells {
 public:
  // Each key's column of view (ColumnCaptioned: its spelling, else letter case
  // ignored); a key that is no column is read from the row's other keys (view.Keys(),
  // as they are when the cells are made), and a key that neither knows gives empty
  // cells. DAMAGE.default, a weapon's
  // damage, is the column "default" of a view that has none of the longer name: the
  // weapons table lists the [DAMAGE] block's default under that key.
  ViewRowCells(const ReportView& view, const std::vector<std::string>& keys);

  // The row whose cells are given from now on; it must be one of the view's.
  void SetRow(const ReportRow& row) { row_ = &row; }

  std::string_view Cell(std::size_t key) const override;

 private:
  std::vector<int> columns_;                         // -1 for a key that is no column of the view
  std::vector<std::optional<KeyNumber>> otherKeys_;  // of a key that is no column
  const ReportRow* row_ = nullptr;
};

}  // namespace marrowick
