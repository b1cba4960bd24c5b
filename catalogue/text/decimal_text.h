// Cell numbers as values to compute with, and values written back as decimal text.
// The text never depends on the locale of the process (a window sets one from the
// environment; the command-line tool does not), so both write the same bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marrowick {

// The value of the number that cell spells (ReadNumber), or nothing when the cell is
// no number or its value lies beyond what a double holds (hundreds of digits).
std::optional<double> NumberValue(std::string_view cell);

// How many digits the number that cell spells has after its decimal point, trailing
// zeros left out ("1.50" has 1); 0 for a whole number or no number.
int FractionDigits(std::string_view cell);

// value rounded to decimals digits after the point (0 to 15), without an exponent:
// "1200", "0.25", "-3.5". A value that rounds to zero has no sign.
std::string DecimalText(double value, int decimals);

// The same, without the digits after the point that are zeros: "2", "2.5".
std::string ShortDecimalText(double value, int decimals);

}  // namespace marrowick
