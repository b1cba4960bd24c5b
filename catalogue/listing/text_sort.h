// Ordering rows by the text of one column.
#pragma once

#include <cstdint>

#include "catalogue/listing/report_view.h"

namespace marrowick {

// Negative when first's text in column orders before second's, 0 when the texts are
// equal but for the case of ASCII letters, positive otherwise: byte-wise, with only
// a-z folded to A-Z. Allocates nothing.
int CompareItems(const ReportRow& first, const ReportRow& second, std::uint16_t column);

// The position of the first column of view whose caption equals column's caption exactly.
std::uint16_t ColumnIndexOf(const ReportView& view, const ReportColumn& column);

}  // namespace marrowick
