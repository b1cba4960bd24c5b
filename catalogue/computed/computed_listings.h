// The computed columns of the four listings and their cells. Each listing has its
// built-in columns (built_in_columns.h: the weapons' @DPS; the units' @DPS, @MaxRange,
// @DPSPerMetal, @HPPerMetal and @BuildSeconds; none for build menus and corpses) and
// the user's formulas ("@Eff = MaxDamage/BuildCostMetal"), which may use any key, the
// built-in columns and one another. A computed column gets a column in its listing's
// view only when something asks for it (ColumnOf), after the columns there are then;
// from then on its cells, of the rows the view lists and of those it holds back, are
// worked out again each time Compute runs: after every open, close, reload, save and
// change of values (Workspace::RankCopies does it), since a unit's damage depends on
// which copy of its weapons the game uses. A computed column is read-only: its
// ReportColumn::Computed says how its cells are worked out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"
#include "catalogue/computed/built_in_columns.h"
#include "catalogue/computed/computed_columns.h"
#include "catalogue/computed/formula.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

// One computed column of a listing as a window offers it.
struct ComputedColumnInfo {
  std::string Name;      // "@DPS", "@Eff"
  std::string Tooltip;   // how it is worked out, in UTF-8: ReportColumn::Computed of its column
  bool BuiltIn = false;  // false: one of the user's formulas
};

class ComputedListings {
 public:
  // The built-in columns with the default build power, and no formulas.
  ComputedListings();

  double BuildPower() const { return buildPower_; }
  // Refused: a power that is not a number above 0. The units' @BuildSeconds divides by it.
  archive::Status SetBuildPower(double power);

  const std::vector<Formula>& Formulas(ListingKind kind) const { return Of(kind).Formulas; }
  // The listing's formulas, as a whole in place of those before. Refused, and nothing
  // changes, with a message that names the column: two formulas of one name (letter case
  // ignored), one named as a built-in column, one that uses a computed column that is
  // neither, formulas that use one another in a circle.
  archive::Status SetFormulas(ListingKind kind, std::vector<Formula> formulas);

  // The listing's computed columns: the built-in ones, then the formulas in order.
  std::vector<ComputedColumnInfo> Columns(ListingKind kind) const;
  // The one named name, letter case ignored.
  std::optional<ComputedColumnInfo> Find(ListingKind kind, std::string_view name) const;

  // The column of listings[kind]'s view that shows the computed column name: added, with
  // its cells, where there is none yet. Nothing when the listing has no computed column
  // of that name.
  std::optional<int> ColumnOf(const std::array<Listing, 4>& listings, ListingKind kind, std::string_view name) const;
  // The views' computed columns made to agree with the columns known: a column whose
  // formula is gone leaves its view (a view sorted by it is sorted by its first column
  // again), the others take their formula's spelling and tooltip. Then Compute.
  void FollowChanges(const std::array<Listing, 4>& listings) const;
  // Works out the cells of every computed column that the views show, and sorts again
  // a view sorted by one.
  void Compute(const std::array<Listing, 4>& listings) const;

 private:
  struct Listed {
    std::vector<Formula> Formulas;
    ComputedColumns Columns;  // the formulas, with the built-in columns given
  };

  // A computed column of a view.
  struct ShownComputed {
    int Column = 0;
    std::string Name;
  };

  const Listed& Of(ListingKind kind) const { return listed_[static_cast<std::size_t>(kind)]; }
  std::span<const BuiltInColumn> BuiltInColumnsOf(ListingKind kind) const;
  // The names of the built-in columns of kind, in their order.
  std::vector<std::string> BuiltInNames(ListingKind kind) const;
  // Writes the cells of the columns shown of listings[kind], in its rows listed and held back.
  void ComputedCellsOf(const std::array<Listing, 4>& listings, ListingKind kind,
                       const std::vector<ShownComputed>& shown) const;

  double buildPower_ = DefaultBuildPower;
  WeaponColumns weapons_;
  std::optional<UnitColumns> units_;
  std::array<Listed, 4> listed_;
};

}  // namespace marrowick
