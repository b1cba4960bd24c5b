/*
 * Checks how rows of a view become a scatter plot, which columns it starts with and how its axes
 * are scaled. BuildScatterPlot takes a view, a list of row indexes and the columns for X, Y and an
 * optional colour; it turns rows with two numbers into points and counts the rest by reason. The
 * row list usually comes from AllRows or from a parsed filter, which separates rows that a filter
 * hides from rows that cannot be plotted. Colours depend on the whole view, while points and
 * categories depend on the rows listed. The tables near the end drive DefaultPlotColumns and
 * NiceScale case by case.
 */
#include "catalogue/compare/scatter_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "catalogue/compare/plot_axis.h"
#include "catalogue/listing/row_filter.h"
#include "store/tables/errors.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/rows_fixture.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::RowsFixture;
using Texts = std::vector<std::string>;

std::vector<int> AllRows(const ReportView& view) {
  std::vector<int> rows(static_cast<std::size_t>(view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// A filter that does not parse fails the test but does not stop it, because EXPECT_TRUE carries
// on. The empty list returned then avoids reading an optional that holds nothing.
std::vector<int> Matching(const ReportView& view, const std::string& filter) {
  FilterParse parse = ParseFilter(filter, view);
  EXPECT_TRUE(parse.Filter.has_value()) << filter;
  return parse.Filter ? parse.Filter->MatchingRows(view) : std::vector<int>{};
}

// Units as a listing shows them: names, costs and strengths as typed, some missing or
// not numbers, one name with a Latin-1 letter.
class PlotFixture : public testing::Test {
 protected:
  // A unit's row index is its UnitNumber less 101, so VELWARDN is row 1. The rows differ in what
  // they lack: ARMPEON has no MaxDamage, ARMBRUTE a cost in words, the unit with the Latin-1
  // letter no side, and CORGHOST neither of the two numbers.
  PlotFixture() : units({"UnitNumber", "UnitName", "Side", "BuildCostMetal", "MaxDamage", "Description"}) {
    units.Add({"101", "VELSCOUT", "VEL", "44", "310", "Light scout walker"});
    units.Add({"102", "VELWARDN", "vel", " 120 ", "1450.5", "Warden"});
    units.Add({"103", "VELFORGE", "VEL", "760", "3400", "Forge Yard"});
    units.Add({"104", "ARMPEON", "ARM", "55", "", "Peon without a MaxDamage"});
    units.Add({"105", "ARMBRUTE", "ARM", "lots", "900", "Brute with a text cost"});
    units.Add({"106", "VEL\xC9LAN", "", "90", "-5", "No side"});
    units.Add({"107", "CORGHOST", "COR", "", "", "Nothing to plot"});
  }

  RowsFixture units;
  // Column indexes into the captions given to the constructor. They have to be changed together
  // with that list.
  static constexpr int X = 3;
  static constexpr int Y = 4;
  static constexpr int Side = 2;
};

TEST_F(PlotFixture, PlotsTheRowsWhoseTwoCellsAreNumbersAndCountsTheOthers) {
  // Four of the seven rows have both numbers, with X values 44, 90, 120 and 760. ARMPEON and
  // CORGHOST lack a value and ARMBRUTE's "lots" is no number, which makes up the three rows left
  // out.
  const ScatterPlot plot = BuildScatterPlot(units.view, AllRows(units.view), {X, Y, std::nullopt}, "units");
  EXPECT_EQ(plot.Title, "units: MaxDamage against BuildCostMetal");
  Texts names;
  for (const PlotPoint& point : plot.Points) names.push_back(point.Name);
  // Ordered by X, whatever the view's order.
  EXPECT_EQ(names, (Texts{"VELSCOUT", "VEL\xC9LAN", "VELWARDN", "VELFORGE"}));
  // The cell holds " 120 " with spaces around it. The number is read all the same, and XText is
  // the trimmed text.
  EXPECT_EQ(plot.Points[2].X, 120);
  EXPECT_EQ(plot.Points[2].Y, 1450.5);
  EXPECT_EQ(plot.Points[2].XText, "120");
  // Row is the index in the view and not the place among the points: this point stands third but
  // came from row 1.
  EXPECT_EQ(plot.Points[2].Row, 1);
  EXPECT_EQ(plot.Points[1].Y, -5);
  // CORGHOST lacks both values and still counts once, so this figure counts rows and not empty
  // cells.
  EXPECT_EQ(plot.LeftOut.WithoutValue, 2);
  EXPECT_EQ(plot.LeftOut.NotNumber, 1);
  EXPECT_EQ(plot.RowCount, 7);
  EXPECT_EQ(plot.SummaryText(), "4 points; 3 rows left out (2 without a value, 1 not a number)");
  EXPECT_TRUE(plot.Categories.empty());
  // Without a colour column there are no categories to point into, and -1 says so.
  EXPECT_EQ(plot.Points[0].Category, -1);
  EXPECT_EQ(plot.PointText(plot.Points[0]), "VELSCOUT: BuildCostMetal 44, MaxDamage 310");
  // The axes take in every point.
  EXPECT_LE(plot.X.Min, 44);
  EXPECT_GE(plot.X.Max, 760);
  EXPECT_LE(plot.Y.Min, -5);
  EXPECT_GE(plot.Y.Max, 3400);
}

TEST_F(PlotFixture, PlotsOnlyTheRowsAFilterShows) {
  const ScatterPlot plot =
      BuildScatterPlot(units.view, Matching(units.view, "Side=vel BuildCostMetal>50"), {X, Y, Side}, "units");
  ASSERT_EQ(plot.Points.size(), 2u);
  EXPECT_EQ(plot.Points[0].Name, "VELWARDN");
  EXPECT_EQ(plot.Points[1].Name, "VELFORGE");
  // Rows the filter hides are not counted as left out; that count covers only listed rows that
  // could not be plotted.
  EXPECT_EQ(plot.LeftOut.Total(), 0);
  EXPECT_EQ(plot.SummaryText(), "2 points");
}

TEST_F(PlotFixture, ColoursEachValueOfTheColourColumnTheSameWhateverTheFilterShows) {
  const ScatterPlot all = BuildScatterPlot(units.view, AllRows(units.view), {X, Y, Side}, "units");
  // ARM has no point (its rows are left out); VEL in any case is one value, spelled as
  // its smallest spelling; the unit without a side comes last.
  ASSERT_EQ(all.Categories.size(), 2u);
  EXPECT_EQ(all.Categories[0].Name, "VEL");
  EXPECT_EQ(all.Categories[0].Points, 3);
  EXPECT_EQ(all.Categories[1].Name, ScatterPlot::NoValueName);
  EXPECT_EQ(all.Categories[1].Points, 1);
  EXPECT_EQ(all.PointText(all.Points[1]), "VEL\xC9LAN: BuildCostMetal 90, MaxDamage -5, Side (no value)");
  // A point's text keeps the spelling of its own cell, "vel", although its category is named VEL.
  EXPECT_EQ(all.PointText(all.Points[2]), "VELWARDN: BuildCostMetal 120, MaxDamage 1450.5, Side vel");

  // ARM sorts before COR and VEL in the whole view, so VEL keeps the third colour when
  // the filter hides every other side.
  const ScatterPlot vel = BuildScatterPlot(units.view, Matching(units.view, "Side=VEL"), {X, Y, Side}, "units");
  ASSERT_EQ(vel.Categories.size(), 1u);
  EXPECT_EQ(vel.Categories[0].Colour, all.Categories[0].Colour);
  // The new row repeats a side the view already has, so the order of the sides does not change.
  // ARM now has a point and becomes a category of its own, while VEL moves from index 0 to 1 and
  // must keep its colour. The row gives five cells for six columns, leaving out the Description.
  units.Add({"108", "ARMZEUS", "ARM", "200", "1200"});
  const ScatterPlot withArm = BuildScatterPlot(units.view, AllRows(units.view), {X, Y, Side}, "units");
  ASSERT_EQ(withArm.Categories.size(), 3u);
  EXPECT_EQ(withArm.Categories[0].Name, "ARM");
  EXPECT_EQ(withArm.Categories[1].Colour, vel.Categories[0].Colour);
  EXPECT_NE(withArm.Categories[0].Colour, withArm.Categories[1].Colour);
}

TEST(ScatterPlot, GroupsTheValuesPastTheNinthAsOthers) {
  RowsFixture units({"UnitName", "Cost", "Damage", "Category"});
  // Twelve different kinds, KINDA to KINDL, with the cost rising from 0 to 11. Points are ordered
  // by X, so point i is the unit with letter i.
  for (int i = 0; i < 12; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    units.Add({"VEL" + letter, std::to_string(i), "1", "KIND" + letter});
  }
  const ScatterPlot plot = BuildScatterPlot(units.view, AllRows(units.view), {1, 2, 3}, "units");
  // Nine kinds keep a category of their own, the last of them KINDI at index 8. KINDJ, KINDK and
  // KINDL share the tenth, hence "3 others" with three points.
  ASSERT_EQ(plot.Categories.size(), 10u);
  EXPECT_EQ(plot.Categories[8].Name, "KINDI");
  EXPECT_EQ(plot.Categories[9].Name, "3 others");
  EXPECT_EQ(plot.Categories[9].Points, 3);
  std::set<std::uint32_t> colours;
  for (const PlotCategory& category : plot.Categories) colours.insert(category.Colour);
  // A set drops duplicates, so ten entries mean that no two categories share a colour, the group
  // of others included.
  EXPECT_EQ(colours.size(), 10u);
  // A point among the others still tells its own value.
  EXPECT_EQ(plot.PointText(plot.Points[11]), "VELL: Cost 11, Damage 1, Category KINDL");
}

// The view has columns 0 and 1 and the single row 0. Each call goes wrong in one place only: Y is
// 2, the colour column is 5, or the row is 1.
TEST(ScatterPlot, RefusesColumnsAndRowsOutsideTheView) {
  RowsFixture units({"UnitName", "Cost"});
  units.Add({"VELSCOUT", "1"});
  EXPECT_THROW(BuildScatterPlot(units.view, std::vector<int>{0}, {1, 2, std::nullopt}, "units"), RangeError);
  EXPECT_THROW(BuildScatterPlot(units.view, std::vector<int>{0}, {1, 1, 5}, "units"), RangeError);
  EXPECT_THROW(BuildScatterPlot(units.view, std::vector<int>{1}, {1, 1, std::nullopt}, "units"), RangeError);
}

TEST(ScatterPlot, WithoutPointsHasAxesAllTheSame) {
  RowsFixture units({"UnitName", "Cost"});
  units.Add({"VELSCOUT", "cheap"});
  // The only cost is the word "cheap", so no point is left to set a range. Both axes use the same
  // column, and X falls back to 0 to 1.
  const ScatterPlot plot = BuildScatterPlot(units.view, std::vector<int>{0}, {1, 1, std::nullopt}, "units");
  EXPECT_TRUE(plot.Points.empty());
  EXPECT_EQ(plot.X.Min, 0);
  EXPECT_EQ(plot.X.Max, 1);
  EXPECT_EQ(plot.SummaryText(), "0 points; 1 row left out (1 not a number)");
}

// ---------------------------------------------------------------------------------
// Which columns are numeric, and which a plot shows first.

TEST_F(PlotFixture, AColumnIsNumericWhenOneOfTheRowsShownHoldsANumber) {
  const std::vector<int> all = AllRows(units.view);
  // UnitNumber, BuildCostMetal and MaxDamage. The cost column qualifies in spite of ARMBRUTE's
  // "lots", since one number among the rows is enough.
  EXPECT_EQ(NumericColumns(units.view, all), (std::vector<int>{0, 3, 4}));
  // Only the units without a MaxDamage: that column holds no number among them.
  EXPECT_FALSE(IsNumericColumn(units.view, Matching(units.view, "UnitNumber>=104 UnitNumber!=105 UnitNumber!=106"), Y));
  // A column outside the view is simply not numeric here, where BuildScatterPlot throws for one.
  EXPECT_FALSE(IsNumericColumn(units.view, all, 99));
}

// One listing with a single row: captions and cells belong together by position, so both lists
// need the same length.
struct DefaultCase {
  std::string name;
  ListingKind kind;
  Texts captions;
  Texts cells;
  Texts expected;  // X, Y and colour captions; "" for none
};

class DefaultColumnsTest : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultColumnsTest, ChoosesTheListingsOwnColumnsWhenTheyHoldNumbers) {
  const DefaultCase& c = GetParam();
  ReportView view;
  for (const std::string& caption : c.captions) view.AddColumn().Caption = caption;
  ReportRow& row = view.AppendRow();
  // The first cell of a row is its Caption and the others are its SubItems, so column 0 is filled
  // apart from the rest.
  row.Caption = c.cells[0];
  row.SubItems.assign(c.cells.begin() + 1, c.cells.end());
  const PlotColumns columns = DefaultPlotColumns(c.kind, view, std::vector<int>{0});
  // A column that is absent or negative becomes an empty caption, so a case can write "" for an
  // axis or a colour that was not chosen.
  const auto caption = [&view](std::optional<int> column) {
    return column && *column >= 0 ? view.Column(*column).Caption : std::string();
  };
  EXPECT_EQ((Texts{caption(columns.X), caption(columns.Y), caption(columns.Colour)}), c.expected);
}

// In UnitsWithoutStrength the empty MaxDamage gives way to UnitNumber, the other column with a
// number. In Weapons the ID holds a number and comes first, yet Range and default are chosen.
// OneNumericColumn has only Menu to offer, so Y stays empty instead of using the same column
// twice.
INSTANTIATE_TEST_SUITE_P(Listings, DefaultColumnsTest,
                         testing::Values(DefaultCase{"Units",
                                                     ListingKind::Units,
                                                     {"UnitNumber", "Side", "MaxDamage", "BuildCostMetal"},
                                                     {"101", "VEL", "310", "44"},
                                                     {"BuildCostMetal", "MaxDamage", "Side"}},
                                         DefaultCase{"UnitsWithoutStrength",
                                                     ListingKind::Units,
                                                     {"UnitNumber", "Side", "MaxDamage", "BuildCostMetal"},
                                                     {"101", "VEL", "", "44"},
                                                     {"BuildCostMetal", "UnitNumber", "Side"}},
                                         // No numbers at all (no rows, say): the listing's own columns all the same.
                                         DefaultCase{"UnitsWithoutNumbers",
                                                     ListingKind::Units,
                                                     {"UnitNumber", "Side", "MaxDamage", "BuildCostMetal"},
                                                     {"", "VEL", "", "cheap"},
                                                     {"BuildCostMetal", "MaxDamage", "Side"}},
                                         DefaultCase{"Weapons",
                                                     ListingKind::Weapons,
                                                     {"ID", "Range", "reloadtime", "default"},
                                                     {"41", "380", "0.9", "42"},
                                                     {"Range", "default", ""}},
                                         DefaultCase{"Corpses",
                                                     ListingKind::Corpses,
                                                     {"SName", "World", "metal", "damage"},
                                                     {"velscout_dead", "greenworld", "12", "300"},
                                                     {"metal", "damage", ""}},
                                         DefaultCase{"OneNumericColumn",
                                                     ListingKind::Download,
                                                     {"UnitMenu", "Menu", "UnitName"},
                                                     {"VELFORGE", "2", "VELSCOUT"},
                                                     {"Menu", "", ""}}),
                         CaseName());

// ---------------------------------------------------------------------------------
// Axes: round numbers that take in every value.

struct ScaleCase {
  std::string name;
  // The lowest and highest value to be shown, which are the input; the fields below are the scale
  // expected from them.
  double low, high;
  double min, max, step;
  Texts ticks;
};

class NiceScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(NiceScaleTest, TakesInTheValuesWithRoundTicks) {
  const ScaleCase& c = GetParam();
  const AxisScale scale = NiceScale(c.low, c.high);
  // Bounds and step may differ by rounding in the last bits, as EXPECT_DOUBLE_EQ allows. The ticks
  // are compared as text and have to match exactly.
  EXPECT_DOUBLE_EQ(scale.Min, c.min);
  EXPECT_DOUBLE_EQ(scale.Max, c.max);
  EXPECT_DOUBLE_EQ(scale.Step, c.step);
  Texts ticks;
  for (const double tick : scale.Ticks) ticks.push_back(scale.TickText(tick));
  EXPECT_EQ(ticks, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceScaleTest,
    testing::Values(
        ScaleCase{"Costs", 44, 760, 0, 800, 200, {"0", "200", "400", "600", "800"}},
        ScaleCase{"Fractions", 0.9, 4.2, 0, 5, 1, {"0", "1", "2", "3", "4", "5"}},
        ScaleCase{"Negative", -350, -20, -400, 0, 100, {"-400", "-300", "-200", "-100", "0"}},
        ScaleCase{"TenthsWithoutBinaryNoise", 0.1, 0.3, 0.1, 0.3, 0.05, {"0.10", "0.15", "0.20", "0.25", "0.30"}},
        ScaleCase{"OneValue", 5, 5, 4.4, 5.6, 0.2, {"4.4", "4.6", "4.8", "5.0", "5.2", "5.4", "5.6"}},
        ScaleCase{"OnlyZero", 0, 0, -1, 1, 0.5, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        ScaleCase{"NotFinite", -INFINITY, 1, 0, 1, 0.2, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}}),
    CaseName());

// The width of this range, 3.4e308, is more than a double can hold, so a plain high minus low
// would be infinite. The scale must stay finite, still enclose both values and keep to at most 101
// ticks.
TEST(NiceScale, KeepsBoundsNearTheLargestDoubleFinite) {
  const AxisScale scale = NiceScale(-1.7e308, 1.7e308);
  EXPECT_TRUE(std::isfinite(scale.Min));
  EXPECT_TRUE(std::isfinite(scale.Max));
  EXPECT_LE(scale.Min, -1.7e308);
  EXPECT_GE(scale.Max, 1.7e308);
  EXPECT_LE(scale.Ticks.size(), 101u);
}

}  // namespace
}  // namespace marrowick
