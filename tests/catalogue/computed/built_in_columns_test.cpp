// The built-in computed columns: a weapon's damage per second (burst, projectiles,
// missing or zero reload), a unit's from the weapons it names (several summed, one
// named twice, one not found, one without a value), its largest range, the ratios to
// its metal cost and its build time at a build power; and all of them on a small mod's
// text, read by the row builder, against a calculation by hand.
#include "catalogue/computed/built_in_columns.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/computed/computed_text.h"
#include "catalogue/computed/view_row_cells.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/keyed_cells.h"
#include "tests/catalogue/listing_fixture.h"

namespace marrowick {
namespace {

using Cells = std::map<std::string, std::string>;
using Values = std::vector<std::optional<double>>;

using testing_support::KeyedCells;

// Compares slot by slot, so that a failure names the column at fault and an expected blank is told
// apart from a 0. The size check comes first because the loop indexes both lists by one counter. A
// failed ASSERT_EQ leaves only this helper; the calling test goes on.
void ExpectValues(const Values& actual, const Values& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!expected[i]) {
      // The dereference in the message is sound: gtest evaluates the streamed text only when the
      // check fails, and this check fails only if actual[i] holds a value.
      EXPECT_EQ(actual[i], std::nullopt) << "value " << i << " is " << *actual[i];
    } else if (!actual[i]) {
      ADD_FAILURE() << "value " << i << " is empty, expected " << *expected[i];
    } else {
      // EXPECT_DOUBLE_EQ allows a few units in the last place, since sums and quotients of doubles
      // may differ there from the number written in a case.
      EXPECT_DOUBLE_EQ(*actual[i], *expected[i]) << "value " << i;
    }
  }
}

struct WeaponCase {
  std::string name;
  Cells cells;
  // nullopt expects no value at all, which is another result than 0.0: a burst of 0 gives 0.0, a
  // reload time of 0 gives nullopt.
  std::optional<double> dps;
};

class WeaponDamagePerSecond : public testing::TestWithParam<WeaponCase> {};

// Comparing two optionals checks presence and number at once. The comparison is exact, so a new
// case needs a result that the division yields without a rounding error, as 150 / 1.5 = 100 does.
TEST_P(WeaponDamagePerSecond, IsDamageTimesBurstTimesProjectilesOverReload) {
  const WeaponColumns columns;
  EXPECT_EQ(columns.DamagePerSecond(KeyedCells(columns.Keys(), GetParam().cells)), GetParam().dps);
}

// BurstAndProjectiles works out as 20 × 3 × 2 / 0.5 = 240, with keys in mixed letter case and
// blanks around a number. A missing or blank burst counts as 1, but a burst that is no number
// empties the result, so a typing error is not taken for a single shot. Damage and reload time
// have no such default: without either there is no value.
INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponDamagePerSecond,
    testing::Values(
        WeaponCase{"DamageOverReload", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}}, 100.0},
        WeaponCase{"Burst", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}, {"burst", "3"}}, 300.0},
        WeaponCase{"Projectiles", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}, {"projectiles", "2"}}, 200.0},
        WeaponCase{"BurstAndProjectiles",
                   {{"DAMAGE.default", "20"}, {"RELOADTIME", "0.5"}, {"Burst", "3"}, {"projectiles", " 2 "}},
                   240.0},
        WeaponCase{"BlankBurstCountsOne", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}, {"burst", " "}}, 100.0},
        WeaponCase{
            "BurstNoNumber", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}, {"burst", "lots"}}, std::nullopt},
        WeaponCase{"ZeroBurst", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}, {"burst", "0"}}, 0.0},
        WeaponCase{"NoReload", {{"DAMAGE.default", "150"}}, std::nullopt},
        WeaponCase{"ZeroReload", {{"DAMAGE.default", "150"}, {"reloadtime", "0"}}, std::nullopt},
        WeaponCase{"ZeroReloadWithDecimals", {{"DAMAGE.default", "150"}, {"reloadtime", "0.00"}}, std::nullopt},
        WeaponCase{"NoDamage", {{"reloadtime", "1.5"}, {"burst", "3"}}, std::nullopt},
        WeaponCase{"DamageNoNumber", {{"DAMAGE.default", "high"}, {"reloadtime", "1.5"}}, std::nullopt}),
    testing_support::CaseName());

