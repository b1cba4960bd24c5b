/*
 * Tests the value sort from its parts up: which cells ReadNumber takes for numbers, how
 * CompareNumbers orders two of them, and whether CompareFoldedText agrees with the textual sort.
 * The last suite installs CompareItemsByValue as a view's compare handler and sorts real rows with
 * it. The ascending order it pins is numbers, then texts, then blank cells; descending reverses
 * the first two groups but leaves the blank cells at the end. ContainsIgnoringCase, which folds
 * ASCII letters only, is covered as well.
 */
#include "catalogue/listing/value_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/text_sort.h"
#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

using Texts = std::vector<std::string>;

// Reduces a comparison to -1, 0 or 1. CompareItems returns byte differences, so two functions can
// agree on an order and still return numbers of different size: -7 and -1 both become -1 here.
int Sign(int value) { return (value > 0) - (value < 0); }

// ---------------------------------------------------------------------------------
// What a number is.

struct NumberCase {
  std::string name;
  std::string text;
  bool isNumber;
};

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, TellsNumbersFromTexts) {
  EXPECT_EQ(ReadNumber(GetParam().text).has_value(), GetParam().isNumber);
}

// A number is an optional sign and digits with at most one point, with at least one digit before
// or after it. Thus .5 and 5. pass while a lone point fails. Blanks may stand around it but not
// inside. Exponents, hexadecimal and thousands commas make the cell a text, which the value sort
// puts after all the numbers.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    testing::Values(NumberCase{"Digits", "12", true}, NumberCase{"Negative", "-3", true},
                    NumberCase{"PlusAndFraction", "+0.5", true}, NumberCase{"NoWholeDigits", ".5", true},
                    NumberCase{"NoFractionDigits", "5.", true}, NumberCase{"BlanksAround", " \t1000 ", true},
                    NumberCase{"Empty", "", false}, NumberCase{"SignOnly", "-", false},
                    NumberCase{"PointOnly", ".", false}, NumberCase{"SignAndPoint", "+.", false},
                    NumberCase{"Exponent", "1e3", false}, NumberCase{"Hexadecimal", "0x10", false},
                    NumberCase{"ThousandsComma", "1,000", false}, NumberCase{"BlankInside", "12 34", false},
                    NumberCase{"TwoPoints", "1.2.3", false}, NumberCase{"TwoSigns", "--1", false},
                    NumberCase{"Word", "VELSCOUT", false}, NumberCase{"DigitsThenWord", "12abc", false}),
    testing_support::CaseName());

struct NumberPair {
  std::string first;
  std::string second;
  // Expected sign of first compared with second; the swapped pair must give its negative.
  int sign;
};

void PrintTo(const NumberPair& c, std::ostream* os) { *os << "'" << c.first << "' vs '" << c.second << "'"; }

class CompareNumbersTest : public testing::TestWithParam<NumberPair> {};

TEST_P(CompareNumbersTest, ComparesByValueBothWays) {
  const auto first = ReadNumber(GetParam().first);
  const auto second = ReadNumber(GetParam().second);
  // Both optionals are dereferenced below, so a text that ReadNumber refuses has to end the test
  // here.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Sign(CompareNumbers(*first, *second)), GetParam().sign);
  EXPECT_EQ(Sign(CompareNumbers(*second, *first)), -GetParam().sign);
}

// Leading zeros, trailing zeros and the sign of a zero do not count, so 7 equals 007.00. Fractions
// compare by place and not as whole numbers: 1.5 is above 1.25 although 25 is more than 5, and
// 0.05 is below .5. Among negatives the larger size is the smaller value, so -10 is below -9.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareNumbersTest,
    testing::Values(NumberPair{"7", "007.00", 0}, NumberPair{"0", "-0", 0}, NumberPair{"-0.0", "+.0", 0},
                    NumberPair{"9", "10", -1}, NumberPair{"100", "25", 1}, NumberPair{"-10", "-9", -1},
                    NumberPair{"-1", "1", -1}, NumberPair{"-0.5", "0", -1}, NumberPair{"1.5", "1.25", 1},
                    NumberPair{"0.05", ".5", -1}, NumberPair{"2.", "1.999", 1}, NumberPair{"-1.5", "-1.25", -1},
                    // More digits than a double holds: still exact.
                    NumberPair{"123456789012345678901", "123456789012345678902", -1},
                    NumberPair{"0.100000000000000000001", "0.1", 1}));

// The filter's text order must be the textual sort's order.
TEST(CompareFoldedText, OrdersAsTheTextualSort) {
  const Texts texts = {"",  "a", "A",   "abc", "ABD", "Arm", "ARMCOM", "A_B",  "AZB", "[",
                       "z", "`", "100", "25",  "-5",  "1.5", "\xE9",   "\xC9", "\xFF"};
  // The loops take each text against each other one and against itself, 19 × 19 = 361 pairs, so
  // both directions and equality are covered.
  for (const std::string& first : texts) {
    for (const std::string& second : texts) {
      ReportRow a;
      ReportRow b;
      a.Caption = first;
      b.Caption = second;
      EXPECT_EQ(Sign(CompareFoldedText(first, second)), Sign(CompareItems(a, b, 0)))
          << "'" << first << "' vs '" << second << "'";
    }
  }
}

