// The formula reader: what a formula works out to for a row (precedence, parentheses,
// min and max, keys inside blocks, missing operands, cells that are no numbers,
// division by zero), every kind of mistake with its place, and the text of a value.
#include "catalogue/computed/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/computed/computed_text.h"
#include "catalogue/text/decimal_text.h"
#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

using Cells = std::map<std::string, std::string>;

// A unit's cells, with the letter case of its keys as a hand-written file has them.
const Cells VelScout = {
    {"MaxDamage", "310"},
    {"BuildCostMetal", " 44 "},
    {"BuildTime", "1800"},
    {"Side", "VEL"},
    {"DAMAGE.default", "150"},
    {"DAMAGE.VTOL", "40"},
    {"Range", "380"},
    {"reloadtime", "0.5"},
    {"Zero", "0"},
    {"ZeroAgain", "0.0"},
    {"Lots", "lots"},
    {"Exponent", "1e3"},
    {"Hex", "0x10"},
    {"Huge", "1" + std::string(200, '0')},
};

// The cell of an operand, its key's letter case ignored; a computed column's value
// stands in the cells under its name too.
std::optional<double> OperandValue(const Cells& cells, const std::string& operand) {
  // The map itself tells letter cases apart, so a plain find would miss 'maxdamage' when the cell
  // is under 'MaxDamage'. The walk goes through the cells in the map's order and stops at the
  // first key that matches with letter case ignored.
  for (const auto& [key, cell] : cells) {
    // A cell that is present but holds no number ends the search with an empty result, so 'lots'
    // or '0x10' looks the same to the formula as a key that is missing.
    if (archive::NamesEqual(key, operand)) return NumberValue(cell);
  }
  return std::nullopt;
}

// Looks the operands up in the order in which Operands() lists them. The formula matches values to
// operands by position, so a missing operand must still be pushed as an empty value; leaving it
// out would shift the later values onto the wrong operands.
std::optional<double> Evaluate(const Formula& formula, const Cells& cells) {
  std::vector<std::optional<double>> values;
  for (const std::string& operand : formula.Operands()) values.push_back(OperandValue(cells, operand));
  return formula.Evaluate(values);
}

// One formula and its result over the VelScout cells. An empty value means that the formula reads
// without a mistake and still gives no number for this row.
struct ValueCase {
  std::string name;
  std::string formula;
  std::optional<double> value;
};

class FormulaValue : public testing::TestWithParam<ValueCase> {};

TEST_P(FormulaValue, WorksOutTheRowsValue) {
  const FormulaParse parse = ReadFormula(GetParam().formula);
  // Stops the test when the formula is refused, because the next line reads through parse.Read.
  ASSERT_TRUE(parse.ok()) << parse.Mistake.Message;
  const std::optional<double> value = Evaluate(*parse.Read, VelScout);
  if (!GetParam().value) {
    // The streamed part of a GoogleTest check is worked out only when the check fails. Here that
    // means a value is present, so reading it for the message is valid.
    EXPECT_EQ(value, std::nullopt) << *value;
  } else {
    // An ASSERT rather than an EXPECT: without a value the test must end here, before the next
    // line reads it.
    ASSERT_NE(value, std::nullopt);
    // Compares with the few units of rounding that EXPECT_DOUBLE_EQ allows, which suits results
    // such as 310.0 / 44 that have no exact binary form.
    EXPECT_DOUBLE_EQ(*value, *GetParam().value);
  }
}