// The weapons of a small mod, found by name without regard to letter case:
//   VEL_PULSE   150 every 1.5 s                 -> 100 per second, range 380
//   VEL_BURST   3 × 20 every 0.5 s              -> 120 per second, range 250
//   VEL_SPREAD  3 × 2 projectiles × 10 every 1  ->  60 per second, range 600
//   VEL_FLARE   no reloadtime                   ->  no value,      range 500
//   VEL_STUB    50 every 1 s, no range          ->  50 per second
class ModWeapons : public WeaponLookup {
 public:
  // Takes the unit columns because they decide, through WeaponKeys, which keys of a weapon can be
  // asked for; the cells are built for exactly those.
  explicit ModWeapons(const UnitColumns& columns) {
    const auto add = [&](const std::string& name, const Cells& cells) {
      // The name is folded here and again in Find, and both must fold alike or no weapon is found.
      // emplace keeps the first weapon if two names fold to one.
      weapons_.emplace(archive::LowerCaseName(name), KeyedCells(columns.WeaponKeys(), cells));
    };
    add("VEL_PULSE", {{"DAMAGE.default", "150"}, {"reloadtime", "1.5"}, {"range", "380"}});
    add("VEL_BURST", {{"DAMAGE.default", "20"}, {"reloadtime", "0.5"}, {"burst", "3"}, {"Range", "250"}});
    add("VEL_SPREAD",
        {{"DAMAGE.default", "10"}, {"reloadtime", "1"}, {"burst", "3"}, {"projectiles", "2"}, {"Range", "600"}});
    add("VEL_FLARE", {{"DAMAGE.default", "90"}, {"Range", "500"}});
    add("VEL_STUB", {{"DAMAGE.default", "50"}, {"reloadtime", "1"}});
  }

  // The pointer leads into the map, so it holds as long as this object does. nullptr means that no
  // weapon has the name, which Compute must turn into empty values.
  const DefinitionCells* Find(std::string_view name) const override {
    const auto found = weapons_.find(archive::LowerCaseName(name));
    return found != weapons_.end() ? &found->second : nullptr;
  }

 private:
  std::map<std::string, KeyedCells> weapons_;
};

struct UnitCase {
  std::string name;
  Cells cells;
  // ExpectValues compares by position, so these must stand in the order of UnitColumns::Columns().
  Values values;  // @DPS, @MaxRange, @DPSPerMetal, @HPPerMetal, @BuildSeconds
};

// VELSCOUT's cost, strength and build time, and its weapons.
Cells Scout(const Cells& weapons, const std::string& metal = "40") {
  Cells cells = {{"BuildCostMetal", metal}, {"MaxDamage", "320"}, {"BuildTime", "1800"}};
  // insert leaves keys that are already there untouched, so a case cannot change the metal cost
  // through the weapons; that is what the second parameter is for.
  cells.insert(weapons.begin(), weapons.end());
  return cells;
}

class UnitValues : public testing::TestWithParam<UnitCase> {};

// Both the unit's cells and the weapon lookup are temporaries. They live until the Compute call
// has ended, so pointers that Find hands out stay valid while the values are worked out; nothing
// may keep them longer.
TEST_P(UnitValues, ComeFromItsWeaponsAndItsOwnKeys) {
  const archive::Result<UnitColumns> columns = UnitColumns::Make();
  ASSERT_TRUE(columns.ok()) << columns.message();
  // The caller provides the room: one slot for each column, which Compute fills.
  Values values(columns->Columns().size());
  columns->Compute(KeyedCells(columns->Keys(), GetParam().cells), ModWeapons(*columns), values);
  ExpectValues(values, GetParam().values);
}

