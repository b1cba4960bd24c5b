// A computed column's formula, "@Name = expression", read once and then worked out
// for each row. The expression is made of
//   numbers           12, 0.5, .5 (digits with an optional decimal point, as cells
//                     spell numbers: no sign of their own, no exponent);
//   keys              MaxDamage, reloadtime: the value of that key in the row's
//                     definition; a key inside a block is BLOCK.key (DAMAGE.default,
//                     DAMAGE.VTOL), with as many levels as the blocks nest;
//   computed columns  @DPS: the value of another computed column in the same row;
//   + - * /, parentheses, unary minus (and plus), and the functions min(a, b, ...)
//   and max(a, b, ...) of two or more values.
// * and / bind tighter than + and -, and operators of the same kind go from left to
// right. Blanks (spaces and tabs) may stand between any two parts. Keys, computed
// columns and the names min and max are read without regard to letter case.
//
// A row's value is nothing (an empty cell) when an operand is missing or not a number
// (a cell is read as a number as the filter and the value sort read it: ReadNumber),
// on a division by zero, and when the result lies beyond what a double holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marrowick {

class Formula {
 public:
  // "@Eff", as written.
  const std::string& Name() const { return name_; }
  // The whole formula as it was read, without the blanks at its ends.
  const std::string& Text() const { return text_; }
  // The part after "=", without the blanks at its ends: "MaxDamage/BuildCostMetal".
  const std::string& Expression() const { return expression_; }
  // The keys and computed columns (with their "@") that the expression reads, each once
  // whatever its letter case, spelled as first written, in the order first written.
  const std::vector<std::string>& Operands() const { return operands_; }

  // The value for one row, given the value of each operand in Operands()' order
  // (nothing for one that is missing or no number). Nothing also on a division by zero
  // and for a result beyond what a double holds.
  std::optional<double> Evaluate(std::span<const std::optional<double>> operands) const;

 private:
  friend class FormulaReader;

  enum class Code : std::uint8_t { Number, Operand, Negate, Add, Subtract, Multiply, Divide, Min, Max };
  struct Step {
    Code Op = Code::Number;
    std::uint32_t Argument = 0;  // the operand's index, or how many values min and max take
    double Value = 0;            // the number
  };

  std::string name_;
  std::string text_;
  std::string expression_;
  std::vector<std::string> operands_;
  std::vector<Step> program_;  // postfix: each step takes its values from the stack's top
  std::size_t stackDepth_ = 0;
};

// A formula that cannot be read: where the mistake is (1 for the first byte of the
// text) and a message that says what was expected there, with the place and the text:
// "expected ')' at 31 in '@Eff=MaxDamage/(BuildCostMetal'".
struct FormulaMistake {
  std::size_t Column = 0;
  std::string Message;
};

// The outcome of reading a formula: the formula, or else the mistake.
struct FormulaParse {
  std::optional<Formula> Read;
  FormulaMistake Mistake;

  bool ok() const { return Read.has_value(); }
};

// The deepest that parentheses, unary signs and functions may nest: far beyond any
// formula written by hand, and it keeps a hostile one from exhausting the stack.
inline constexpr std::size_t MaxFormulaNesting = 100;

// Reads "@Name = expression". The name is "@" and a plain name: a letter or "_", then
// letters, digits and "_".
FormulaParse ReadFormula(std::string_view text);

}  // namespace marrowick