// The results are chosen so that a wrong order shows. 10 - 4 - 3 is 3 from the left but 9 from the
// right, and 100 / 10 / 5 is 2 rather than 50. In -(1 + 2) - -4 the signs give -3 + 4 = 1. Huge is
// 1 followed by 200 zeros, so its square exceeds a double. Dividing 1 by that infinity would give
// 0 in plain floating point, yet the expected cell is empty: an overflow on the way empties the
// result even when a later step would bring it back into range.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaValue,
    testing::Values(
        // Precedence and order: * and / before + and -, each from left to right.
        ValueCase{"ProductBeforeSum", "@A = 2 + 3 * 4", 14}, ValueCase{"SumsFromTheLeft", "@A = 10 - 4 - 3", 3},
        ValueCase{"QuotientsFromTheLeft", "@A = 100 / 10 / 5", 2},
        ValueCase{"ParenthesesFirst", "@A = (2 + 3) * 4", 20}, ValueCase{"NestedParentheses", "@A=((1+2)*(3+4))/7", 3},
        ValueCase{"UnaryMinus", "@A = -3 * -2", 6}, ValueCase{"MinusBeforeParentheses", "@A = -(1 + 2) - -4", 1},
        ValueCase{"UnaryPlus", "@A = +2 - +1", 1}, ValueCase{"NumbersAsCellsSpellThem", "@A = .5 + 5. + 0.25", 5.75},
        ValueCase{"BlanksAndTabsAnywhere", " \t@A\t=\t2*  ( 1+1 ) ", 4},
        // Keys, letter case ignored, with blanks around a cell's number.
        ValueCase{"Keys", "@Eff = MaxDamage / BuildCostMetal", 310.0 / 44},
        ValueCase{"KeysInAnyLetterCase", "@Eff = maxdamage / BUILDCOSTMETAL", 310.0 / 44},
        ValueCase{"KeysInsideBlocks", "@A = DAMAGE.default + DAMAGE.vtol", 190},
        ValueCase{"Min", "@A = min(Range, 500)", 380}, ValueCase{"Max", "@A = max(Range, 500)", 500},
        ValueCase{"MinOfMany", "@A = MIN(4, 3, Range, 7)", 3},
        ValueCase{"FunctionsNest", "@A = max(min(1, 2), min(5, 4)) * 2", 8},
        // An operand that is missing or no number empties the cell, whatever else.
        ValueCase{"MissingKey", "@A = MaxDamage / BuildCostEnergy", std::nullopt},
        ValueCase{"MissingKeyTimesZero", "@A = 0 * BuildCostEnergy", std::nullopt},
        ValueCase{"MissingKeyInsideMin", "@A = min(Range, WeaponRange)", std::nullopt},
        ValueCase{"MissingKeyOfAnotherBlock", "@A = DAMAGE.SHIPS", std::nullopt},
        ValueCase{"Text", "@A = Side + 1", std::nullopt}, ValueCase{"WordForANumber", "@A = Lots", std::nullopt},
        ValueCase{"NumberWithAnExponent", "@A = Exponent", std::nullopt},
        ValueCase{"HexadecimalNumber", "@A = Hex", std::nullopt},
        // Division by zero, and values beyond what a double holds.
        ValueCase{"DivisionByZero", "@A = MaxDamage / 0", std::nullopt},
        ValueCase{"DivisionByAZeroCell", "@A = MaxDamage / ZeroAgain", std::nullopt},
        ValueCase{"DivisionByAZeroSum", "@A = 1 / (Range - Range)", std::nullopt},
        ValueCase{"ZeroDividedIsZero", "@A = Zero / 5", 0},
        ValueCase{"BeyondADouble", "@A = Huge * Huge", std::nullopt},
        ValueCase{"BeyondADoubleThenBack", "@A = 1 / (Huge * Huge)", std::nullopt}),
    testing_support::CaseName());