const std::optional<double> None;

// With a metal cost of 40, WeaponsSummed gives 100 + 120 + 60 = 280 per second, the largest range
// 600, and 280 / 40 = 7. One unknown weapon empties damage, range and damage per metal together
// rather than showing a partial sum. A known weapon lacking one value empties only what depends on
// it: VEL_FLARE leaves the range at 500, VEL_STUB leaves 150 per second and 150 / 40 = 3.75. A
// cost of 0 or no number empties just the two ratios.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitValues,
    testing::Values(
        UnitCase{"OneWeapon", Scout({{"Weapon1", "VEL_PULSE"}}), {100.0, 380.0, 2.5, 8.0, 18.0}},
        UnitCase{"WeaponsSummed",
                 Scout({{"Weapon1", "VEL_PULSE"}, {"Weapon2", "VEL_BURST"}, {"Weapon3", "VEL_SPREAD"}}),
                 {280.0, 600.0, 7.0, 8.0, 18.0}},
        UnitCase{"SlotsMayBeSkipped", Scout({{"Weapon3", "VEL_BURST"}}), {120.0, 250.0, 3.0, 8.0, 18.0}},
        UnitCase{"OneWeaponTwice",
                 Scout({{"Weapon1", "VEL_PULSE"}, {"Weapon2", "VEL_PULSE"}}),
                 {200.0, 380.0, 5.0, 8.0, 18.0}},
        UnitCase{"NamesInAnyLetterCaseWithBlanks",
                 Scout({{"weapon1", " vel_pulse "}, {"WEAPON2", "Vel_Burst"}}),
                 {220.0, 380.0, 5.5, 8.0, 18.0}},
        UnitCase{"WeaponNotFound",
                 Scout({{"Weapon1", "VEL_PULSE"}, {"Weapon2", "VEL_GHOST"}}),
                 {None, None, None, 8.0, 18.0}},
        UnitCase{"WeaponWithoutReload",
                 Scout({{"Weapon1", "VEL_PULSE"}, {"Weapon2", "VEL_FLARE"}}),
                 {None, 500.0, None, 8.0, 18.0}},
        UnitCase{"WeaponWithoutRange",
                 Scout({{"Weapon1", "VEL_PULSE"}, {"Weapon2", "VEL_STUB"}}),
                 {150.0, None, 3.75, 8.0, 18.0}},
        UnitCase{"NoWeapons", Scout({}), {None, None, None, 8.0, 18.0}},
        UnitCase{"BlankWeaponName", Scout({{"Weapon1", " "}}), {None, None, None, 8.0, 18.0}},
        UnitCase{"NoMetalCost", Scout({{"Weapon1", "VEL_PULSE"}}, "0"), {100.0, 380.0, None, None, 18.0}},
        UnitCase{"MetalCostNoNumber", Scout({{"Weapon1", "VEL_PULSE"}}, "cheap"), {100.0, 380.0, None, None, 18.0}},
        UnitCase{"NoKeysAtAll", {}, {None, None, None, None, None}}),
    testing_support::CaseName());

// Scout's BuildTime of 1800 gives 1800 / 300 = 6 and 1800 / 112.5 = 16. The test reads the last
// slot, so it first checks that @BuildSeconds is the last column.
TEST(BuildSeconds, DivideTheBuildTimeByTheBuildPower) {
  const archive::Result<UnitColumns> columns = UnitColumns::Make(300);
  ASSERT_TRUE(columns.ok()) << columns.message();
  EXPECT_EQ(columns->Columns().back().Name, "@BuildSeconds");
  EXPECT_EQ(columns->Columns().back().Tooltip, "BuildTime ÷ build power (300)");
  Values values(columns->Columns().size());
  columns->Compute(KeyedCells(columns->Keys(), Scout({})), ModWeapons(*columns), values);
  EXPECT_EQ(values.back(), 6.0);

  const archive::Result<UnitColumns> fractional = UnitColumns::Make(112.5);
  ASSERT_TRUE(fractional.ok()) << fractional.message();
  // The same list is used again and still holds 6.0, so the 16 also shows that Compute replaces
  // what it finds there.
  fractional->Compute(KeyedCells(fractional->Keys(), Scout({})), ModWeapons(*fractional), values);
  EXPECT_EQ(values.back(), 16.0);
}

