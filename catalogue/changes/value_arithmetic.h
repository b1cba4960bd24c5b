// The arithmetic of a batch change: adding to and multiplying a cell's number exactly,
// in decimal, and writing the result back in the style of the old value. Exact, so
// that 0.9 * 1.1 is 0.99 and never 0.9900000000000001, whatever a double would say.
//
// The rules for the text written back:
//   - An old value without a decimal point is a whole number, and the result is
//     rounded to a whole number, halves away from zero: 44 * 1.1 = 48.4 -> 48,
//     45 * 1.1 = 49.5 -> 50, -3 * 1.5 = -4.5 -> -5, 44 + 0.5 -> 45.
//   - An old value with a decimal point keeps decimals: the exact result without
//     trailing zeros, but at least as many decimals as the old value was written with
//     and at most 6 (or the old value's count, when that is more), rounded halves away
//     from zero: 0.9 * 1.1 -> 0.99, 1.50 * 2 -> 3.00, 1.0 * 1.5 -> 1.5,
//     0.123 * 1.15 -> 0.14145, 0.3 * 0.333333333 -> 0.1.
//   - No "+" sign, no exponent, and a zero has no "-".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marrowick {

// A decimal number held exactly: Units / 10^Scale.
struct ExactDecimal {
  bool Negative = false;
  unsigned __int128 Units = 0;
  int Scale = 0;
};

// The number that text spells (ReadNumber: blanks at the ends ignored, an optional
// sign, digits with an optional point), or nothing for any other text and for a
// number of more than 36 digits.
std::optional<ExactDecimal> ReadDecimal(std::string_view text);

// The exact sum and product; nothing when the result would need more than 38 digits.
std::optional<ExactDecimal> AddDecimals(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactDecimal> MultiplyDecimals(const ExactDecimal& a, const ExactDecimal& b);

// The result of an operation on oldValue as the rules above write it.
std::string WriteLikeOldValue(const ExactDecimal& result, std::string_view oldValue);

}  // namespace marrowick
