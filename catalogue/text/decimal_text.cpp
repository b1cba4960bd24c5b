/*
 * Turns the number a cell spells into a double, and a double back into fixed-point text. Both
 * directions go through from_chars and to_chars, which ignore the locale. ShortDecimalText only
 * trims what DecimalText has rounded, so the two agree on rounding and on the sign of zero.
 */
#include "catalogue/text/decimal_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "catalogue/listing/cell_value.h"

namespace marrowick {

std::optional<double> NumberValue(std::string_view cell) {
  const std::optional<CellNumber> number = ReadNumber(cell);
  if (!number) return std::nullopt;
  // The digits as from_chars reads them: no "+", and a "0" before a lone fraction.
  std::string digits;
  // The 3 spare bytes are for the sign, the added "0" and the point, as in "-0.5".
  digits.reserve(number->Whole.size() + number->Fraction.size() + 3);
  if (number->Negative) digits += '-';
  digits += number->Whole.empty() ? std::string_view("0") : number->Whole;
  if (!number->Fraction.empty()) {
    digits += '.';
    digits += number->Fraction;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

int FractionDigits(std::string_view cell) {
  const std::optional<CellNumber> number = ReadNumber(cell);
  return number ? static_cast<int>(number->Fraction.size()) : 0;
}

std::string DecimalText(double value, int decimals) {
  // The clamp bounds the text: a sign, 309 digits, the point and 15 decimals make 326 bytes, which
  // the buffer holds.
  decimals = std::clamp(decimals, 0, 15);
  // A finite double has at most 309 digits before the point.
  std::array<char, 360> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  std::string text(buffer.data(), end);
  // "-0", "-0.00": a value that rounds to zero is written without its sign.
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

std::string ShortDecimalText(double value, int decimals) {
  std::string text = DecimalText(value, decimals);
  // Without a point the zeros at the end count: "1200" must stay whole, while "2.50" becomes "2.5"
  // and "2.00" becomes "2." and then "2".
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace marrowick
