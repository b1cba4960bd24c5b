/*
 * Keeps the computed columns of the four listings in step with the built-in columns and the user's
 * formulas. SetBuildPower and SetFormulas change the definitions alone; FollowChanges then has to
 * be called to update the columns already shown and refill their cells. ColumnOf adds a column to
 * a view on demand. All cells are written by ComputedCellsOf, which works out a row's built-in
 * values first and passes them to the formulas.
 */
#include "catalogue/computed/computed_listings.h"

#include <algorithm>
#include <span>
#include <utility>

#include "archive/format/path.h"
#include "catalogue/computed/computed_text.h"
#include "catalogue/computed/view_row_cells.h"
#include "catalogue/listing/definitions_by_name.h"

namespace marrowick {
namespace {

// The kind's numeric value is its index into the arrays of four listings, so the enumerators must
// stay within 0 to 3.
std::size_t IndexOf(ListingKind kind) { return static_cast<std::size_t>(kind); }

constexpr ListingKind EveryListing[] = {ListingKind::Units, ListingKind::Weapons, ListingKind::Download,
                                        ListingKind::Corpses};

// The weapons that units name, as the game uses them: the copy that no higher-ranked
// archive hides, its cells read from the weapons' view.
class GameWeapons final : public WeaponLookup {
 public:
  GameWeapons(const Listing& weapons, const std::vector<std::string>& keys)
      : byName_(weapons, ListingKind::Weapons), cells_(weapons.View, keys) {}

  const DefinitionCells* Find(std::string_view name) const override {
    const FoundDefinition* used = byName_.Used(name);
    if (used == nullptr) return nullptr;
    // One cells object is pointed at each weapon found, so a returned pointer describes that
    // weapon just until the next Find. UnitColumns::Compute keeps to this by reading both damage
    // and range before it goes on to the next slot.
    cells_.SetRow(*used->Row);
    return &cells_;
  }

