// Reading one cell's text as a value: the blanks around it, whether it is a number
// and what it is worth, and its place in the textual order. The value sort and the
// row filter both read cells this way, so that they agree on what a number is.
#pragma once

#include <optional>
#include <string_view>

namespace marrowick {

// text without the blanks (spaces and tabs) around it. Compact lines keep what
// follows "=", so a cell may read " 1000" for "BuildCostEnergy= 1000;".
std::string_view TrimBlanks(std::string_view text);

// A decimal number as a cell spells it, in a form that compares exactly however many
// digits it has. Its views point into the text it was read from.
struct CellNumber {
  bool Negative = false;
  std::string_view Whole;     // integer digits without leading zeros; empty for 0
  std::string_view Fraction;  // fraction digits without trailing zeros
};

// The number that text spells once its surrounding blanks are dropped: an optional
// sign, then digits with an optional decimal point ("12", "-3", "+0.5", ".5", "5.").
// Anything else is no number: "", "-", ".", "1e3", "0x10", "1,000", "12 34", "1.2.3".
std::optional<CellNumber> ReadNumber(std::string_view text);

// Negative, 0 or positive as first is worth less than, as much as, or more than
// second. "7", "007" and "7.00" are equal, and so are "0", "-0" and "+0.0".
int CompareNumbers(const CellNumber& first, const CellNumber& second);

// The textual sort's order of two texts: byte by byte with only a-z folded to A-Z, a
// text before every longer text that it begins. Same sign as CompareItems gives the
// two texts (which never hold a zero byte).
int CompareFoldedText(std::string_view first, std::string_view second);

// Whether part occurs in text, ASCII letter case ignored; an empty part always does.
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace marrowick
