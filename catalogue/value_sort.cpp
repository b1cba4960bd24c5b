/*
 * Compares two report rows by one column's cells. Each cell is first classed as number, text or
 * empty; differing groups settle the order alone, and only two numbers or two texts are compared
 * by content.
 */
#include "catalogue/value_sort.h"

#include <optional>

#include "catalogue/cell_value.h"
#include "catalogue/compare.h"

namespace marrowick {
namespace {

// The three groups of cells, in ascending order.
enum class CellKind { Number, Text, Empty };

// Leaves a value in number only for CellKind::Number, so check the kind before dereferencing it.
CellKind KindOf(const std::string& text, std::optional<CellNumber>& number) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) return CellKind::Empty;
  number = ReadNumber(trimmed);
  return number ? CellKind::Number : CellKind::Text;
}

}  // namespace

int CompareItemsByValue(const ReportRow& first, const ReportRow& second, std::uint16_t column,
                        SortDirection direction) {
  std::optional<CellNumber> firstNumber;
  std::optional<CellNumber> secondNumber;
  const CellKind firstKind = KindOf(first.Text(column), firstNumber);
  const CellKind secondKind = KindOf(second.Text(column), secondNumber);

  // Empty cells go last whichever the direction.
  if (firstKind == CellKind::Empty || secondKind == CellKind::Empty) {
    // An empty first cell against a filled one gives 1 - 0 = 1; two empty cells give 1 - 1 = 0.
    return static_cast<int>(firstKind == CellKind::Empty) - static_cast<int>(secondKind == CellKind::Empty);
  }
  int order = 0;
  if (firstKind != secondKind) {
    order = firstKind == CellKind::Number ? -1 : 1;
  } else if (firstKind == CellKind::Number) {
    order = CompareNumbers(*firstNumber, *secondNumber);
  } else {
    order = CompareItems(first, second, column);
  }
  // Negating swaps the groups too: descending puts text before numbers.
  return direction == SortDirection::Ascending ? order : -order;
}

}  // namespace marrowick