// Blanks around the whole formula are dropped while those inside stay as written. Operands are
// merged with letter case ignored: they stand in the order of their first appearance and keep that
// first spelling, so maxdamage joins MaxDamage and @dps joins @DPS. The five mentions therefore
// give three operands.
TEST(FormulaText, KeepsTheNameTheExpressionAndEachOperandOnce) {
  const FormulaParse parse = ReadFormula("  @Eff = (MaxDamage + maxdamage) / DAMAGE.default * @DPS + @dps  ");
  ASSERT_TRUE(parse.ok()) << parse.Mistake.Message;
  EXPECT_EQ(parse.Read->Name(), "@Eff");
  EXPECT_EQ(parse.Read->Text(), "@Eff = (MaxDamage + maxdamage) / DAMAGE.default * @DPS + @dps");
  EXPECT_EQ(parse.Read->Expression(), "(MaxDamage + maxdamage) / DAMAGE.default * @DPS + @dps");
  EXPECT_EQ(parse.Read->Operands(), (std::vector<std::string>{"MaxDamage", "DAMAGE.default", "@DPS"}));
}

// The operands are x and y, in that order, but the values hold a single number, for x. Evaluate
// must treat the position past the end of the values as an empty operand instead of reading beyond
// them.
TEST(FormulaText, AnOperandLeftOutByTheCallerCountsAsMissing) {
  const FormulaParse parse = ReadFormula("@A = x + y");
  ASSERT_TRUE(parse.ok());
  const std::vector<std::optional<double>> onlyX = {1.0};
  EXPECT_EQ(parse.Read->Evaluate(onlyX), std::nullopt);
}

// A formula that must be refused, with the full message and the place. Columns count from 1, and a
// mistake at the end of the text has the column just after its last character: '@Eff=' is five
// characters long, so the missing expression is at 6.
struct MistakeCase {
  std::string name;
  std::string formula;
  std::string message;
  std::size_t column;
};

class FormulaMistakes : public testing::TestWithParam<MistakeCase> {};

TEST_P(FormulaMistakes, AreRefusedWithThePlaceOfTheMistake) {
  const FormulaParse parse = ReadFormula(GetParam().formula);
  ASSERT_FALSE(parse.ok());
  // The message already contains the column and the formula. The column is checked on its own as
  // well, since callers can read it from the mistake without taking the message apart.
  EXPECT_EQ(parse.Mistake.Message, GetParam().message);
  EXPECT_EQ(parse.Mistake.Column, GetParam().column);
}

