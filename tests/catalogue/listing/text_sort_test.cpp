/*
 * Pins the textual order of rows: CompareItems folds ASCII letters to upper case and returns the
 * difference of the first unequal bytes. Each pair case runs against captions, against sub items
 * and with its two texts swapped. The SortByColumn tests then sort a TestListing, whose sortColumn
 * decides which cells are compared and so has to be set before Sort runs. ColumnIndexOf turns a
 * header's column into that index.
 */
#include "catalogue/listing/text_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "store/tables/errors.h"
#include "tests/catalogue/listing_fixture.h"

namespace marrowick {
namespace {

using namespace std::string_literals;
using testing_support::TestListing;

// Column 0 is the caption and column n is subItems[n - 1], so the second sub item is read as
// column 2.
ReportRow RowWith(const std::string& caption, const LineList& subItems = {}) {
  ReportRow row;
  row.Caption = caption;
  row.SubItems = subItems;
  return row;
}

struct PairCase {
  std::string first;
  std::string second;
  int result;  // the exact difference of the folded bytes
};

// GoogleTest finds PrintTo by argument-dependent lookup, so a failure shows the two texts instead
// of the raw bytes of the struct.
void PrintTo(const PairCase& c, std::ostream* os) { *os << "'" << c.first << "' vs '" << c.second << "'"; }

class CompareItemsTest : public testing::TestWithParam<PairCase> {};

TEST_P(CompareItemsTest, CaptionsAndSubItemsCompareAlike) {
  const PairCase& c = GetParam();
  EXPECT_EQ(CompareItems(RowWith(c.first), RowWith(c.second), 0), c.result);
  // The sub items x and y in column 1 differ, so reading the wrong column would give -1 for the
  // equal pairs too.
  EXPECT_EQ(CompareItems(RowWith("", {"x", c.first}), RowWith("", {"y", c.second}), 2), c.result);
}

TEST_P(CompareItemsTest, SwappedPairGivesTheOppositeSign) {
  const PairCase& c = GetParam();
  const int swapped = CompareItems(RowWith(c.second), RowWith(c.first), 0);
  // The macro gets two arguments here, swapped < 0 and c.result > 0; the angle brackets are
  // comparisons and not a template argument list.
  EXPECT_EQ(swapped<0, c.result> 0);
  EXPECT_EQ(swapped == 0, c.result == 0);
}

// Folding to upper case decides where the signs between Z and a fall: _ (95) sorts after Z (90),
// even against a small z. A text that ends counts as 0, so Vel against VELSCOUT gives 0 - 'S'.
// Bytes above 127 are unsigned and do not fold: \xE9 against \xC9 gives 32.
INSTANTIATE_TEST_SUITE_P(Texts, CompareItemsTest,
                         testing::Values(PairCase{"abc", "ABC", 0}, PairCase{"abc", "ABD", 'C' - 'D'},
                                         PairCase{"b", "A", 'B' - 'A'}, PairCase{"", "", 0}, PairCase{"", "a", 0 - 'A'},
                                         PairCase{"Vel", "VELSCOUT", 0 - 'S'}, PairCase{"100", "25", '1' - '2'},
                                         PairCase{"10", "9", '1' - '9'}, PairCase{"-5", "1", '-' - '1'},
                                         PairCase{"1.5", "15", '.' - '5'}, PairCase{"A_B", "AZB", '_' - 'Z'},
                                         PairCase{"a_b", "azb", '_' - 'Z'}, PairCase{"[", "z", '[' - 'Z'},
                                         PairCase{"`", "Z", '`' - 'Z'}, PairCase{"\xE9", "\xC9", 0xE9 - 0xC9},
                                         PairCase{"\xE9", "z", 0xE9 - 'Z'}, PairCase{"\xFF", "", 0xFF}));

TEST(CompareItems, MissingCellReadsAsEmpty) {
  EXPECT_LT(CompareItems(RowWith("a"), RowWith("a", {"x"}), 1), 0);
  // Column 5 is missing in both rows, so they are equal although their captions differ.
  EXPECT_EQ(CompareItems(RowWith("a"), RowWith("b"), 5), 0);
}

TEST(CompareItems, ZeroByteInTheSecondTextIsCompared) {
  // The s suffix keeps the bytes after the zero, where a plain literal would end at a. The end of
  // the first text and the zero byte of the second both read as 0, yet the shorter text must sort
  // first.
  EXPECT_LT(CompareItems(RowWith("a"), RowWith("a\0b"s), 0), 0);
  EXPECT_EQ(CompareItems(RowWith("a\0b"s), RowWith("A\0B"s), 0), 0);
}

TEST(CompareItems, TextTooLongForABufferIsARangeError) {
  const std::string longest(65535, 'x');
  EXPECT_EQ(CompareItems(RowWith(longest), RowWith(longest), 0), 0);
  // 65,536 characters are one too many in either position, even though x and a already differ at
  // the first byte.
  EXPECT_THROW(CompareItems(RowWith(longest + "x"), RowWith("a"), 0), RangeError);
  EXPECT_THROW(CompareItems(RowWith("a"), RowWith(longest + "x"), 0), RangeError);
}

TEST(SortByColumn, OrdersAsText) {
  TestListing listing(UnitFields);
  for (const char* number : {"9", "100", "25"}) {
    listing.Add("units\\U" + std::string(number) + ".FBI", "UnitNumber=" + std::string(number) + ";");
  }
  // FillView leaves the view sorted, so no Sort call follows.
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"100", "25", "9"}));
}

TEST(SortByColumn, SortsBySubItemOfTheSortColumn) {
  TestListing listing(UnitFields);
  listing.Add("units\\A.FBI", "UnitNumber=1;\r\nUnitName=zeta;");
  listing.Add("units\\B.FBI", "UnitNumber=2;\r\nUnitName=Alpha;");
  listing.Add("units\\C.FBI", "UnitNumber=3;\r\nUnitName=mu;");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);

  listing.sortColumn = ColumnIndexOf(listing.view, listing.view.Column(1));
  EXPECT_EQ(listing.sortColumn, 1);
  // The second pass sorts a view that is already in order and must not reverse it.
  for (int click = 0; click < 2; ++click) {
    listing.view.Sort();
    EXPECT_EQ(listing.Column(1), (std::vector<std::string>{"Alpha", "mu", "zeta"}));
  }
}

TEST(ColumnIndexOf, FindsTheColumnByItsExactCaption) {
  TestListing listing(CorpseFields);
  for (int i = 0; i < listing.view.ColumnCount(); ++i) {
    EXPECT_EQ(ColumnIndexOf(listing.view, listing.view.Column(i)), i);
  }
  ReportColumn other;
  // The corpse column is SName, so a caption that differs only in case must not match, and finding
  // no match throws.
  other.Caption = "sname";
  EXPECT_THROW(ColumnIndexOf(listing.view, other), RangeError);
}

}  // namespace
}  // namespace marrowick