TEST(BuildSeconds, RefuseABuildPowerThatIsNotAboveZero) {
  EXPECT_EQ(UnitColumns::Make(0).message(), "the build power must be a number above 0, not 0");
  EXPECT_EQ(UnitColumns::Make(-50).message(), "the build power must be a number above 0, not -50");
  // These two need a check of their own: infinity is above 0, and a comparison of NaN with 0 is
  // false either way, so a plain "not above 0" test written as power <= 0 would let both through.
  EXPECT_FALSE(UnitColumns::Make(std::numeric_limits<double>::infinity()).ok());
  EXPECT_FALSE(UnitColumns::Make(std::numeric_limits<double>::quiet_NaN()).ok());
}

// A small mod's text as modders write it: comments, keys in any letter case, a
// Latin-1 name, a weapon without ID (listed nowhere, but found by its name as the game
// finds it), read by the row builder and wired to the columns as a table would wire
// them. The cells show what a calculation by hand from the files gives.
const char* const WeaponText =
    "[VEL_PULSE]\r\n{\r\n\tID=101;\r\n\tname=Pulse \xE9mitter; // Latin-1\r\n\trange=380;\r\n"
    "\tRELOADTIME=1.5; /* was 1.2 */\r\n\t[DAMAGE]\r\n\t{\r\n\t\tdefault=150;\r\n\t\tVTOL=40;\r\n\t}\r\n}\r\n"
    "[VEL_BURST]\r\n{\r\n\tID=102;\r\n\tRange=250;\r\n\treloadtime=0.9;\r\n\tburst=3;\r\n\tprojectiles=2;\r\n"
    "\t[DAMAGE]\r\n\t{\r\n\t\tDefault=20;//per shell\r\n\t}\r\n}\r\n"
    "[VEL_NOID]\r\n{\r\n\trange=700;\r\n\treloadtime=2;\r\n\t[DAMAGE]\r\n\t{\r\n\t\tdefault=35;\r\n\t}\r\n}\r\n";

// The weapons are put in as they are, just before the closing brace, so they must be whole lines
// with their own semicolon and line end. UnitNumber is 7 in every text; the units are told apart
// by UnitName.
std::string UnitText(const std::string& name, const std::string& weapons, const std::string& metal) {
  return "[UNITINFO]\r\n{\r\n\tUnitName=" + name + ";\r\n\tUnitNumber=7;\r\n\tbuildcostmetal=" + metal +
         ";\r\n\tMaxDamage=320; // armour\r\n\tBuildTime=1800;\r\n" + weapons + "}\r\n";
}

class RowWeapons : public WeaponLookup {
 public:
  // A ViewRowCells shows the one row it was last set to, so each weapon name gets its own, left
  // standing on its row. The view must have all its rows before this runs, as they are walked only
  // once.
  RowWeapons(const ReportView& weapons, const std::vector<std::string>& keys) {
    for (const auto& row : weapons.Rows()) {
      // emplace returns the entry already there if the name is taken, and SetRow then moves it on,
      // so of two rows with one name the later counts.
      ViewRowCells& cells =
          cells_.emplace(archive::LowerCaseName(row->SectionName), ViewRowCells(weapons, keys)).first->second;
      cells.SetRow(*row);
    }
  }
  const DefinitionCells* Find(std::string_view name) const override {
    const auto found = cells_.find(archive::LowerCaseName(name));
    return found != cells_.end() ? &found->second : nullptr;
  }

