// The computed columns that every table of weapons and units has:
//   weapons  @DPS          damage × burst × projectiles ÷ reloadtime, damage being the
//                          default of the [DAMAGE] block; burst and projectiles count
//                          1 where the weapon lacks them;
//   units    @DPS          the sum of the @DPS of the weapons that Weapon1, Weapon2 and
//                          Weapon3 name;
//            @MaxRange     the largest range of those weapons;
//            @DPSPerMetal  @DPS ÷ BuildCostMetal;
//            @HPPerMetal   MaxDamage ÷ BuildCostMetal;
//            @BuildSeconds BuildTime ÷ the build power (100 unless the user sets it).
// A cell is empty where a value it needs is missing or no number, on a division by
// zero (a reloadtime of 0), where a weapon that the unit names is not found, and for a
// unit that names no weapon at all (it has no damage per second to compare).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"
#include "catalogue/computed/computed_columns.h"

namespace marrowick {

// One built-in column as a table's header shows it.
struct BuiltInColumn {
  std::string Name;     // "@DPS"
  std::string Tooltip;  // how it is worked out, in UTF-8: "damage × burst × projectiles ÷ reloadtime"
  std::string Formula;  // the formula it is, in the formula language; empty for one that is no formula
};

inline constexpr double DefaultBuildPower = 100;

// The weapons' built-in columns.
class WeaponColumns {
 public:
  WeaponColumns();

  const std::vector<BuiltInColumn>& Columns() const { return columns_; }
  // The keys that a weapon's cells are asked for, by their place here: DAMAGE.default,
  // burst, projectiles and reloadtime (a table may know DAMAGE.default as "default").
  const std::vector<std::string>& Keys() const { return formulas_.Keys(); }

  // The value of each column for one weapon into values, which has a place for each,
  // in Columns()' order.
  void Compute(const DefinitionCells& weapon, std::span<std::optional<double>> values) const;
  // Its damage per second alone.
  std::optional<double> DamagePerSecond(const DefinitionCells& weapon) const;

 private:
  std::vector<BuiltInColumn> columns_;
  ComputedColumns formulas_;
  // The cell that stands for a key where the weapon lacks it, by the key's place.
  std::vector<std::string> absentCells_;
};

// The weapons that units name, as the units' columns find them.
class WeaponLookup {
 public:
  // The weapon whose section is named name (a unit's Weapon1 value, without the blanks
  // around it; letter case is the lookup's to ignore), in the copy that the game uses;
  // nullptr when no open archive defines it. Its cells are asked for by the places of
  // UnitColumns::WeaponKeys().
  virtual const DefinitionCells* Find(std::string_view name) const = 0;

 protected:
  ~WeaponLookup() = default;
};

// The units' built-in columns.
class UnitColumns {
 public:
  // Refused: a build power that is not a number above 0.
  static archive::Result<UnitColumns> Make(double buildPower = DefaultBuildPower);

  const std::vector<BuiltInColumn>& Columns() const { return columns_; }
  // The keys that a unit's cells are asked for: Weapon1, Weapon2, Weapon3, then the
  // keys of the columns that are formulas.
  const std::vector<std::string>& Keys() const { return keys_; }
  // The keys that a weapon's cells are asked for: WeaponColumns::Keys(), then Range.
  const std::vector<std::string>& WeaponKeys() const { return weaponKeys_; }

  // The value of each column for one unit into values, which has a place for each, in
  // Columns()' order.
  void Compute(const DefinitionCells& unit, const WeaponLookup& weapons, std::span<std::optional<double>> values) const;

 private:
  UnitColumns() = default;

  std::vector<BuiltInColumn> columns_;
  std::vector<std::string> keys_;
  std::vector<std::string> weaponKeys_;
  WeaponColumns weaponColumns_;
  ComputedColumns formulas_;  // the columns after @DPS and @MaxRange, which they may use
  std::size_t rangeKey_ = 0;  // Range's place in weaponKeys_
};

}  // namespace marrowick
