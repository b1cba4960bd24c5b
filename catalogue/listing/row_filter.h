// Narrowing a list view to the rows that match a line of filter terms, e.g.
//   laser BuildCostEnergy<1000 Name="Light Laser" Description~"heavy armour"
//
// Terms are separated by blanks, and a row is shown when it matches every term. Double
// quotes make blanks part of a term and operators plain text; inside quotes a doubled
// quote stands for one quote. The quotes themselves are not part of the text.
//
// - A plain word matches a row when any of its cells contains it, letter case ignored.
// - Column<op>value tests the cell of one column. The column is named by its caption,
//   letter case ignored (the exact spelling first, else the first caption that
//   differs from it only in case), or by any other key that the view's definitions
//   hold (ReportView::Keys, e.g. MaxVelocity or DAMAGE.VTOL), column or not; a
//   definition without the key has an empty cell. The cell is read without the
//   blanks around it. The operators:
//     ~          contains, letter case ignored;
//     =  !=      equal / not equal: by value when the cell and the value are both
//                numbers (see ReadNumber: "1000" = "1000.0"), otherwise as text with
//                letter case ignored;
//     < <= > >=  by value when both are numbers, otherwise as text in the textual
//                sort's order. An empty cell has no value to order, so these never
//                match it ("BuildCostEnergy<1000" leaves out units without the key).
//   The value may be empty only when quoted: Name="" finds rows with an empty Name.
//
// A term that cannot be read is an error, and a line with any error gives no filter:
// a column or key that the view lacks, an operator without a column or a value, two
// operators in a row ("==", "=>"), a quote that is never closed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/report_view.h"

namespace marrowick {

// One bad term of a filter line.
struct FilterError {
  std::string Term;     // the term as typed
  std::string Message;  // e.g. "unknown column 'Cost' in 'Cost<5'"; starts in lower case
  // The term names a column that the view lacks: that name; else empty.
  std::string UnknownColumn;
};

enum class FilterOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains };

// One term of a filter line as read: a plain word (no column, Contains) or a test of
// one column's cell.
struct FilterTerm {
  std::optional<int> Column;  // a column index of the view
  FilterOperator Op = FilterOperator::Contains;
  std::string Value;
  std::optional<KeyNumber> Key;  // without a column: a key of the view's Keys()
};

// Terms compiled against one view's columns; valid for the rows of that view.
class RowFilter {
 public:
  // The empty filter: matches every row.
  RowFilter() = default;
  explicit RowFilter(const std::vector<FilterTerm>& terms);

  // Whether row matches every term.
  bool Matches(const ReportRow& row) const;
  // Whether the filter has no terms, so that every row matches.
  bool MatchesEverything() const { return terms_.empty(); }
  // The indexes of view's rows that match, in the view's order.
  std::vector<int> MatchingRows(const ReportView& view) const;

 private:
  // A term with its value read as a number (ReadNumber) once, not for every row.
  struct CompiledTerm {
    FilterTerm Term;
    bool ValueIsNumber = false;
    bool ValueNegative = false;
    std::string ValueWhole, ValueFraction;
  };
  static bool CellMatches(const CompiledTerm& term, std::string_view cell);

  std::vector<CompiledTerm> terms_;
};

// The outcome of reading a filter line: a filter and no errors, or errors (every bad
// term, in the order typed) and no filter. A line being typed is often bad for a
// moment, so a window keeps the rows of its last good filter and shows the errors
// under the line; a command fails with them.
struct FilterParse {
  std::optional<RowFilter> Filter;
  std::vector<FilterError> Errors;
};

// Reads expression against the column captions of view. An empty or blank line gives
// the empty filter.
FilterParse ParseFilter(std::string_view expression, const ReportView& view);

}  // namespace marrowick
