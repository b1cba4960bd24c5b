/*
 * Checks how a filter line typed by a user picks rows out of a ReportView. The fixture fills a
 * small view, ParseFilter reads an expression against that view's column captions, and the result
 * holds either a filter or a list of errors. Match cases go through Shown, which turns the row
 * numbers from MatchingRows back into unit names; error cases inspect the parse itself. Columns
 * have to be in the view before an expression is parsed, since a name not found there is an error.
 */
#include "catalogue/listing/row_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

using Texts = std::vector<std::string>;

// Five units: UnitName, Name, BuildCostEnergy, Description, Side. VELSCOUT's energy
// keeps the blank that a compact line keeps after "="; VELWALL has no energy or side.
class RowFilterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order of the captions fixes the order of the cells in each AddRow call below.
    for (const char* caption : {"UnitName", "Name", "BuildCostEnergy", "Description", "Side"}) {
      view_.AddColumn().Caption = caption;
    }
    // Row order matters beyond the names: other tests refer to these rows by index, 0 for VELSCOUT
    // to 4 for VELMINE.
    AddRow({"VELSCOUT", "Scout Walker", " 100", "Light Laser carrier", "VEL"});
    AddRow({"VELTANK", "Heavy Tank", "2500", "heavy armour, slow", "VEL"});
    AddRow({"VELARTY", "Artillery", "999.5", "long range", "ARM"});
    AddRow({"VELWALL", "Wall", "", "Blocks \"everything\"", ""});
    AddRow({"VELMINE", "mine", "-5", "hidden", "vel"});
  }

  // The first cell becomes the row's caption and the rest its SubItems, so column n after the
  // first is SubItems[n - 1]. cells must not be empty, as front() needs an element.
  void AddRow(const Texts& cells) {
    ReportRow& row = view_.AppendRow();
    row.Caption = cells.front();
    row.SubItems.assign(cells.begin() + 1, cells.end());
  }

  // The UnitName of each row that expression shows, in the view's order.
  Texts Shown(const std::string& expression) {
    const FilterParse parse = ParseFilter(expression, view_);
    // The message is streamed only when the check fails, so front() is never reached on an empty
    // error list.
    EXPECT_TRUE(parse.Errors.empty()) << parse.Errors.front().Message;
    // No case expects this text, so a missing filter fails the comparison instead of being
    // dereferenced below.
    if (!parse.Filter) return {"no filter"};
    Texts names;
    for (int row : parse.Filter->MatchingRows(view_)) names.push_back(view_.Row(row).Caption);
    return names;
  }

  // googletest builds a new fixture for each test, so a test may add columns or cells without
  // affecting the others.
  ReportView view_;
};

// Same order as the rows in SetUp, because comparing vectors compares order too.
const Texts AllUnits = {"VELSCOUT", "VELTANK", "VELARTY", "VELWALL", "VELMINE"};

struct MatchCase {
  std::string name;
  std::string expression;
  Texts shown;
};

class FilterMatchTest : public RowFilterTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(FilterMatchTest, ShowsTheRowsThatMatchEveryTerm) { EXPECT_EQ(Shown(GetParam().expression), GetParam().shown); }

// Numeric comparison shows in BuildCostEnergy<1000: 999.5 passes, though as text it would sort
// after 1000. Against abc the cells compare as text, and the empty one of VELWALL still stays out.
// Name<H leaves out "Heavy Tank", which is longer than H and so sorts after it. In the doubled
// quote case the outer quotes delimit the word and each inner pair stands for one quote, so the
// search is for "everything" with its quotes.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterMatchTest,
    testing::Values(
        MatchCase{"EmptyLine", "", AllUnits}, MatchCase{"BlankLine", " \t ", AllUnits},
        // Plain words: any cell, letter case ignored, every word.
        MatchCase{"Word", "tank", {"VELTANK"}}, MatchCase{"WordsInOneRow", "TANK heavy", {"VELTANK"}},
        MatchCase{"WordsInDifferentCells", "laser walker", {"VELSCOUT"}},
        MatchCase{"WordsInDifferentRows", "laser tank", {}}, MatchCase{"WordPartOfANumber", "99", {"VELARTY"}},
        MatchCase{"QuotedWords", "\"heavy armour\"", {"VELTANK"}},
        MatchCase{"QuotedOperatorIsAWord", "\"Side=VEL\"", {}},
        MatchCase{"DoubledQuoteInsideQuotes", "\"\"\"everything\"\"\"", {"VELWALL"}},
        // Numbers by value; an empty cell matches no ordering operator.
        MatchCase{"LessThanANumber", "BuildCostEnergy<1000", {"VELSCOUT", "VELARTY", "VELMINE"}},
        MatchCase{"ColumnNameIgnoresCase", "buildcostenergy>=2500", {"VELTANK"}},
        MatchCase{"EqualByValue", "BuildCostEnergy=100.0", {"VELSCOUT"}},
        MatchCase{"NotEqualIncludesEmpty", "BuildCostEnergy!=100", {"VELTANK", "VELARTY", "VELWALL", "VELMINE"}},
        MatchCase{"NegativeAndDecimalBounds",
                  "BuildCostEnergy>-10 BuildCostEnergy<=999.5",
                  {"VELSCOUT", "VELARTY", "VELMINE"}},
        MatchCase{"QuotedEmptyValueFindsEmptyCells", "BuildCostEnergy=\"\"", {"VELWALL"}},
        // Texts ignoring case, in the textual sort's order.
        MatchCase{"EqualText", "Side=vel", {"VELSCOUT", "VELTANK", "VELMINE"}},
        MatchCase{"NotEqualText", "Side!=VEL", {"VELARTY", "VELWALL"}},
        MatchCase{"LessThanText", "Name<H", {"VELARTY"}},
        MatchCase{"AtLeastText", "Name>=mine", {"VELSCOUT", "VELWALL", "VELMINE"}},
        MatchCase{
            "NumberAgainstTextComparesAsText", "BuildCostEnergy<abc", {"VELSCOUT", "VELTANK", "VELARTY", "VELMINE"}},
        MatchCase{"QuotedValueWithBlank", "Name=\"scout walker\"", {"VELSCOUT"}},
        MatchCase{"Contains", "Description~ARMOUR", {"VELTANK"}},
        MatchCase{"ContainsQuoted", "Description~\"t laser\"", {"VELSCOUT"}},
        MatchCase{"WordAndTerm", "\"light laser\" Side=VEL", {"VELSCOUT"}}),
    testing_support::CaseName());

