/*
 * Pins the exact text that FormatTable makes of a ReportView, comparing whole strings so that
 * separators, line ends, quoting and the byte order mark all count. The row and column tests share
 * the small view that FillMenus builds, while the encoding cases build a single row of Latin-1
 * bytes. A list of row indices and then a list of column indices narrow the output, and both are
 * written in the order given. An index outside the view has to throw RangeError, not be skipped.
 */
#include "catalogue/listing/table_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/tables/errors.h"
#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

// Three build-menu rows; the second one's Button cell needs quoting in CSV.
void FillMenus(ReportView& view) {
  view.AddColumn().Caption = "UnitMenu";
  view.AddColumn().Caption = "Button";
  for (const auto& [menu, button] : {std::pair{"CAMP", "0"}, std::pair{"FORGE", "1,2"}, std::pair{"TOWER", "3"}}) {
    ReportRow& row = view.AppendRow();
    row.Caption = menu;
    // Column 0 of a row is its Caption, so the Button value in column 1 is the first of the
    // SubItems.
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

// Rows {2, 0} put TOWER before CAMP. Tab-separated lines end in LF and CSV lines in CR LF. The CSV
// header comes from the columns and so stays without any row, while JSON names its columns only
// inside row objects, which leaves a bare [] when there are none.
INSTANTIATE_TEST_SUITE_P(
    Formats, ShownRowsTest,
    testing::Values(
        ShownRowsCase{"TsvTwoRowsReordered", TableFormat::Tsv, {2, 0}, "UnitMenu\tButton\nTOWER\t3\nCAMP\t0\n"},
        ShownRowsCase{"CsvQuotedRow", TableFormat::Csv, {1}, "\xEF\xBB\xBFUnitMenu,Button\r\nFORGE,\"1,2\"\r\n"},
        ShownRowsCase{"CsvNoRowKeepsTheHeader", TableFormat::Csv, {}, "\xEF\xBB\xBFUnitMenu,Button\r\n"},
        ShownRowsCase{"JsonOneRow", TableFormat::Json, {1}, "[\n{\"UnitMenu\":\"FORGE\",\"Button\":\"1,2\"}\n]\n"},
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
  // The column list narrows the header line as well as the cells. The cell 1,2 stays unquoted here
  // because a comma does not separate anything in this format.
  EXPECT_EQ(FormatTable(view, TableFormat::Tsv, rows, std::vector<int>{1}), "Button\n1,2\n3\n");
  // Column order {1, 0} puts the Button key before UnitMenu in each object.
  EXPECT_EQ(FormatTable(view, TableFormat::Json, rows, std::vector<int>{1, 0}),
            "[\n{\"Button\":\"1,2\",\"UnitMenu\":\"FORGE\"},\n{\"Button\":\"3\",\"UnitMenu\":\"TOWER\"}\n]\n");
  // The view has columns 0 and 1, so 2 is the first index past the end.
  EXPECT_THROW(FormatTable(view, TableFormat::Tsv, rows, std::vector<int>{2}), RangeError);
}

// Latin-1 bytes of a mod (a name, a caption, a quoted cell with a CR LF), in each
// format and encoding: in UTF-8 each byte is its character, as the window shows it, and
// CSV starts with the byte order mark; as bytes nothing changes. JSON is UTF-8 either way.
struct EncodingCase {
  std::string name;
  TableFormat format;
  TableEncoding encoding;
  std::string expected;
};

class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, WritesEachByteAsAsked) {
  ReportView view;
  view.AddColumn().Caption = "UnitName";
  view.AddColumn().Caption = "D\xE9g\xE2ts";
  ReportRow& row = view.AppendRow();
  row.Caption = "P\xE2le Rat";
  row.SubItems = {"\xFF\x80, \"\xE9\"\r\nx"};
  EXPECT_EQ(FormatTable(view, GetParam().format, GetParam().encoding), GetParam().expected);
}

// The tab-separated form has no quoting for line ends: CR and LF each become a space, so "\r\nx"
// turns into two spaces and x. CSV keeps the line end inside quotes and doubles each inner quote,
// and JSON escapes both.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodingTest,
    testing::Values(
        EncodingCase{"TsvUtf8", TableFormat::Tsv, TableEncoding::Utf8,
                     "UnitName\tD\xC3\xA9g\xC3\xA2ts\nP\xC3\xA2le Rat\t\xC3\xBF\xC2\x80, \"\xC3\xA9\"  x\n"},
        EncodingCase{"TsvBytes", TableFormat::Tsv, TableEncoding::Bytes,
                     "UnitName\tD\xE9g\xE2ts\nP\xE2le Rat\t\xFF\x80, \"\xE9\"  x\n"},
        EncodingCase{
            "CsvUtf8", TableFormat::Csv, TableEncoding::Utf8,
            "\xEF\xBB\xBFUnitName,D\xC3\xA9g\xC3\xA2ts\r\nP\xC3\xA2le Rat,\"\xC3\xBF\xC2\x80, \"\"\xC3\xA9\"\"\r\nx\"\r\n"},
        EncodingCase{"CsvBytes", TableFormat::Csv, TableEncoding::Bytes,
                     "UnitName,D\xE9g\xE2ts\r\nP\xE2le Rat,\"\xFF\x80, \"\"\xE9\"\"\r\nx\"\r\n"},
        EncodingCase{
            "JsonEitherWay", TableFormat::Json, TableEncoding::Bytes,
            "[\n{\"UnitName\":\"P\xC3\xA2le Rat\",\"D\xC3\xA9g\xC3\xA2ts\":\"\xC3\xBF\xC2\x80, \\\"\xC3\xA9\\\"\\r\\nx\"}\n]\n"}),
    testing_support::CaseName());

TEST(FormatTable, RowOutsideTheViewIsARangeError) {
  ReportView view;
  FillMenus(view);
  // Three rows make 3 the first index past the end.
  EXPECT_THROW(FormatTable(view, TableFormat::Csv, std::vector<int>{3}), RangeError);
  EXPECT_THROW(FormatTable(view, TableFormat::Json, std::vector<int>{-1}), RangeError);
}

}  // namespace
}  // namespace marrowick
