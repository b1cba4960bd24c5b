// How a computed column's cell shows its value: as a decimal number that the filter,
// the value sort and a spreadsheet read back, close enough to the exact value that a
// calculation by hand from the files gives the same digits.
#pragma once

#include <optional>
#include <string>

namespace marrowick {

// Empty for nothing. Otherwise the value rounded to two decimals ("1234.57", "-12.5",
// "100"), or, when it is smaller than 1 in size, to three significant digits ("0.333",
// "0.0125"), so that a ratio such as damage per second per metal keeps the digits that
// tell rows apart; zeros at the end of the decimals are dropped and there is no
// exponent and no sign on a value that rounds to zero.
std::string ComputedCellText(std::optional<double> value);

}  // namespace marrowick