 private:
  std::map<std::string, ViewRowCells> cells_;
};

TEST(BuiltInColumnsOnText, ShowTheValuesOfACalculationByHand) {
  const std::string_view weaponKeys[] = {"ID",         "SName", "Name",        "Range",
                                         "reloadtime", "burst", "projectiles", "default"};
  testing_support::TestListing weapons(weaponKeys);
  weapons.Add("weapons\\VELGUNS.TDF", WeaponText);
  ReportView unlisted;
  // VEL_NOID has no ID, so it goes to the unlisted view. The next step appends copies of such rows
  // to the weapons; without it VELSNIPE's only weapon would not be found.
  FillView(weapons.view, weapons.table(), true, NewEntriesPass, nullptr, &unlisted);
  for (const auto& row : unlisted.Rows()) weapons.view.AppendRow(std::make_unique<ReportRow>(*row));

  testing_support::TestListing units(UnitFields);
  units.Add("units\\VELSCOUT.FBI", UnitText("VELSCOUT", "\tWeapon1=VEL_PULSE;\r\n\tweapon2=vel_burst;\r\n", "40"));
  units.Add("units\\VELSNIPE.FBI", UnitText("VELSNIPE", "\tWeapon1=VEL_NOID; // long range\r\n", "0"));
  units.Add("units\\VELGHOST.FBI", UnitText("VELGHOST", "\tWeapon1=VEL_GHOST;\r\n", "40"));
  FillView(units.view, units.table(), false, NewEntriesPass, nullptr);

  const WeaponColumns weaponColumns;
  const archive::Result<UnitColumns> unitColumns = UnitColumns::Make();
  ASSERT_TRUE(unitColumns.ok()) << unitColumns.message();
  // Made after the unlisted rows were appended, or VEL_NOID would be missing from it.
  const RowWeapons lookup(weapons.view, unitColumns->WeaponKeys());

  std::map<std::string, std::string> weaponDps;
  // One reader serves the whole loop, because each value is turned into text before SetRow moves
  // to the next row.
  ViewRowCells weaponCells(weapons.view, weaponColumns.Keys());
  for (const auto& row : weapons.view.Rows()) {
    weaponCells.SetRow(*row);
    weaponDps[row->SectionName] = ComputedCellText(weaponColumns.DamagePerSecond(weaponCells));
  }
  // 150 / 1.5; 20 × 3 × 2 / 0.9; 35 / 2.
  EXPECT_EQ(weaponDps,
            (std::map<std::string, std::string>{{"VEL_PULSE", "100"}, {"VEL_BURST", "133.33"}, {"VEL_NOID", "17.5"}}));

  // VELSCOUT: 100 + 133.33 = 233.33, and that over 40 is 5.83, rounded to two decimals only in the
  // text. VELSNIPE's metal cost of 0 blanks both ratios, VELGHOST's unknown weapon the first three
  // cells.
  std::map<std::string, std::vector<std::string>> unitCells;
  ViewRowCells cells(units.view, unitColumns->Keys());
  for (const auto& row : units.view.Rows()) {
    cells.SetRow(*row);
    Values values(unitColumns->Columns().size());
    unitColumns->Compute(cells, lookup, values);
    const std::string name = row->Text(*ColumnCaptioned(units.view, "UnitName"));
    for (const std::optional<double>& value : values) unitCells[name].push_back(ComputedCellText(value));
  }
  // @DPS, @MaxRange, @DPSPerMetal, @HPPerMetal, @BuildSeconds.
  EXPECT_EQ(unitCells,
            (std::map<std::string, std::vector<std::string>>{{"VELSCOUT", {"233.33", "380", "5.83", "8", "18"}},
                                                             {"VELSNIPE", {"17.5", "700", "", "", "18"}},
                                                             {"VELGHOST", {"", "", "", "8", "18"}}}));
}

}  // namespace
}  // namespace marrowick
