/*
 * Checks a set of formulas as a whole and then evaluates them row by row. Make resolves each
 * operand's name to an index into the keys, the given columns or the formulas, and uses a
 * depth-first search to fix an order in which a formula comes after those it uses. Evaluate then
 * follows that order with the stored indexes, so no names are compared per row.
 */
#include "catalogue/computed/computed_columns.h"

#include <algorithm>

#include "archive/format/path.h"
#include "catalogue/text/decimal_text.h"

namespace marrowick {
namespace {

using archive::Error;

std::optional<std::size_t> IndexNamed(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (archive::NamesEqual(names[i], name)) return i;
  }
  return std::nullopt;
}

// Places each formula after the formulas it uses, depth first in the order given, and
// finds a circle of formulas that use one another.
class UseOrder {
 public:
  explicit UseOrder(const std::vector<std::vector<std::size_t>>& uses) : uses_(uses), state_(uses.size()) {}

  // Fills order; on a circle, gives the formulas along it, the first one again at its end.
  std::vector<std::size_t> Find(std::vector<std::size_t>& order) {
    for (std::size_t formula = 0; formula < uses_.size(); ++formula) {
      if (state_[formula] == State::Unseen && !Visit(formula, order)) return circle_;
    }
    return {};
  }

 private:
  enum class State { Unseen, OnPath, Placed };

  // Appends formula to order once everything it uses has been placed: if A uses B and B uses C,
  // the order is C, B, A.
  bool Visit(std::size_t formula, std::vector<std::size_t>& order) {
    state_[formula] = State::OnPath;
    path_.push_back(formula);
    for (const std::size_t used : uses_[formula]) {
      // A formula still on the path has been reached from itself. With the path A, B, C and C
      // using B, the circle is B, C, B; A leads to it but is left out.
      if (state_[used] == State::OnPath) {
        circle_.assign(std::find(path_.begin(), path_.end(), used), path_.end());
        circle_.push_back(used);
        // The path is not unwound here, because a failure ends the whole search.
        return false;
      }
      if (state_[used] == State::Unseen && !Visit(used, order)) return false;
    }
    path_.pop_back();
    state_[formula] = State::Placed;
    order.push_back(formula);
    return true;
  }

  const std::vector<std::vector<std::size_t>>& uses_;
  std::vector<State> state_;
  std::vector<std::size_t> path_;
  std::vector<std::size_t> circle_;
};

}  // namespace

archive::Result<ComputedColumns> ComputedColumns::Make(std::vector<Formula> formulas, std::vector<std::string> given) {
  ComputedColumns columns;
  columns.formulas_ = std::move(formulas);
  columns.given_ = std::move(given);
  std::vector<std::string> names;
  // All names are gathered before any operand is resolved, so a formula may use one that stands
  // later in the list.
  for (const Formula& formula : columns.formulas_) {
    if (IndexNamed(columns.given_, formula.Name())) {
      return Error{formula.Name() + " is the name of a built-in column; choose another name"};
    }
    if (IndexNamed(names, formula.Name())) return Error{"the computed column " + formula.Name() + " is defined twice"};
    names.push_back(formula.Name());
  }

  std::vector<std::vector<std::size_t>> uses(columns.formulas_.size());
  for (std::size_t f = 0; f < columns.formulas_.size(); ++f) {
    const Formula& formula = columns.formulas_[f];
    std::vector<OperandSource>& sources = columns.sources_.emplace_back();
    for (const std::string& operand : formula.Operands()) {
      // An operand without a leading @ is a key of the row; it is added to the key list the first
      // time it is read.
      if (!operand.starts_with('@')) {
        std::optional<std::size_t> key = IndexNamed(columns.keys_, operand);
        if (!key) {
          key = columns.keys_.size();
          columns.keys_.push_back(operand);
        }
        sources.push_back({Source::Key, *key});
      } else if (const std::optional<std::size_t> used = IndexNamed(names, operand)) {
        sources.push_back({Source::Computed, *used});
        // Just the uses of other formulas bear on the order; given values are known before
        // evaluation starts.
        uses[f].push_back(*used);
      } else if (const std::optional<std::size_t> builtIn = IndexNamed(columns.given_, operand)) {
        sources.push_back({Source::Given, *builtIn});
      } else {
        return Error{formula.Name() + " uses " + operand + ", which is no computed column"};
      }
    }
    columns.mostOperands_ = std::max(columns.mostOperands_, sources.size());
  }

  const std::vector<std::size_t> circle = UseOrder(uses).Find(columns.order_);
  if (!circle.empty()) {
    std::string chain;
    // The first formula stands again at the circle's end, so the loop stops one short: A, B, A
    // reads "A uses B, B uses A".
    for (std::size_t i = 0; i + 1 < circle.size(); ++i) {
      chain += (i == 0 ? "" : ", ") + names[circle[i]] + " uses " + names[circle[i + 1]];
    }
    return Error{chain + ": a computed column cannot be worked out from itself"};
  }
  return columns;
}

void ComputedColumns::Evaluate(const DefinitionCells& row, std::span<const std::optional<double>> given,
                               std::span<std::optional<double>> values) const {
  // One buffer, sized for the formula with the most operands, serves them all.
  std::vector<std::optional<double>> operands(mostOperands_);
  for (const std::size_t f : order_) {
    const std::vector<OperandSource>& sources = sources_[f];
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const OperandSource& source = sources[i];
      switch (source.From) {
        case Source::Key: operands[i] = NumberValue(row.Cell(source.Index)); break;
        case Source::Given: operands[i] = source.Index < given.size() ? given[source.Index] : std::nullopt; break;
        // This value has already been written for the current row, because order_ places the used
        // formula earlier.
        case Source::Computed: operands[i] = values[source.Index]; break;
      }
    }
    // The result goes to the formula's own index, not its turn in order_. The span ends at this
    // formula's operands, since places beyond them may hold another formula's.
    values[f] = formulas_[f].Evaluate(std::span(operands.data(), sources.size()));
  }
}

}  // namespace marrowick
