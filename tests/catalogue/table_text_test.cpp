/*
 * Checks how FormatTable writes a view as tab-separated, CSV or JSON text, for all rows or for
 * chosen rows and columns. FillMenus puts the same three rows into the empty view of each test,
 * and results are compared as whole texts, line ends included. Row and column indexes outside the
 * view must raise RangeError.
 */
#include "catalogue/table_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "store/errors.h"

namespace marrowick {
namespace {

// Three build-menu rows; the second one's Button cell needs quoting in CSV.
void FillMenus(ReportView& view) {
  view.AddColumn().Caption = "UnitMenu";
  view.AddColumn().Caption = "Button";
  // std::pair deduces const char* for texts of different lengths, so the three pairs share one
  // type, as a braced list needs.
  for (const auto& [menu, button] :
       {std::pair{"CAMP", "0"}, std::pair{"FORGE", "1,2"}, std::pair{"TOWER", "3"}}) {
    ReportRow& row = view.AppendRow();
    row.Caption = menu;
    row.SubItems = {button};
  }
}

struct ShownRowsCase {
  std::string name;
  TableFormat format;
  std::vector<int> rows;
  std::string expected;
};

class ShownRowsTest : public testing::TestWithParam<ShownRowsCase> {};

TEST_P(ShownRowsTest, WritesOnlyTheGivenRowsInTheGivenOrder) {
  ReportView view;
  FillMenus(view);
  EXPECT_EQ(FormatTable(view, GetParam().format, GetParam().rows), GetParam().expected);
}

// CSV puts quotes around 1,2 because its separator is a comma, and ends lines with CR LF where the
// other two use LF. Without rows CSV keeps its header, while JSON gives an empty array.
INSTANTIATE_TEST_SUITE_P(
    Formats, ShownRowsTest,
    testing::Values(ShownRowsCase{"TsvTwoRowsReordered", TableFormat::Tsv, {2, 0},
                                  "UnitMenu\tButton\nTOWER\t3\nCAMP\t0\n"},
                    ShownRowsCase{"CsvQuotedRow", TableFormat::Csv, {1}, "UnitMenu,Button\r\nFORGE,\"1,2\"\r\n"},
                    ShownRowsCase{"CsvNoRowKeepsTheHeader", TableFormat::Csv, {}, "UnitMenu,Button\r\n"},
                    ShownRowsCase{"JsonOneRow", TableFormat::Json, {1},
                                  "[\n{\"UnitMenu\":\"FORGE\",\"Button\":\"1,2\"}\n]\n"},
                    ShownRowsCase{"JsonNoRow", TableFormat::Json, {}, "[]\n"}),
    testing_support::CaseName());

TEST(FormatTable, AllRowsAreTheRowsListedInOrder) {
  ReportView view;
  FillMenus(view);
  for (TableFormat format : {TableFormat::Tsv, TableFormat::Csv, TableFormat::Json}) {
    EXPECT_EQ(FormatTable(view, format), FormatTable(view, format, std::vector<int>{0, 1, 2}));
  }
}

// The columns shown on screen, as a copy of selected rows writes them.
TEST(FormatTable, OnlyTheGivenColumns) {
  ReportView view;
  FillMenus(view);
  const std::vector<int> rows{1, 2};
  EXPECT_EQ(FormatTable(view, TableFormat::Tsv, rows, std::vector<int>{1}), "Button\n1,2\n3\n");
  // Columns come out in the order given, 1 before 0, which here sets the order of the keys in each
  // object.
  EXPECT_EQ(FormatTable(view, TableFormat::Json, rows, std::vector<int>{1, 0}),
            "[\n{\"Button\":\"1,2\",\"UnitMenu\":\"FORGE\"},\n{\"Button\":\"3\",\"UnitMenu\":\"TOWER\"}\n]\n");
  EXPECT_THROW(FormatTable(view, TableFormat::Tsv, rows, std::vector<int>{2}), RangeError);
}

TEST(FormatTable, RowOutsideTheViewIsARangeError) {
  ReportView view;
  FillMenus(view);
  // Rows run from 0 to 2, so 3 is one past the end and -1 one before the start.
  EXPECT_THROW(FormatTable(view, TableFormat::Csv, std::vector<int>{3}), RangeError);
  EXPECT_THROW(FormatTable(view, TableFormat::Json, std::vector<int>{-1}), RangeError);
}

}  // namespace
}  // namespace marrowick
