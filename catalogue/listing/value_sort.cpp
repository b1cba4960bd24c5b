#include "catalogue/listing/value_sort.h"

#include <optional>

#include "catalogue/listing/cell_value.h"

namespace marrowick {
namespace {

// The three groups of cells, in ascending order.
enum class CellKind { Number, Text, Empty };

CellKind KindOf(std::string_view trimmed, std::optional<CellNumber>& number) {
  if (trimmed.empty()) return CellKind::Empty;
  number = ReadNumber(trimmed);
  return number ? CellKind::Number : CellKind::Text;
}

}  // namespace

int CompareItemsByValue(const ReportRow& first, const ReportRow& second, std::uint16_t column,
                        SortDirection direction) {
  std::optional<CellNumber> firstNumber;
  std::optional<CellNumber> secondNumber;
  // Cells are compared without the blanks at their ends ("Range= 230" is 230).
  const std::string_view firstText = TrimBlanks(first.Text(column));
  const std::string_view secondText = TrimBlanks(second.Text(column));
  const CellKind firstKind = KindOf(firstText, firstNumber);
  const CellKind secondKind = KindOf(secondText, secondNumber);

  // Empty cells go last whichever the direction.
  if (firstKind == CellKind::Empty || secondKind == CellKind::Empty) {
    return static_cast<int>(firstKind == CellKind::Empty) - static_cast<int>(secondKind == CellKind::Empty);
  }
  int order = 0;
  if (firstKind != secondKind) {
    order = firstKind == CellKind::Number ? -1 : 1;
  } else if (firstKind == CellKind::Number) {
    order = CompareNumbers(*firstNumber, *secondNumber);
  } else {
    order = CompareFoldedText(firstText, secondText);
  }
  return direction == SortDirection::Ascending ? order : -order;
}

}  // namespace marrowick
