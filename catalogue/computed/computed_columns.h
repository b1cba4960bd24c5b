// The computed columns of one table: formulas that may use one another and columns
// whose values the caller works out itself (the built-in ones that are no formula over
// the row's keys, such as a unit's damage per second from its weapons), checked once
// as a whole and then worked out row by row, each column after those it uses.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"
#include "catalogue/computed/formula.h"

namespace marrowick {

// The cells of one definition, asked for by the place of a key in a list of keys
// that the asker gives (ComputedColumns::Keys()): the text its table's cell shows,
// empty where the definition lacks the key. The caller finds each key's column once
// for a table, not once a row.
class DefinitionCells {
 public:
  virtual std::string_view Cell(std::size_t key) const = 0;

 protected:
  ~DefinitionCells() = default;
};

class ComputedColumns {
 public:
  // No columns.
  ComputedColumns() = default;

  // The columns of formulas, and the names of the columns ("@DPS") whose values the
  // caller gives. Refused, with a message that names the column: two columns of one
  // name (letter case ignored), a formula named as a given column, a formula that uses
  // a computed column that is neither, and formulas that use one another in a circle.
  static archive::Result<ComputedColumns> Make(std::vector<Formula> formulas, std::vector<std::string> given = {});

  // The formulas in the order they were given.
  const std::vector<Formula>& Formulas() const { return formulas_; }
  // Every key that some formula reads, each once whatever its letter case, in the
  // order first read: the list that DefinitionCells indexes.
  const std::vector<std::string>& Keys() const { return keys_; }
  // The names of the columns whose values the caller gives, in the order given.
  const std::vector<std::string>& Given() const { return given_; }

  // The value of each formula for one row into values, which has a place for each, in
  // Formulas()' order: row gives the cells of Keys(), given the values of Given() for
  // this row (a value left out counts as missing).
  void Evaluate(const DefinitionCells& row, std::span<const std::optional<double>> given,
                std::span<std::optional<double>> values) const;

 private:
  enum class Source { Key, Given, Computed };
  struct OperandSource {
    Source From = Source::Key;
    std::size_t Index = 0;  // into Keys(), Given() or Formulas()
  };

  std::vector<Formula> formulas_;
  std::vector<std::string> keys_;
  std::vector<std::string> given_;
  std::vector<std::vector<OperandSource>> sources_;  // of each formula's operands
  std::vector<std::size_t> order_;                   // each formula after those it uses
  std::size_t mostOperands_ = 0;
};

}  // namespace marrowick
