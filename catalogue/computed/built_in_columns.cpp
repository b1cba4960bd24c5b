/*
 * Works out the built-in columns of weapons and units. Most are formulas written as text, read and
 * checked once when WeaponColumns or UnitColumns is made and then evaluated for one definition at
 * a time through ComputedColumns. A unit's @DPS and @MaxRange are instead gathered in a loop over
 * its weapon slots and handed to the remaining formulas as given values. Cells are asked for by
 * their place in a key list, so the order in which the lists are built must match the places that
 * the Compute methods read.
 */
#include "catalogue/computed/built_in_columns.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "archive/format/path.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/text/decimal_text.h"

namespace marrowick {
namespace {

// The keys of a unit that name its weapons.
constexpr std::string_view WeaponSlots[] = {"Weapon1", "Weapon2", "Weapon3"};
constexpr std::string_view RangeKey = "Range";

// A built-in formula is part of the program: one that does not read is a fault of it.
Formula BuiltInFormula(const std::string& text) {
  FormulaParse parse = ReadFormula(text);
  if (!parse.ok()) throw std::logic_error("built-in formula: " + parse.Mistake.Message);
  return std::move(*parse.Read);
}

ComputedColumns BuiltInSet(std::vector<Formula> formulas, std::vector<std::string> given = {}) {
  archive::Result<ComputedColumns> made = ComputedColumns::Make(std::move(formulas), std::move(given));
  if (!made) throw std::logic_error("built-in columns: " + made.message());
  return std::move(made).value();
}

// A weapon's cells, with a stand-in for each key that it lacks and that has one.
class WithAbsentCells : public DefinitionCells {
 public:
  // Both arguments are held by reference, so they must outlive the adapter; Compute makes it as a
  // temporary for a single Evaluate call.
  WithAbsentCells(const DefinitionCells& cells, const std::vector<std::string>& absent)
      : cells_(cells), absent_(absent) {}
  std::string_view Cell(std::size_t key) const override {
    const std::string_view cell = cells_.Cell(key);
    // A cell of blanks alone counts as lacking, but other text is passed on as it is: a blank
    // burst reads as 1, while a burst of "x" stays "x".
    return !absent_[key].empty() && TrimBlanks(cell).empty() ? std::string_view(absent_[key]) : cell;
  }

 private:
  const DefinitionCells& cells_;
  const std::vector<std::string>& absent_;
};

// Cells whose keys stand further on in the asker's list than in the formulas' own.
class ShiftedCells : public DefinitionCells {
 public:
  ShiftedCells(const DefinitionCells& cells, std::size_t shift) : cells_(cells), shift_(shift) {}
  // With a shift of 3, the formulas' key 0 is the asker's cell 3.
  std::string_view Cell(std::size_t key) const override { return cells_.Cell(key + shift_); }

