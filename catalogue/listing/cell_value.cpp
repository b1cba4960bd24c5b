/*
 * Turns a cell's text into something that can be ordered or searched. Numbers are parsed into a
 * sign and two digit runs with the padding zeros stripped, so comparing them needs no conversion,
 * cannot overflow and loses no digits. Text comparison and search ignore ASCII case.
 */
#include "catalogue/listing/cell_value.h"

#include <algorithm>

#include "archive/format/path.h"

namespace marrowick {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t CountDigits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - from;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// " -007.50" gives Negative, Whole "7" and Fraction "5". The result views the caller's text, so
// that text must outlive it.
std::optional<CellNumber> ReadNumber(std::string_view text) {
  text = TrimBlanks(text);
  CellNumber number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.Negative = text[at] == '-';
    ++at;
  }
  const std::size_t wholeDigits = CountDigits(text, at);
  std::string_view whole = text.substr(at, wholeDigits);
  at += wholeDigits;
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    // For "5." the count starts at the text's end and gives 0, leaving an empty fraction.
    const std::size_t fractionDigits = CountDigits(text, at + 1);
    fraction = text.substr(at + 1, fractionDigits);
    at += 1 + fractionDigits;
  }
  // Leftover characters mean no number, as in "1e3", and so does a lack of digits on both sides of
  // the point, as in "-" or ".".
  if (at != text.size() || (whole.empty() && fraction.empty())) return std::nullopt;

  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Zero has one value whatever its sign.
  if (whole.empty() && fraction.empty()) number.Negative = false;
  number.Whole = whole;
  number.Fraction = fraction;
  return number;
}

int CompareNumbers(const CellNumber& first, const CellNumber& second) {
  // Differing signs settle it alone, which is right only because ReadNumber never leaves zero
  // negative.
  if (first.Negative != second.Negative) return first.Negative ? -1 : 1;
  // Magnitudes: more whole digits is more; then digit by digit. Fractions without
  // trailing zeros compare as texts ("05" < "5" < "51").
  int magnitude = 0;
  if (first.Whole.size() != second.Whole.size()) {
    magnitude = first.Whole.size() < second.Whole.size() ? -1 : 1;
  } else if (const int whole = first.Whole.compare(second.Whole); whole != 0) {
    magnitude = whole;
  } else {
    magnitude = first.Fraction.compare(second.Fraction);
  }
  const int sign = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
  // Between two negatives the larger magnitude is the lesser number: for -12 and -3 the magnitude
  // gives 1, the result -1.
  return first.Negative ? -sign : sign;
}

int CompareFoldedText(std::string_view first, std::string_view second) {
  return archive::CompareNamesIgnoringCase(first, second);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  if (part.size() > text.size()) return false;
  const auto equal = [](char a, char b) { return archive::AsciiUpper(a) == archive::AsciiUpper(b); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), equal) != text.end();
}

}  // namespace marrowick
