// Computed columns of one table as a whole: columns that use one another in any order,
// columns whose values the caller gives, the keys they read, and the sets that are
// refused (a name twice, a built-in name, a column that does not exist, circles).
#include "catalogue/computed/computed_columns.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/catalogue/case_name.h"
#include "tests/catalogue/keyed_cells.h"

namespace marrowick {
namespace {

using Values = std::vector<std::optional<double>>;

// A text that cannot be read fails the test but does not stop it; the formula is left out, so the
// result may be shorter than the texts. The check before the move keeps an empty Read from being
// dereferenced.
std::vector<Formula> Formulas(const std::vector<std::string>& texts) {
  std::vector<Formula> formulas;
  for (const std::string& text : texts) {
    FormulaParse parse = ReadFormula(text);
    EXPECT_TRUE(parse.ok()) << parse.Mistake.Message;
    if (parse.ok()) formulas.push_back(std::move(*parse.Read));
  }
  return formulas;
}

// Returns one value for each formula, in the order the formulas were given. The given values must
// match Given() in number and order; they may be left out only for a set made without given
// columns.
Values Evaluate(const ComputedColumns& columns, const std::map<std::string, std::string>& cells,
                const Values& given = {}) {
  Values values(columns.Formulas().size());
  columns.Evaluate(testing_support::KeyedCells(columns.Keys(), cells), given, values);
  return values;
}

// Side is text and BuildCostEnergy is absent, which the test of empty columns relies on.
const std::map<std::string, std::string> VelScout = {
    {"MaxDamage", "310"}, {"BuildCostMetal", "44"}, {"BuildTime", "1800"}, {"Side", "VEL"}};

// @Double comes before the @Eff it uses, so values must be worked out in order of use yet returned
// in the order given. Exact comparison works because doubling a double loses nothing: twice 310 /
// 44 is exactly 620 / 44. Keys() names only the keys read from the cells, not the @ columns.
TEST(ComputedColumns, UseOneAnotherInAnyOrderGiven) {
  const auto columns = ComputedColumns::Make(Formulas({"@Double = @Eff * 2", "@Eff = MaxDamage / BuildCostMetal",
                                                       "@Quadruple = @Double + @double", "@Own = BuildTime / 100"}));
  ASSERT_TRUE(columns.ok()) << columns.message();
  EXPECT_EQ(Evaluate(*columns, VelScout), (Values{620.0 / 44, 310.0 / 44, 1240.0 / 44, 18.0}));
  EXPECT_EQ(columns->Keys(), (std::vector<std::string>{"MaxDamage", "BuildCostMetal", "BuildTime"}));
}

// A missing key empties @Eff, and through it @Double; a text that is no number empties @Name.
// @Fine depends on none of them and keeps 310 - 10 = 300.
TEST(ComputedColumns, AnEmptyColumnEmptiesTheColumnsThatUseIt) {
  const auto columns = ComputedColumns::Make(Formulas({"@Eff = MaxDamage / BuildCostEnergy", "@Double = @Eff * 2",
                                                       "@Name = Side * 1", "@Fine = MaxDamage - 10"}));
  ASSERT_TRUE(columns.ok()) << columns.message();
  EXPECT_EQ(Evaluate(*columns, VelScout), (Values{std::nullopt, std::nullopt, std::nullopt, 300.0}));
}

// 88 / 44 = 2 and 88 + 400 = 488. The formulas find a given column in any letter case, while
// Given() keeps the caller's spelling. An empty @DPS empties both results, although @MaxRange has
// a value.
TEST(ComputedColumns, TakeTheValuesOfGivenColumnsFromTheCaller) {
  const auto columns =
      ComputedColumns::Make(Formulas({"@DPSPerMetal = @dps / BuildCostMetal", "@Both = @DPS + @MaxRange"}),
                            {"@DPS", "@MaxRange"});
  ASSERT_TRUE(columns.ok()) << columns.message();
  EXPECT_EQ(columns->Given(), (std::vector<std::string>{"@DPS", "@MaxRange"}));
  EXPECT_EQ(Evaluate(*columns, VelScout, {88.0, 400.0}), (Values{2.0, 488.0}));
  EXPECT_EQ(Evaluate(*columns, VelScout, {std::nullopt, 400.0}), (Values{std::nullopt, std::nullopt}));
}

// An empty set is valid and evaluates to an empty list, so callers need no special case.
TEST(ComputedColumns, NoneAtAll) {
  const auto columns = ComputedColumns::Make({});
  ASSERT_TRUE(columns.ok());
  EXPECT_EQ(Evaluate(*columns, VelScout), Values{});
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> formulas;
  std::string message;
};

class RefusedColumns : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedColumns, AreRefusedWithTheColumnsNamed) {
  // The two given names are passed in every case: they make @dps a taken name, and let @DPS in the
  // circle case count as a known column.
  const auto columns = ComputedColumns::Make(Formulas(GetParam().formulas), {"@DPS", "@MaxRange"});
  ASSERT_FALSE(columns.ok());
  EXPECT_EQ(columns.message(), GetParam().message);
}

// The messages are compared whole. A repeated name is quoted as the second formula spells it, but
// a circle uses the spelling of the definition, so @a shows as @A. In CircleBehindAColumn, @Start
// only leads into the circle and is not named; the path runs from @A over @B and @C back to @A.
INSTANTIATE_TEST_SUITE_P(
    Sets, RefusedColumns,
    testing::Values(
        RefusedCase{"NameTwice", {"@Eff = 1", "@Other = 2", "@EFF = 3"}, "the computed column @EFF is defined twice"},
        RefusedCase{
            "BuiltInName", {"@dps = MaxDamage / 10"}, "@dps is the name of a built-in column; choose another name"},
        RefusedCase{"NoSuchColumn", {"@Eff = @Efficiency * 2"}, "@Eff uses @Efficiency, which is no computed column"},
        RefusedCase{"UsesItself", {"@A = @a + 1"}, "@A uses @A: a computed column cannot be worked out from itself"},
        RefusedCase{"TwoInACircle",
                    {"@A = @B + 1", "@B = @A * 2"},
                    "@A uses @B, @B uses @A: a computed column cannot be worked out from itself"},
        RefusedCase{"CircleBehindAColumn",
                    {"@Start = @A", "@A = @B + @DPS", "@B = @C", "@C = max(@A, 1)"},
                    "@A uses @B, @B uses @C, @C uses @A: a computed column cannot be worked out from itself"}),
    testing_support::CaseName());

}  // namespace
}  // namespace marrowick
