// Reading a formula: a recursive descent over the text that writes the expression's
// steps in postfix order and stops at the first mistake, which it words with its place.
#include <algorithm>
#include <string>

#include "archive/format/path.h"
#include "catalogue/computed/formula.h"
#include "catalogue/text/decimal_text.h"

namespace marrowick {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ranges, so a byte above 127 belongs to no name, whatever the locale.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameByte(char c) { return IsNameStart(c) || IsDigit(c); }

}  // namespace

// Each grammar method reads from at_ on and leaves at_ behind what it took, or returns false once
// Fail has recorded the mistake; callers pass the false straight up. Precedence comes from the
// calls: Sum asks Product for its terms, Product asks Signed, Signed asks Value, and Value goes
// back to Sum inside parentheses. An operator's step is emitted after both its sides, which gives
// the postfix order.
class FormulaReader {
 public:
  explicit FormulaReader(std::string_view text) : text_(text) {}

  FormulaParse Read() {
    FormulaParse parse;
    // The formula or the mistake is moved out, so a reader serves for one call.
    if (ReadWhole()) {
      parse.Read = std::move(formula_);
    } else {
      parse.Mistake = std::move(mistake_);
    }
    return parse;
  }

 private:
  using Code = Formula::Code;

  bool ReadWhole() {
    SkipBlanks();
    const std::size_t start = at_;
    if (!Next('@')) return Fail("expected '@' and the column's name");
    const std::string_view name = PlainName();
    if (name.empty()) return Fail("expected the column's name after '@'");
    formula_.name_ = "@" + std::string(name);
    // PlainName stops at a ".", so without this "@Eff.x = 1" would be told that "=" is expected.
    if (Peek('.')) return Fail(NotPlain());
    SkipBlanks();
    if (!Next('=')) return Fail("expected '=' after the column's name");
    SkipBlanks();
    const std::size_t expressionStart = at_;
    if (!Sum(0)) return false;
    SkipBlanks();
    // Sum stops at the first byte it cannot use and still succeeds, so what is left over has to be
    // refused here: the "b" of "a b", the ")" of "a)".
    if (at_ < text_.size()) return Fail(text_[at_] == ')' ? "unmatched ')'" : "expected an operator or the end");
    // The blanks at the end were skipped above and are taken off again here; those inside the
    // expression stay.
    std::size_t end = at_;
    while (end > expressionStart && IsBlank(text_[end - 1])) --end;
    formula_.text_ = std::string(text_.substr(start, end - start));
    formula_.expression_ = std::string(text_.substr(expressionStart, end - expressionStart));
    return true;
  }

  // A sum: terms joined by + and -.
  bool Sum(std::size_t depth) {
    if (!Product(depth)) return false;
    for (;;) {
      SkipBlanks();
      if (Next('+')) {
        // Product takes every * and / that follows before Add is emitted: 1+2*3 becomes 1 2 3 * +.
        if (!Product(depth)) return false;
        Emit(Code::Add);
      } else if (Next('-')) {
        if (!Product(depth)) return false;
        // Emitted before the next term is read, so a-b-c becomes a b - c -, which is (a-b)-c.
        Emit(Code::Subtract);
      } else {
        return true;
      }
    }
  }

  // A product: signed values joined by * and /.
  bool Product(std::size_t depth) {
    if (!Signed(depth)) return false;
    for (;;) {
      SkipBlanks();
      if (Next('*')) {
        if (!Signed(depth)) return false;
        Emit(Code::Multiply);
      } else if (Next('/')) {
        if (!Signed(depth)) return false;
        Emit(Code::Divide);
      } else {
        return true;
      }
    }
  }

  // A sign belongs to the value right after it, so 2*-3 reads as 2 3 negate *. Signs may repeat,
  // each one level deeper; a plus emits no step.
  bool Signed(std::size_t depth) {
    SkipBlanks();
    if (Peek('-') || Peek('+')) {
      if (depth >= MaxFormulaNesting) return Fail(TooDeep());
      const bool negative = Peek('-');
      ++at_;
      if (!Signed(depth + 1)) return false;
      if (negative) Emit(Code::Negate);
      return true;
    }
    return Value(depth);
  }

  // A number, a key, a computed column, a function or a sum in parentheses.
  bool Value(std::size_t depth) {
    SkipBlanks();
    if (at_ >= text_.size()) return Fail(ExpectedValue());
    const char c = text_[at_];
    if (IsDigit(c) || c == '.') return Number();
    if (c == '(') {
      // depth counts the levels open around this place, not those already closed: (a)+(b) needs
      // one. 100 nested parentheses pass and the 101st is refused.
      if (depth >= MaxFormulaNesting) return Fail(TooDeep());
      ++at_;
      if (!Sum(depth + 1)) return false;
      SkipBlanks();
      return Next(')') || Fail("expected ')'");
    }
    if (c == '@') {
      ++at_;
      const std::string_view name = PlainName();
      if (name.empty()) return Fail("expected the column's name after '@'");
      if (Peek('.')) return Fail(NotPlain());
      EmitOperand("@" + std::string(name));
      return true;
    }
    if (IsNameStart(c)) return KeyOrFunction(depth);
    return Fail(ExpectedValue());
  }