TEST(ContainsIgnoringCase, FindsPartsWhateverTheirCase) {
  EXPECT_TRUE(ContainsIgnoringCase("Light Laser", "LASER"));
  EXPECT_TRUE(ContainsIgnoringCase("Light Laser", "t l"));
  // An empty part is found even in an empty text.
  EXPECT_TRUE(ContainsIgnoringCase("", ""));
  EXPECT_TRUE(ContainsIgnoringCase("abc", ""));
  // A part longer than the text cannot be found, although the text is its beginning.
  EXPECT_FALSE(ContainsIgnoringCase("Laser", "Lasers"));
  EXPECT_FALSE(ContainsIgnoringCase("\xE9t\xE9", "\xC9T\xC9")) << "only ASCII letters fold";
}

// ---------------------------------------------------------------------------------
// Sorting a view by value.

struct ValueSortCase {
  std::string name;
  Texts cells;  // column 1 of the rows, in the order they are listed
  SortDirection direction;
  Texts sorted;  // column 1 after the sort; ties are told apart by their spelling
};

class ValueSortTest : public testing::TestWithParam<ValueSortCase> {};

TEST_P(ValueSortTest, OrdersTheRowsByTheValueOfTheColumn) {
  const ValueSortCase& c = GetParam();
  ReportView view;
  view.AddColumn().Caption = "UnitName";
  view.AddColumn().Caption = "BuildCostEnergy";
  for (const std::string& cell : c.cells) {
    ReportRow& row = view.AppendRow();
    row.Caption = "VELSCOUT";
    row.SubItems = {cell};
  }
  // The capture by reference is sound because the parameter outlives the view, which is local to
  // this test.
  view.SetCompareHandler([&c](const ReportRow& first, const ReportRow& second) {
    return CompareItemsByValue(first, second, 1, c.direction);
  });
  view.Sort();
  Texts sorted;
  // Text(1) gives the cell as it was spelled, blanks included, so equal values such as 7.0 and 7
  // can still be told apart in the result.
  for (int i = 0; i < view.RowCount(); ++i) sorted.push_back(view.Row(i).Text(1));
  EXPECT_EQ(sorted, c.sorted);
}

constexpr SortDirection Up = SortDirection::Ascending;
constexpr SortDirection Down = SortDirection::Descending;

// Ties need a comparison that returns 0 and a view sort that is stable. Descending is therefore
// not the ascending list read backwards: 7.0, 7, 007 keep that order in both directions and only
// move behind abc, ABC. A cell of one space counts as empty, so "" and " " tie as well and stay as
// they were added.
INSTANTIATE_TEST_SUITE_P(
    Cells, ValueSortTest,
    testing::Values(
        ValueSortCase{
            "NumbersByValue", {"100", "25", "9", "-5", "1.5", "15"}, Up, {"-5", "1.5", "9", "15", "25", "100"}},
        ValueSortCase{"NumbersByValueDescending",
                      {"100", "25", "9", "-5", "1.5", "15"},
                      Down,
                      {"100", "25", "15", "9", "1.5", "-5"}},
        ValueSortCase{"NegativesAndDecimals",
                      {"-0.5", "-10", "0", "-2", "0.25", ".3"},
                      Up,
                      {"-10", "-2", "-0.5", "0", "0.25", ".3"}},
        ValueSortCase{"BlanksAroundNumbers", {" 20", "3 ", "\t100"}, Up, {"3 ", " 20", "\t100"}},
        ValueSortCase{"NumbersThenTextsThenEmpty",
                      {"", "beta", "12", " ", "Alpha", "-1"},
                      Up,
                      {"-1", "12", "Alpha", "beta", "", " "}},
        ValueSortCase{"DescendingKeepsEmptyLast",
                      {"", "beta", "12", " ", "Alpha", "-1"},
                      Down,
                      {"beta", "Alpha", "12", "-1", "", " "}},
        // " Zeta" would go before "Alpha" if its blank counted.
        ValueSortCase{"BlanksAroundTexts", {" Zeta", "Alpha ", "\tmu"}, Up, {"Alpha ", "\tmu", " Zeta"}},
        ValueSortCase{"TextsAsTheTextualSort",
                      {"A_B", "\xE9", "ARMCOM", "AZB", "arm"},
                      Up,
                      {"arm", "ARMCOM", "AZB", "A_B", "\xE9"}},
        ValueSortCase{"NumberLikeTextsAreTexts", {"1e3", "2", "0x10", "1,000"}, Up, {"2", "0x10", "1,000", "1e3"}},
        ValueSortCase{"TiesKeepTheirOrder", {"7.0", "abc", "7", "ABC", "007"}, Up, {"7.0", "7", "007", "abc", "ABC"}},
        ValueSortCase{"TiesKeepTheirOrderDescending",
                      {"7.0", "abc", "7", "ABC", "007"},
                      Down,
                      {"abc", "ABC", "7.0", "7", "007"}}),
    testing_support::CaseName());

}  // namespace
}  // namespace marrowick