 private:
  DefinitionsByName byName_;
  mutable ViewRowCells cells_;
};

std::string FormulaTooltip(const Formula& formula) { return formula.Name() + " = " + formula.Expression(); }

// The cell of column for row, which may lack the cells before it.
std::string& CellOf(ReportRow& row, int column) {
  if (column == 0) return row.Caption;
  if (row.SubItems.size() < static_cast<std::size_t>(column)) row.SubItems.resize(static_cast<std::size_t>(column));
  return row.SubItems[static_cast<std::size_t>(column) - 1];
}

}  // namespace

// The built-in names are registered even while there are no formulas; they are read from units_
// and weapons_, which are built before this body runs.
ComputedListings::ComputedListings() : units_(std::move(UnitColumns::Make(DefaultBuildPower)).value()) {
  for (const ListingKind kind : EveryListing) {
    listed_[IndexOf(kind)].Columns = std::move(ComputedColumns::Make({}, BuiltInNames(kind))).value();
  }
}

std::span<const BuiltInColumn> ComputedListings::BuiltInColumnsOf(ListingKind kind) const {
  if (kind == ListingKind::Units) return units_->Columns();
  if (kind == ListingKind::Weapons) return weapons_.Columns();
  return {};
}

std::vector<std::string> ComputedListings::BuiltInNames(ListingKind kind) const {
  std::vector<std::string> names;
  for (const BuiltInColumn& column : BuiltInColumnsOf(kind)) names.push_back(column.Name);
  return names;
}

// On a refusal the old columns and power stay. The names do not depend on the power, so the sets
// in listed_ need no rebuilding.
archive::Status ComputedListings::SetBuildPower(double power) {
  archive::Result<UnitColumns> units = UnitColumns::Make(power);
  if (!units) return units.error();
  units_ = std::move(units).value();
  buildPower_ = power;
  return {};
}

archive::Status ComputedListings::SetFormulas(ListingKind kind, std::vector<Formula> formulas) {
  // Make gets a copy, so that the formulas can still be stored afterwards; nothing in listed_
  // changes until the whole set has been accepted.
  archive::Result<ComputedColumns> columns = ComputedColumns::Make(formulas, BuiltInNames(kind));
  if (!columns) return columns.error();
  Listed& listed = listed_[IndexOf(kind)];
  listed.Formulas = std::move(formulas);
  listed.Columns = std::move(columns).value();
  return {};
}

// The order, built-in columns and then formulas, is also the order of the values in
// ComputedCellsOf, which finds a value by its place in this list.
std::vector<ComputedColumnInfo> ComputedListings::Columns(ListingKind kind) const {
  std::vector<ComputedColumnInfo> columns;
  for (const BuiltInColumn& column : BuiltInColumnsOf(kind)) columns.push_back({column.Name, column.Tooltip, true});
  for (const Formula& formula : Formulas(kind)) columns.push_back({formula.Name(), FormulaTooltip(formula), false});
  return columns;
}

std::optional<ComputedColumnInfo> ComputedListings::Find(ListingKind kind, std::string_view name) const {
  for (ComputedColumnInfo& column : Columns(kind)) {
    if (archive::NamesEqual(column.Name, name)) return std::move(column);
  }
  return std::nullopt;
}

// Gives the place of the named column, adding it at the right end of the view if it is not shown
// yet. The result is empty when no built-in column or formula has the name.
std::optional<int> ComputedListings::ColumnOf(const std::array<Listing, 4>& listings, ListingKind kind,
                                              std::string_view name) const {
  const std::optional<ComputedColumnInfo> known = Find(kind, name);
  if (!known) return std::nullopt;
  ReportView& view = listings[IndexOf(kind)].View;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    if (view.Column(column).Computed && archive::NamesEqual(view.Column(column).Caption, known->Name)) return column;
  }
  // The rows get their cells first, so that a view on screen reads them as soon as it
  // hears of the column.
  const int added = view.ColumnCount();
  ComputedCellsOf(listings, kind, {{added, known->Name}});
  ReportColumn column;
  column.Caption = known->Name;
  column.Computed = known->Tooltip;
  view.AddColumn(std::move(column));
  view.FitColumn(added);
  // The listing may already be set to sort by the place that the new column takes; its rows can be
  // put in order now that they have cells.
  if (listings[IndexOf(kind)].SortColumn == added) view.Sort();
  return added;
}

void ComputedListings::FollowChanges(const std::array<Listing, 4>& listings) const {
  for (const ListingKind kind : EveryListing) {
    const Listing& listing = listings[IndexOf(kind)];
    ReportView& view = listing.View;
    // Going from right to left keeps a removal from shifting the columns still to be visited.
    // Column 0, the caption, is left alone.
    for (int column = view.ColumnCount() - 1; column > 0; --column) {
      if (!view.Column(column).Computed) continue;
      const std::optional<ComputedColumnInfo> known = Find(kind, view.Column(column).Caption);
      if (known) {
        // Find ignores letter case, so a differing caption here is the same name spelled another
        // way.
        if (view.Column(column).Caption != known->Name) view.SetColumnCaption(column, known->Name);
        if (view.Column(column).Computed != known->Tooltip) view.SetColumnComputed(column, known->Tooltip);
        continue;
      }
      view.RemoveColumn(column);
      // The unlisted rows are not in this view, so their cells are erased here to keep them lined
      // up with its columns.
      for (const auto& row : listing.Unlisted.Rows()) EraseCell(*row, column);
      // With its sort column gone, the listing falls back to the caption, ascending.
      if (listing.SortColumn == column) {
        listing.SortColumn = 0;
        listing.Direction = SortDirection::Ascending;
        view.Sort();
      } else if (listing.SortColumn > column) {
        // The sort column has moved one place left: after column 5 is removed, a sort by 7 becomes
        // a sort by 6. The row order is unaffected, so no sort is needed.
        --listing.SortColumn;
      }
    }
  }
  // This runs even when no column was removed, because a formula or the build power may have
  // changed under the same name.
  Compute(listings);
}

