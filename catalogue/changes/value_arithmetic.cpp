/*
 * Carries a number as a sign, unsigned 128-bit units and a count of decimals, so each step is
 * integer work without binary fractions. Text becomes such a number, two of them are added or
 * multiplied under a ceiling of 10^38 units, and only the writing step rounds. That step takes its
 * number of decimals from the old value's text, so the caller must still have that text when the
 * result is ready.
 */
#include "catalogue/changes/value_arithmetic.h"

#include <algorithm>

#include "catalogue/listing/cell_value.h"

namespace marrowick {
namespace {

using Wide = unsigned __int128;

// Two digits under the ceiling, so a number just read can gain two decimal places in ScaledUp
// before it is refused.
constexpr int MostDigitsRead = 36;
constexpr int MostDigits = 38;  // 10^38 < 2^128
constexpr int MostDecimals = 6;

Wide PowerOfTen(int exponent) {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// An exclusive bound. Two values below it sum to less than 2 * 10^38, which Wide still holds, so
// AddDecimals can add first and compare afterwards.
const Wide Limit = PowerOfTen(MostDigits);

// units * 10^places, when it stays below 10^38.
std::optional<Wide> ScaledUp(Wide units, int places) {
  for (int i = 0; i < places; ++i) {
    if (units >= Limit / 10) return std::nullopt;
    units *= 10;
  }
  return units;
}

// units / 10^places, halves rounded away from zero.
Wide RoundedDown(Wide units, int places) {
  if (places <= 0) return units;
  const Wide divisor = PowerOfTen(places);
  const Wide quotient = units / divisor;
  const Wide remainder = units % divisor;
  // The units carry no sign, so rounding up is away from zero for negatives too: 45 less one place
  // is 4 remainder 5, and 10 >= 10 makes it 5.
  return remainder * 2 >= divisor ? quotient + 1 : quotient;
}

std::string Digits(Wide units) {
  if (units == 0) return "0";
  std::string digits;
  while (units > 0) {
    digits += static_cast<char>('0' + static_cast<int>(units % 10));
    units /= 10;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// The digits after the old value's point as it was written, trailing zeros included;
// nothing when it has no point.
std::optional<int> WrittenDecimals(std::string_view oldValue) {
  oldValue = TrimBlanks(oldValue);
  const std::size_t point = oldValue.find('.');
  // "44" gives nothing and keeps its result whole, while "44." gives 0 and lets the result have up
  // to six decimals.
  if (point == std::string_view::npos) return std::nullopt;
  return static_cast<int>(oldValue.size() - point - 1);
}

}  // namespace

std::optional<ExactDecimal> ReadDecimal(std::string_view text) {
  const std::optional<CellNumber> number = ReadNumber(text);
  if (!number) return std::nullopt;
  if (number->Whole.size() + number->Fraction.size() > MostDigitsRead) return std::nullopt;
  ExactDecimal value;
  value.Negative = number->Negative;
  // Both parts run into one integer: whole "12" and fraction "50" give Units 1250 with Scale 2.
  for (const char digit : number->Whole) value.Units = value.Units * 10 + static_cast<unsigned>(digit - '0');
  for (const char digit : number->Fraction) value.Units = value.Units * 10 + static_cast<unsigned>(digit - '0');
  value.Scale = static_cast<int>(number->Fraction.size());
  return value;
}

std::optional<ExactDecimal> AddDecimals(const ExactDecimal& a, const ExactDecimal& b) {
  const int scale = std::max(a.Scale, b.Scale);
  const std::optional<Wide> x = ScaledUp(a.Units, scale - a.Scale);
  const std::optional<Wide> y = ScaledUp(b.Units, scale - b.Scale);
  if (!x || !y) return std::nullopt;
  ExactDecimal sum;
  sum.Scale = scale;
  if (a.Negative == b.Negative) {
    sum.Units = *x + *y;
    if (sum.Units >= Limit) return std::nullopt;
    sum.Negative = a.Negative;
  } else if (*x >= *y) {
    sum.Units = *x - *y;
    sum.Negative = a.Negative;
  } else {
    // Wide has no negative values, so the smaller is taken from the larger, whose sign wins: 1.5 +
    // -2.25 compares 150 with 225 and gives -0.75.
    sum.Units = *y - *x;
    sum.Negative = b.Negative;
  }
  if (sum.Units == 0) sum.Negative = false;
  return sum;
}

std::optional<ExactDecimal> MultiplyDecimals(const ExactDecimal& a, const ExactDecimal& b) {
  ExactDecimal product;
  // Compared by division because the product itself could wrap; the test for zero keeps the
  // divisor valid.
  if (a.Units != 0 && b.Units > (Limit - 1) / a.Units) return std::nullopt;
  product.Units = a.Units * b.Units;
  product.Scale = a.Scale + b.Scale;
  product.Negative = product.Units != 0 && a.Negative != b.Negative;
  return product;
}

std::string WriteLikeOldValue(const ExactDecimal& result, std::string_view oldValue) {
  // Whole: no decimals. Else at most max(6, written) decimals, and the zeros at the end
  // dropped down to as many decimals as the old value was written with.
  const std::optional<int> written = WrittenDecimals(oldValue);
  const int fewest = written.value_or(0);
  const int most = written ? std::max(MostDecimals, *written) : 0;
  Wide units = result.Units;
  int scale = result.Scale;
  if (scale > most) {
    units = RoundedDown(units, scale - most);
    scale = most;
  }
  while (scale > fewest && units % 10 == 0) {
    units /= 10;
    --scale;
  }
  std::string digits = Digits(units);
  digits.append(static_cast<std::size_t>(std::max(fewest - scale, 0)), '0');
  const auto decimals = static_cast<std::size_t>(std::max(scale, fewest));
  // Leaves a digit before the point: units 5 at two decimals go from "5" to "005", written as
  // 0.05.
  if (digits.size() <= decimals) digits = std::string(decimals + 1 - digits.size(), '0') + digits;
  // Tested after rounding, so -0.4 written for a whole old value is "0" and not "-0".
  const bool zero = units == 0;
  std::string text = result.Negative && !zero ? "-" : "";
  text.append(digits, 0, digits.size() - decimals);
  if (decimals > 0) text.append(".").append(digits, digits.size() - decimals);
  return text;
}

}  // namespace marrowick
