// Ordering rows by the value of one column's cells: numbers by what they are worth,
// texts as the textual sort orders them, in either direction.
#pragma once

#include <cstdint>

#include "catalogue/listing/report_view.h"

namespace marrowick {

enum class SortDirection { Ascending, Descending };

// The direction after a click on the header of column clicked, when the view is sorted by
// column sorted in direction: a second click on the column sorted ascending reverses it,
// any other click sorts ascending. (Only the value sort sorts descending at all.)
constexpr SortDirection DirectionAfterClick(std::uint16_t sorted, SortDirection direction, std::uint16_t clicked) {
  return clicked == sorted && direction == SortDirection::Ascending ? SortDirection::Descending
                                                                    : SortDirection::Ascending;
}

// Negative when first's cell in column goes before second's. Ascending, numbers (as
// ReadNumber reads them) come first, by value; then texts, in CompareItems' order;
// then empty cells (blanks only count as empty). Descending reverses numbers and
// texts (texts first, then numbers) but keeps empty cells last, so that rows without
// the key never crowd the top. Cells equal by this order, equal numbers spelled
// differently ("5", "5.0") included, compare as 0, so a stable sort keeps their rows'
// order in both directions.
int CompareItemsByValue(const ReportRow& first, const ReportRow& second, std::uint16_t column, SortDirection direction);

}  // namespace marrowick