  // Takes the whole run of digits and points, so "1.2.3" is judged and reported as one piece.
  bool Number() {
    const std::size_t start = at_;
    while (at_ < text_.size() && (IsDigit(text_[at_]) || text_[at_] == '.')) ++at_;
    const std::string_view spelled = text_.substr(start, at_ - start);
    const std::optional<double> value = NumberValue(spelled);
    if (!value) {
      // Back to the first digit or point, so that the mistake's place is where the number starts.
      at_ = start;
      return Fail("'" + std::string(spelled) + "' is not a number");
    }
    Emit(Code::Number, 0, *value);
    return true;
  }

  // BLOCK.key names a key inside a block; a plain name before "(" a function.
  bool KeyOrFunction(std::size_t depth) {
    const std::size_t start = at_;
    PlainName();
    const std::size_t nameEnd = at_;
    while (Next('.')) {
      const std::size_t partStart = at_;
      while (at_ < text_.size() && IsNameByte(text_[at_])) ++at_;
      if (at_ == partStart) return Fail("expected a key after '.'");
    }
    const std::string_view name = text_.substr(start, at_ - start);
    const std::size_t afterName = at_;
    SkipBlanks();
    // min and max are functions only before "(", with or without blanks between; a bare min is a
    // key.
    if (!Peek('(')) {
      at_ = afterName;
      EmitOperand(std::string(name));
      return true;
    }
    const bool isMin = archive::NamesEqual(name, "min");
    // The two ends differ when the name has a ".", so "min.x(1, 2)" is an unknown function too.
    if (nameEnd != afterName || (!isMin && !archive::NamesEqual(name, "max"))) {
      at_ = start;
      return Fail("unknown function '" + std::string(name) + "' (the functions are min and max)");
    }
    if (depth >= MaxFormulaNesting) return Fail(TooDeep());
    ++at_;
    std::uint32_t values = 0;
    for (;;) {
      if (!Sum(depth + 1)) return false;
      ++values;
      SkipBlanks();
      if (Next(',')) continue;
      if (Peek(')')) break;
      return Fail("expected ',' or ')'");
    }
    // at_ still stands on the ")", which is the place given for min(a). An empty min() has already
    // failed in Sum, which wants a value.
    if (values < 2) return Fail(std::string(isMin ? "min" : "max") + " needs two or more values");
    ++at_;
    Emit(isMin ? Code::Min : Code::Max, values);
    return true;
  }

  // Letters, digits and "_", not starting with a digit; empty when there is none.
  std::string_view PlainName() {
    const std::size_t start = at_;
    if (at_ < text_.size() && IsNameStart(text_[at_])) {
      while (at_ < text_.size() && IsNameByte(text_[at_])) ++at_;
    }
    return text_.substr(start, at_ - start);
  }

  // The step holds the operand's index in operands_, the order in which Evaluate expects the
  // values. MaxDamage+maxdamage is one operand used twice, while DPS and @DPS are two, since the
  // "@" is part of the name.
  void EmitOperand(std::string name) {
    std::vector<std::string>& operands = formula_.operands_;
    std::size_t index = 0;
    while (index < operands.size() && !archive::NamesEqual(operands[index], name)) ++index;
    if (index == operands.size()) operands.push_back(std::move(name));
    Emit(Code::Operand, static_cast<std::uint32_t>(index));
  }

  // Appends a step and follows how many values it leaves on the stack.
  void Emit(Code code, std::uint32_t argument = 0, double value = 0) {
    // For a*(b+c) the height goes 1, 2, 3, 2, 1, so stackDepth_ ends at 3. Evaluate sizes its
    // stack by this, so a new kind of step must be counted here too.
    formula_.program_.push_back({code, argument, value});
    switch (code) {
      case Code::Number:
      case Code::Operand:
        ++height_;
        formula_.stackDepth_ = std::max(formula_.stackDepth_, height_);
        break;
      case Code::Negate: break;
      case Code::Min:
      // The values taken give way to one result: max of 3 values lowers the height by 2.
      case Code::Max: height_ -= argument - 1; break;
      default: --height_;
    }
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }
  bool Peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool Next(char c) {
    if (!Peek(c)) return false;
    ++at_;
    return true;
  }

  static std::string ExpectedValue() { return "expected a number, a key, '@Name', min, max or '('"; }
  static std::string NotPlain() { return "the name of a computed column is a plain name, without '.'"; }
  static std::string TooDeep() {
    return "the formula nests more than " + std::to_string(MaxFormulaNesting) + " levels deep";
  }

  // Records the mistake at the current place; always false.
  bool Fail(const std::string& sentence) {
    // at_ counts from 0 and the place from 1, blanks at the start of the text included: "@A="
    // fails at 4.
    mistake_.Column = at_ + 1;
    mistake_.Message = sentence + " at " + std::to_string(at_ + 1) + " in '" + std::string(text_) + "'";
    return false;
  }

  // A view of the caller's text, which must outlive the reader; the formula and the mistake hold
  // copies.
  std::string_view text_;
  std::size_t at_ = 0;
  // How many values the steps emitted so far leave on the stack.
  std::size_t height_ = 0;
  Formula formula_;
  FormulaMistake mistake_;
};

FormulaParse ReadFormula(std::string_view text) { return FormulaReader(text).Read(); }

}  // namespace marrowick