// The column depends on the kind of mistake. '1.2.3' is taken whole as one bad number and reported
// at its start, column 6, whereas '1e3' reads as the number 1 and the mistake is the 'e' at 7,
// where an operator should follow. An unknown function is reported at the start of its name, but
// too few values for min at the closing parenthesis, column 11 in '@Eff=min(4)', because only
// there is the count known.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaMistakes,
    testing::Values(
        MistakeCase{"Empty", "", "expected '@' and the column's name at 1 in ''", 1},
        MistakeCase{"NoAt", "Eff = 1", "expected '@' and the column's name at 1 in 'Eff = 1'", 1},
        MistakeCase{"NoName", "@ = 1", "expected the column's name after '@' at 2 in '@ = 1'", 2},
        MistakeCase{"NameStartsWithADigit", "@1st = 1", "expected the column's name after '@' at 2 in '@1st = 1'", 2},
        MistakeCase{"NameNotPlain", "@Eff.x = 1",
                    "the name of a computed column is a plain name, without '.' at 5 in '@Eff.x = 1'", 5},
        MistakeCase{"NoEquals", "@Eff MaxDamage", "expected '=' after the column's name at 6 in '@Eff MaxDamage'", 6},
        MistakeCase{"NoExpression", "@Eff=", "expected a number, a key, '@Name', min, max or '(' at 6 in '@Eff='", 6},
        MistakeCase{"UnclosedParenthesis", "@Eff=MaxDamage/(BuildCostMetal",
                    "expected ')' at 31 in '@Eff=MaxDamage/(BuildCostMetal'", 31},
        MistakeCase{"UnmatchedParenthesis", "@Eff=MaxDamage/BuildCostMetal)",
                    "unmatched ')' at 30 in '@Eff=MaxDamage/BuildCostMetal)'", 30},
        MistakeCase{"NoOperator", "@Eff=MaxDamage BuildCostMetal",
                    "expected an operator or the end at 16 in '@Eff=MaxDamage BuildCostMetal'", 16},
        MistakeCase{"UnknownOperator", "@Eff=2^3", "expected an operator or the end at 7 in '@Eff=2^3'", 7},
        MistakeCase{"OperatorWithoutValue", "@Eff=3*",
                    "expected a number, a key, '@Name', min, max or '(' at 8 in '@Eff=3*'", 8},
        MistakeCase{"TwoOperators", "@Eff=3*/2",
                    "expected a number, a key, '@Name', min, max or '(' at 8 in '@Eff=3*/2'", 8},
        MistakeCase{"UnknownCharacter", "@Eff=#", "expected a number, a key, '@Name', min, max or '(' at 6 in '@Eff=#'",
                    6},
        MistakeCase{"NotANumber", "@Eff=1.2.3", "'1.2.3' is not a number at 6 in '@Eff=1.2.3'", 6},
        MistakeCase{"LonePoint", "@Eff=2*.", "'.' is not a number at 8 in '@Eff=2*.'", 8},
        MistakeCase{"Exponent", "@Eff=1e3", "expected an operator or the end at 7 in '@Eff=1e3'", 7},
        MistakeCase{"UnknownFunction", "@Eff=sqrt(4)",
                    "unknown function 'sqrt' (the functions are min and max) at 6 in '@Eff=sqrt(4)'", 6},
        MistakeCase{"KeyInsideABlockAsAFunction", "@Eff=DAMAGE.min(4, 5)",
                    "unknown function 'DAMAGE.min' (the functions are min and max) at 6 in '@Eff=DAMAGE.min(4, 5)'", 6},
        MistakeCase{"MinOfOneValue", "@Eff=min(4)", "min needs two or more values at 11 in '@Eff=min(4)'", 11},
        MistakeCase{"MaxWithoutValues", "@Eff=max()",
                    "expected a number, a key, '@Name', min, max or '(' at 10 in '@Eff=max()'", 10},
        MistakeCase{"WrongSeparator", "@Eff=max(4;5)", "expected ',' or ')' at 11 in '@Eff=max(4;5)'", 11},
        MistakeCase{"UnclosedFunction", "@Eff=max(4, 5", "expected ',' or ')' at 14 in '@Eff=max(4, 5'", 14},
        MistakeCase{"NoKeyAfterThePoint", "@Eff=DAMAGE.", "expected a key after '.' at 13 in '@Eff=DAMAGE.'", 13},
        MistakeCase{"NoColumnNameAfterAt", "@Eff=@ + 1", "expected the column's name after '@' at 7 in '@Eff=@ + 1'",
                    7},
        MistakeCase{"ComputedColumnNotPlain", "@Eff=@DPS.x",
                    "the name of a computed column is a plain name, without '.' at 10 in '@Eff=@DPS.x'", 10}),
    testing_support::CaseName());

// Nesting as deep as MaxFormulaNesting reads; one level more is refused where it
// starts, so that no text can exhaust the stack.
TEST(FormulaNesting, IsReadUpToItsLimitAndRefusedBeyond) {
  // Puts the number 1 inside the given count of parentheses: two levels give '@A=((1))'.
  const auto nested = [](std::size_t levels) {
    return "@A=" + std::string(levels, '(') + "1" + std::string(levels, ')');
  };
  const FormulaParse deepest = ReadFormula(nested(MaxFormulaNesting));
  ASSERT_TRUE(deepest.ok()) << deepest.Mistake.Message;
  EXPECT_EQ(Evaluate(*deepest.Read, {}), 1);

  const std::string tooDeep = nested(MaxFormulaNesting + 1);
  // The prefix '@A=' takes columns 1 to 3 and the 100 allowed parentheses take 4 to 103, so the
  // first one too many stands at 104. The message spells the limit out as 100, so changing
  // MaxFormulaNesting means changing this text and the columns here.
  EXPECT_EQ(ReadFormula(tooDeep).Mistake.Message,
            "the formula nests more than 100 levels deep at 104 in '" + tooDeep + "'");
  // A minus sign in front of a value counts as a level just as a parenthesis does. The 101st sign
  // is at column 104 again, and reading stops there although almost 100,000 signs follow.
  const std::string signs = "@A=" + std::string(100000, '-') + "1";
  EXPECT_EQ(ReadFormula(signs).Mistake.Column, 104u);
  // Opens a thousand calls of max, one inside the other, and ends after a comma. Only the refusal
  // is checked here, not its place.
  const std::string functions = "@A=" + [] {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "max(1,";
    return text;
  }();
  EXPECT_FALSE(ReadFormula(functions).ok());
}