// terms and messages run in parallel, one entry for each bad term, in the order typed.
struct ErrorCase {
  std::string name;
  std::string expression;
  Texts terms;     // the bad terms, as typed
  Texts messages;  // what is said of each
};

class FilterErrorTest : public RowFilterTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(FilterErrorTest, NamesEachBadTermAndGivesNoFilter) {
  const FilterParse parse = ParseFilter(GetParam().expression, view_);
  // One bad term is enough to withhold the filter, even when the other terms are good, as tank and
  // Name=x are in the last case.
  EXPECT_FALSE(parse.Filter.has_value());
  Texts terms;
  Texts messages;
  for (const FilterError& error : parse.Errors) {
    terms.push_back(error.Term);
    messages.push_back(error.Message);
  }
  EXPECT_EQ(terms, GetParam().terms);
  EXPECT_EQ(messages, GetParam().messages);
}

// A run of operator characters is judged as a whole, so == is an unknown operator and not =
// followed by the value "=VEL". Side= with nothing after it is an error, whereas a quoted empty
// value is accepted and finds empty cells.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterErrorTest,
    testing::Values(
        ErrorCase{"UnknownColumn", "Cost<5", {"Cost<5"}, {"unknown column 'Cost' in 'Cost<5'"}},
        ErrorCase{"NoColumn", "<1000", {"<1000"}, {"malformed term '<1000': no column before '<'"}},
        ErrorCase{"NoColumnBeforeNotEqual", "!=VEL", {"!=VEL"}, {"malformed term '!=VEL': no column before '!='"}},
        ErrorCase{"NoValue",
                  "BuildCostEnergy<",
                  {"BuildCostEnergy<"},
                  {"malformed term 'BuildCostEnergy<': no value after '<'"}},
        ErrorCase{"DoubledEquals", "Side==VEL", {"Side==VEL"}, {"malformed term 'Side==VEL': unknown operator '=='"}},
        ErrorCase{"ReversedOperator", "Side=>1", {"Side=>1"}, {"malformed term 'Side=>1': unknown operator '=>'"}},
        ErrorCase{"TildeEquals", "Name~=x", {"Name~=x"}, {"malformed term 'Name~=x': unknown operator '~='"}},
        ErrorCase{"UnclosedQuote",
                  "\"heavy armour",
                  {"\"heavy armour"},
                  {"malformed term '\"heavy armour': no closing quote"}},
        ErrorCase{"UnclosedQuotedValue",
                  "tank Name=\"Light",
                  {"Name=\"Light"},
                  {"malformed term 'Name=\"Light': no closing quote"}},
        ErrorCase{"EveryBadTermInOrder",
                  "tank Cost<5 Side= Name=x",
                  {"Cost<5", "Side="},
                  {"unknown column 'Cost' in 'Cost<5'", "malformed term 'Side=': no value after '='"}}),
    testing_support::CaseName());

TEST_F(RowFilterTest, EmptyFilterMatchesEverything) {
  const RowFilter empty;
  EXPECT_TRUE(empty.MatchesEverything());
  // Having no terms means every row index is returned, not an empty list.
  EXPECT_EQ(empty.MatchingRows(view_), (std::vector<int>{0, 1, 2, 3, 4}));
  const FilterParse blank = ParseFilter("  ", view_);
  // Blank text must give a filter that is present but empty; the assertion stops the test before
  // the next line dereferences it.
  ASSERT_TRUE(blank.Filter.has_value());
  EXPECT_TRUE(blank.Filter->MatchesEverything());
  EXPECT_FALSE(ParseFilter("tank", view_).Filter->MatchesEverything());
}

TEST_F(RowFilterTest, ExactColumnSpellingWinsOverOneDifferingInCase) {
  view_.AddColumn().Caption = "side";
  // Each row already has four SubItems, so the pushed cell lands under the new sixth column. Only
  // row 2, VELARTY, gets "vel" there, and its Side is ARM, so the two columns select different
  // rows and the result tells which one was used.
  for (int row = 0; row < view_.RowCount(); ++row) view_.Row(row).SubItems.push_back(row == 2 ? "vel" : "");
  EXPECT_EQ(Shown("side=vel"), (Texts{"VELARTY"}));
  EXPECT_EQ(Shown("Side=vel"), (Texts{"VELSCOUT", "VELTANK", "VELMINE"}));
  // SIDE matches neither caption exactly, so the earlier column, Side, is taken.
  EXPECT_EQ(Shown("SIDE=vel"), (Texts{"VELSCOUT", "VELTANK", "VELMINE"})) << "the first of the two";
}

}  // namespace
}  // namespace marrowick