// Refills the computed columns shown in each view. The listings can be taken in any order, since a
// unit's damage is worked out from the weapons' own keys and not from their @DPS cells.
void ComputedListings::Compute(const std::array<Listing, 4>& listings) const {
  for (const ListingKind kind : EveryListing) {
    const ReportView& view = listings[IndexOf(kind)].View;
    std::vector<ShownComputed> shown;
    for (int column = 1; column < view.ColumnCount(); ++column) {
      if (view.Column(column).Computed) shown.push_back({column, view.Column(column).Caption});
    }
    if (shown.empty()) continue;
    ComputedCellsOf(listings, kind, shown);
    const int sortColumn = listings[IndexOf(kind)].SortColumn;
    const auto sortedBy = [sortColumn](const ShownComputed& one) { return one.Column == sortColumn; };
    // Rewritten cells can upset the order just when the view is sorted by one of them.
    if (std::any_of(shown.begin(), shown.end(), sortedBy)) {
      listings[IndexOf(kind)].View.Sort();
    }
  }
}

void ComputedListings::ComputedCellsOf(const std::array<Listing, 4>& listings, ListingKind kind,
                                       const std::vector<ShownComputed>& shown) const {
  const Listing& listing = listings[IndexOf(kind)];
  const Listed& listed = Of(kind);
  // Each value of a row by its place: the built-in columns, then the formulas.
  const std::vector<ComputedColumnInfo> known = Columns(kind);
  // The first formula's place: a listing of units with five built-in columns and two formulas has
  // built-in values at 0 to 4 and formulas at 5 and 6.
  const std::size_t builtIns = known.size() - listed.Formulas.size();
  std::vector<std::pair<int, std::size_t>> written;  // a column and the place of its value
  // A shown column whose name is no longer known matches nothing here, and its cells are left as
  // they are.
  for (const ShownComputed& one : shown) {
    for (std::size_t place = 0; place < known.size(); ++place) {
      if (archive::NamesEqual(known[place].Name, one.Name)) written.emplace_back(one.Column, place);
    }
  }
  if (written.empty()) return;

  // These readers are made once per call and moved from row to row. The listings without built-in
  // columns leave both empty, and just the units need the weapons.
  std::optional<ViewRowCells> builtInCells;
  std::optional<GameWeapons> weapons;
  if (kind == ListingKind::Units) {
    builtInCells.emplace(listing.View, units_->Keys());
    weapons.emplace(listings[IndexOf(ListingKind::Weapons)], units_->WeaponKeys());
  } else if (kind == ListingKind::Weapons) {
    builtInCells.emplace(listing.View, weapons_.Keys());
  }
  ViewRowCells formulaCells(listing.View, listed.Columns.Keys());
  std::vector<std::optional<double>> values(known.size());
  const std::span<std::optional<double>> all(values);
  // Unlisted rows are filled as well, so their cells do not go stale while they are out of the
  // view.
  for (const ReportView* rows : {&listing.View, &listing.Unlisted}) {
    for (const auto& row : rows->Rows()) {
      std::fill(values.begin(), values.end(), std::nullopt);
      if (builtInCells) builtInCells->SetRow(*row);
      // The built-in values must come first, because the formulas below read them as their given
      // values, in the order of BuiltInNames.
      if (kind == ListingKind::Units) units_->Compute(*builtInCells, *weapons, all.first(builtIns));
      if (kind == ListingKind::Weapons) weapons_.Compute(*builtInCells, all.first(builtIns));
      if (!listed.Formulas.empty()) {
        formulaCells.SetRow(*row);
        listed.Columns.Evaluate(formulaCells, all.first(builtIns), all.subspan(builtIns));
      }
      // Every value has been worked out by now, since a shown formula may use a column that is not
      // shown; just the shown ones are written.
      for (const auto& [column, place] : written) CellOf(*row, column) = ComputedCellText(values[place]);
    }
  }
}

}  // namespace marrowick