// A long sum needs no deep stack and no nesting: it reads and works out.
TEST(FormulaNesting, LongSumsAreNoNesting) {
  std::string text = "@A=0";
  // The additions stand side by side at one level, so 10,000 of them must pass although the
  // nesting limit is 100.
  for (int i = 0; i < 10000; ++i) text += "+1";
  const FormulaParse parse = ReadFormula(text);
  ASSERT_TRUE(parse.ok()) << parse.Mistake.Message;
  EXPECT_EQ(Evaluate(*parse.Read, {}), 10000);
  text = "@A=1";
  // Each factor closes its parenthesis before the next one opens, so the text is never more than
  // one level deep. A hundred factors of 2 multiply to 2 to the power of 100, which a double holds
  // exactly.
  for (int i = 0; i < 100; ++i) text += "*(1+1)";
  EXPECT_DOUBLE_EQ(*Evaluate(*ReadFormula(text).Read, {}), std::ldexp(1.0, 100));
}

// A computed value and the text its cell shows. No value gives an empty text, which is different
// from the '0' shown for zero.
struct TextCase {
  std::string name;
  std::optional<double> value;
  std::string text;
};

class ComputedText : public testing::TestWithParam<TextCase> {};

TEST_P(ComputedText, ShowsTheValueAsACellNumber) {
  EXPECT_EQ(ComputedCellText(GetParam().value), GetParam().text);
  // What the cell shows reads back as a number, as the filter and the sort read it.
  if (GetParam().value) {
    // The expected text stands in for the real one, since the check above has compared the two.
    // The case without a value is left out because it has no number to read back.
    EXPECT_TRUE(NumberValue(GetParam().text).has_value());
  }
}

// From 1 upwards the text has at most two decimals: 310 / 44 is 7.04545... and shows as 7.05. The
// smaller ratios keep three significant digits, so 10 / 3000 shows as 0.00333 instead of vanishing
// as 0.00. Zeros at the end are dropped, which turns 0.99996 into a bare 1, and a negative value
// too small to show loses its minus sign as well. 1e15 is written out in full because NumberValue
// reads no exponents.
INSTANTIATE_TEST_SUITE_P(
    Values, ComputedText,
    testing::Values(TextCase{"Nothing", std::nullopt, ""}, TextCase{"Zero", 0.0, "0"}, TextCase{"Whole", 14.0, "14"},
                    TextCase{"TwoDecimals", 310.0 / 44, "7.05"}, TextCase{"Thousands", 1234.5678, "1234.57"},
                    TextCase{"Negative", -12.5, "-12.5"}, TextCase{"Half", 0.5, "0.5"},
                    TextCase{"Third", 1.0 / 3, "0.333"}, TextCase{"SmallRatio", 10.0 / 3000, "0.00333"},
                    TextCase{"SmallRatioExact", 0.0125, "0.0125"}, TextCase{"SmallNegative", -0.0004, "-0.0004"},
                    TextCase{"RoundsUpToOne", 0.99996, "1"}, TextCase{"TooSmallToShow", -1e-20, "0"},
                    TextCase{"Large", 1e15, "1000000000000000"}),
    testing_support::CaseName());

}  // namespace
}  // namespace marrowick