 private:
  const DefinitionCells& cells_;
  std::size_t shift_;
};

}  // namespace

WeaponColumns::WeaponColumns() {
  columns_ = {{"@DPS", "damage × burst × projectiles ÷ reloadtime",
               "@DPS = DAMAGE.default * burst * projectiles / reloadtime"}};
  // For example, damage 30, burst 2, projectiles 1 and reloadtime 1.5 give 40.
  formulas_ = BuiltInSet({BuiltInFormula(columns_[0].Formula)});
  // One entry is added for each key, even where it is empty, because WithAbsentCells indexes this
  // list by the key's place.
  for (const std::string& key : formulas_.Keys()) {
    const bool countsOne = archive::NamesEqual(key, "burst") || archive::NamesEqual(key, "projectiles");
    absentCells_.push_back(countsOne ? "1" : "");
  }
}

void WeaponColumns::Compute(const DefinitionCells& weapon, std::span<std::optional<double>> values) const {
  formulas_.Evaluate(WithAbsentCells(weapon, absentCells_), {}, values);
}

std::optional<double> WeaponColumns::DamagePerSecond(const DefinitionCells& weapon) const {
  std::optional<double> value;
  // One place is enough because there is one weapon column; a second formula in the constructor
  // would write past this span.
  Compute(weapon, std::span(&value, 1));
  return value;
}

archive::Result<UnitColumns> UnitColumns::Make(double buildPower) {
  // The finite test is needed as well, since a NaN compares false with 0 and would pass the second
  // test.
  if (!std::isfinite(buildPower) || buildPower <= 0) {
    return archive::Error{"the build power must be a number above 0, not " + ShortDecimalText(buildPower, 6)};
  }
  // The power is written into the text of @BuildSeconds and read back from it, so digits lost here
  // would change the divisor.
  const std::string power = ShortDecimalText(buildPower, 15);
  UnitColumns units;
  // The first two entries must stay first and without a formula: Compute fills them itself, and
  // the loop below reads formulas from index 2 on.
  units.columns_ = {
      {"@DPS", "the sum of the @DPS of the weapons that Weapon1, Weapon2 and Weapon3 name", ""},
      {"@MaxRange", "the largest range of the weapons that Weapon1, Weapon2 and Weapon3 name", ""},
      {"@DPSPerMetal", "@DPS ÷ BuildCostMetal", "@DPSPerMetal = @DPS / BuildCostMetal"},
      {"@HPPerMetal", "MaxDamage ÷ BuildCostMetal", "@HPPerMetal = MaxDamage / BuildCostMetal"},
      {"@BuildSeconds", "BuildTime ÷ build power (" + power + ")", "@BuildSeconds = BuildTime / " + power},
  };
  std::vector<Formula> formulas;
  for (std::size_t i = 2; i < units.columns_.size(); ++i) formulas.push_back(BuiltInFormula(units.columns_[i].Formula));
  units.formulas_ = BuiltInSet(std::move(formulas), {units.columns_[0].Name, units.columns_[1].Name});

  units.keys_.assign(std::begin(WeaponSlots), std::end(WeaponSlots));
  units.keys_.insert(units.keys_.end(), units.formulas_.Keys().begin(), units.formulas_.Keys().end());
  units.weaponKeys_ = units.weaponColumns_.Keys();
  // The place is taken before Range is appended. If Range is not found, the distance equals the
  // old size, which is the place that the appended key then gets.
  const auto range = std::find_if(units.weaponKeys_.begin(), units.weaponKeys_.end(),
                                  [](const std::string& key) { return archive::NamesEqual(key, RangeKey); });
  units.rangeKey_ = static_cast<std::size_t>(range - units.weaponKeys_.begin());
  if (range == units.weaponKeys_.end()) units.weaponKeys_.emplace_back(RangeKey);
  return units;
}

void UnitColumns::Compute(const DefinitionCells& unit, const WeaponLookup& weapons,
                          std::span<std::optional<double>> values) const {
  // The weapons named, each once for each slot that names it: two slots with one
  // weapon fire it twice.
  std::optional<double> damagePerSecond = 0.0;
  std::optional<double> maxRange;
  bool named = false;
  bool allKnown = true;
  for (std::size_t slot = 0; slot < std::size(WeaponSlots); ++slot) {
    const std::string_view name = TrimBlanks(unit.Cell(slot));
    if (name.empty()) continue;
    named = true;
    const DefinitionCells* weapon = weapons.Find(name);
    const std::optional<double> dps = weapon != nullptr ? weaponColumns_.DamagePerSecond(*weapon) : std::nullopt;
    const std::optional<double> range = weapon != nullptr ? NumberValue(weapon->Cell(rangeKey_)) : std::nullopt;
    // Once a weapon's value is missing, the sum stays missing: 20, unknown, 10 runs 20, empty,
    // empty.
    damagePerSecond = dps && damagePerSecond ? std::optional(*damagePerSecond + *dps) : std::nullopt;
    if (!range) allKnown = false;
    if (range && (!maxRange || *range > *maxRange)) maxRange = range;
  }
  // Without this test a unit with no weapons would show a sum of 0.
  values[0] = named ? damagePerSecond : std::nullopt;
  // One unknown range empties the maximum, because that range might have been the largest.
  values[1] = named && allKnown ? maxRange : std::nullopt;
  const std::optional<double> given[] = {values[0], values[1]};
  // The shift skips the three weapon slots in Keys(), and the subspan makes the first formula's
  // value land in column 2.
  formulas_.Evaluate(ShiftedCells(unit, std::size(WeaponSlots)), given, values.subspan(2));
}

}  // namespace marrowick
