// Every key of a definition beyond its table's own columns: read into its row (a
// nested block's keys as "BLOCK.key"), numbered in the listing's registry in the order
// first seen, counted, given columns on demand, and filtered on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "catalogue/changes/csv_import.h"
#include "catalogue/compare/definition_compare.h"
#include "catalogue/listing/key_columns.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/row_filter.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/listing_fixture.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::TestListing;
using Keys = std::map<std::string, std::string>;

// The other keys of row, by name.
Keys OtherKeysOf(const ReportView& view, const ReportRow& row) {
  // A row holds its other keys by number, so view must be the one whose registry numbered them.
  // The map sorts by name, so comparing two results says nothing about the order of the items in
  // the row.
  Keys keys;
  for (const KeyValues::Item& item : row.OtherKeys.Items())
    keys[view.Keys().Name(item.Key)] = row.OtherKeys.ValueOf(item);
  return keys;
}

// The registry's names in the order of their numbers.
std::vector<std::string> NamesOf(const KeyRegistry& keys) {
  // Key numbers run from 0 to Size() - 1 without gaps, so counting up gives the order of
  // registration.
  std::vector<std::string> names;
  for (KeyNumber key = 0; key < keys.Size(); ++key) names.push_back(keys.Name(key));
  return names;
}

struct ReadCase {
  std::string name;
  // Chooses the weapon columns and a row per section when true, the unit columns and a row per
  // file when false.
  bool sectioned;
  std::string text;
  std::vector<Keys> rows;  // each row's other keys, in view order
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class OtherKeysReading : public ::testing::TestWithParam<ReadCase> {};

// Reads one definition file through the normal filling and compares what each listed row holds
// besides its columns. Keys that have a column of their own, such as UnitNumber or ID, must not
// turn up here.
TEST_P(OtherKeysReading, EachRowHoldsItsKeysBeyondTheColumns) {
  const ReadCase& c = GetParam();
  // The explicit span gives both branches of the conditional one type; the other field list
  // converts to it.
  TestListing listing(c.sectioned ? std::span<const std::string_view>(WeaponFields) : UnitFields);
  listing.Add(c.sectioned ? "weapons\\VELBEAMS.TDF" : "units\\VELSCOUT.FBI", c.text);
  FillView(listing.view, listing.table(), c.sectioned, NewEntriesPass, nullptr);
  // Has to stop the test on a mismatch, since the loop below uses the row number as an index into
  // c.rows.
  ASSERT_EQ(listing.view.RowCount(), static_cast<int>(c.rows.size()));
  for (int row = 0; row < listing.view.RowCount(); ++row)
    EXPECT_EQ(OtherKeysOf(listing.view, listing.view.Row(row)), c.rows[static_cast<std::size_t>(row)]) << row;
}

// Values keep the blanks after the equals sign and lose those before the semicolon: "TurnRate =
// 600 ;" gives the key "TurnRate" and the value " 600". UnitName, UnitNumber and MaxDamage are
// missing from the expected keys because the unit table has columns for them. In the weapon case
// default=155 fills the default column and is still expected as "DAMAGE.default".
INSTANTIATE_TEST_SUITE_P(
    Definitions, OtherKeysReading,
    ::testing::Values(
        ReadCase{"UnitKeysInAnyCaseBesideTheColumns",
                 false,
                 "// Wayfinder\r\n[UNITINFO] // the scout\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n"
                 "\tmaxvelocity=2.5; // tuned\r\n\tTurnRate = 600 ;\r\n\tCanFly=0;\r\n\tMaxDamage=310;\r\n}\r\n",
                 {{{"maxvelocity", "2.5"}, {"TurnRate", " 600"}, {"CanFly", "0"}}}},
        ReadCase{"TheFirstOfADuplicatedKeyWins",
                 false,
                 "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tAcceleration=0.1;\r\n\tACCELERATION=0.9;\r\n}\r\n",
                 {{{"Acceleration", "0.1"}}}},
        ReadCase{"CommentsAndLatin1BytesStayOutOfKeysAndIn",
                 false,
                 "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\t/* Objectname=old; */\r\n\tObjectname=\xE9lan;//x\r\n}\r\n",
                 {{{"Objectname", "\xE9lan"}}}},
        ReadCase{"ANestedBlockOfAUnitByItsHeader",
                 false,
                 "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\t[SOUNDS]\r\n\t\t{\r\n\t\tselect=scout;\r\n\t\t}\r\n"
                 "\tMovementClass=VEL_TANK;\r\n}\r\n",
                 {{{"SOUNDS.select", "scout"}, {"MovementClass", "VEL_TANK"}}}},
        // The weapon's default column still finds the nested value; the block's keys
        // are keys of their own, its default among them.
        ReadCase{"DamageTargetsOfAWeapon",
                 true,
                 "[VEL_PULSE]\r\n\t{\r\n\tID=41;\r\n\tweaponvelocity=450;\r\n\tburst=3;\r\n\t[DAMAGE]\r\n\t\t{\r\n"
                 "\t\tdefault=155;\r\n\t\tVTOL=40;\r\n\t\t}\r\n\t}\r\n[VEL_LANCE]{\r\n\tID=42;\r\n\tturret=1;\r\n}\r\n",
                 {{{"DAMAGE.VTOL", "40"}, {"DAMAGE.default", "155"}, {"burst", "3"}, {"weaponvelocity", "450"}},
                  {{"turret", "1"}}}},
        ReadCase{
            "AWeaponWithoutIDHasNoRow", true, "[VEL_NOID]\r\n{\r\n\tname=Nothing;\r\n\taccuracy=10;\r\n}\r\n", {}}),
    CaseName());

// Keys are numbered in the order the definitions give them, slot by slot, however many
// threads build the rows, each spelled as first seen; counts are of the rows that hold
// them.
TEST(KeyRegistry, NumbersKeysInTheOrderFirstSeenAndCountsTheirHolders) {
  // The units are added in the order of their numbers, so slot n holds unit n and the numbering
  // expected below can be worked out by hand.
  TestListing listing(UnitFields);
  constexpr int Units = 400;
  for (int unit = 0; unit < Units; ++unit) {
    const std::string n = std::to_string(unit);
    std::string text = "[UNITINFO]\r\n{\r\n\tUnitNumber=" + n + ";\r\n";
    // Unit n brings the key Kn; every unit holds MaxVelocity, every other one TurnRate.
    text += "\tK" + n + "=" + n + ";\r\n";
    // Unit 0 alone writes the capitals. Were a later unit's keys registered before its own, the
    // registry would show "maxvelocity" and the comparison of names would fail.
    text += std::string(unit == 0 ? "\tMaxVelocity" : "\tmaxvelocity") + "=" + n + ";\r\n";
    if (unit % 2 == 1) text += "\tTurnRate=" + n + ";\r\n";
    listing.Add("units\\VELU" + n + ".FBI", text + "}\r\n");
  }
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);

  // Unit 0 brings K0 and MaxVelocity, numbers 0 and 1. Unit 1 brings K1, finds MaxVelocity known,
  // and brings TurnRate, numbers 2 and 3. From unit 2 on, the one new key of a unit is its own K.
  std::vector<std::string> expected{"K0", "MaxVelocity", "K1", "TurnRate"};
  for (int unit = 2; unit < Units; ++unit) expected.push_back("K" + std::to_string(unit));
  EXPECT_EQ(NamesOf(listing.view.Keys()), expected);

  const std::vector<KeyUse> held = KeysHeld(listing.view);
  // One K for each of the 400 units, and the two shared keys: 402. The uses come in the order of
  // the key numbers, so held[1] is MaxVelocity and held[3] is TurnRate, which the 200 odd units
  // hold.
  ASSERT_EQ(held.size(), static_cast<std::size_t>(Units + 2));
  EXPECT_EQ(held[1].Holders, Units);
  EXPECT_EQ(held[3].Holders, Units / 2);
  EXPECT_EQ(held[0].Holders, 1);
  // The rows sort by UnitNumber as text, "0", "1", "10", so rows 0 and 1 are units 0 and 1.
  // Between them they hold K0, MaxVelocity, K1 and TurnRate.
  const std::vector<int> firstTwo{0, 1};
  const std::vector<KeyUse> ofTwo = KeysHeld(listing.view, firstTwo);
  EXPECT_EQ(ofTwo.size(), 4u);
}

TEST(KeyRegistry, AViewThatReadsNoOtherKeysHoldsNone) {
  TestListing listing(UnitFields);
  // Set before the filling, because the other keys are read while the rows are built.
  listing.view.SetReadsOtherKeys(false);
  listing.Add("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tMaxVelocity=2;\r\n}\r\n");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  ASSERT_EQ(listing.view.RowCount(), 1);
  EXPECT_TRUE(listing.view.Row(0).OtherKeys.Empty());
  // The key is not even numbered, so a view with the reading turned off leaves its registry empty.
  EXPECT_EQ(listing.view.Keys().Size(), 0u);
}

// ---------------------------------------------------------------------------------
// Key columns.

const std::string Scout =
    "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tMaxVelocity=2.5;\r\n\tTurnRate=600;\r\n}\r\n";
// Spells maxvelocity in small letters and has no TurnRate, so the tests see both a key found
// across letter case and a cell left empty.
const std::string Warden =
    "[UNITINFO]\r\n{\r\n\tUnitName=VELWARDN;\r\n\tUnitNumber=102;\r\n\tmaxvelocity=1.1;\r\n}\r\n";
// Has no UnitNumber and so goes to the unlisted view; it is the one definition here with CanFly.
const std::string Ghost = "[UNITINFO]\r\n{\r\n\tUnitName=VELGHOST;\r\n\tTurnRate=90;\r\n\tCanFly=1;\r\n}\r\n";

// A unit listing together with the view that takes the units without a UnitNumber. The two must
// keep the same columns, since a row's cells are found by column number in either.
class KeyColumns : public ::testing::Test {
 protected:
  KeyColumns() : listing(UnitFields) {}

  // May be called again after more entries were added: the pass lists just those that came since
  // the last call.
  void Fill() { FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr, &unlisted); }

  // The cells of the column captioned caption, by the row's UnitName.
  std::map<std::string, std::string> CellsOf(const ReportView& view, const std::string& caption) {
    std::map<std::string, std::string> cells;
    // The column is looked up in listing.view whichever view is given, which works as long as both
    // have the same columns.
    const std::optional<int> column = ColumnCaptioned(listing.view, caption);
    EXPECT_TRUE(column.has_value()) << caption;
    // EXPECT_TRUE lets the test go on, so a missing column must give empty cells here and not be
    // dereferenced.
    for (const auto& row : view.Rows()) cells[row->Text(1)] = column ? row->Text(*column) : "";
    return cells;
  }

  TestListing listing;
  ReportView unlisted;
};

TEST_F(KeyColumns, AColumnAddedForAKeyShowsItInEveryRowAndInRowsBuiltLater) {
  listing.Add("units\\VELSCOUT.FBI", Scout);
  listing.Add("units\\VELGHOST.FBI", Ghost);
  Fill();
  const int ownColumns = listing.view.ColumnCount();

  // The first request appends the column, so its number is the old column count. The caption comes
  // from the registry, not from the spelling asked for.
  const std::optional<int> column = ColumnOfKey(listing.view, &unlisted, "maxVELOCITY");
  ASSERT_TRUE(column.has_value());
  EXPECT_EQ(*column, ownColumns);
  EXPECT_EQ(listing.view.Column(*column).Caption, "MaxVelocity");          // as first seen
  EXPECT_EQ(ColumnOfKey(listing.view, &unlisted, "MaxVelocity"), column);  // once
  EXPECT_EQ(ColumnOfKey(listing.view, &unlisted, "Range"), std::nullopt);  // a key no row holds
  EXPECT_EQ(CellsOf(listing.view, "MaxVelocity"), (std::map<std::string, std::string>{{"VELSCOUT", "2.5"}}));
  ASSERT_EQ(unlisted.RowCount(), 1);  // the ghost has no UnitNumber
  // The unlisted view was given the column too; the ghost has no MaxVelocity, so its cell there is
  // empty.
  EXPECT_EQ(unlisted.Row(0).Text(*column), "");

  listing.Add("units\\VELWARDN.FBI", Warden);
  // Builds the warden's row alone, with the added column already in place. Its maxvelocity line
  // must fill the MaxVelocity cell.
  Fill();
  EXPECT_EQ(CellsOf(listing.view, "MaxVelocity"),
            (std::map<std::string, std::string>{{"VELSCOUT", "2.5"}, {"VELWARDN", "1.1"}}));
  // The column sorts as any other.
  listing.sortColumn = static_cast<std::uint16_t>(*column);
  listing.view.Sort();
  // "1.1" sorts before "2.5", which puts the warden first although its UnitNumber is the higher
  // one.
  EXPECT_EQ(listing.Column(1), (std::vector<std::string>{"VELWARDN", "VELSCOUT"}));
}

TEST_F(KeyColumns, AFillingAddsTheColumnsTheViewChooses) {
  // With false, the named keys are the ones that get columns. "turnrate" finds TurnRate in spite
  // of its letter case, and "Range", which no row holds, adds nothing.
  listing.view.SetChosenKeyColumns({false, {"turnrate", "Range"}});
  listing.Add("units\\VELSCOUT.FBI", Scout);
  Fill();
  const int ownColumns = listing.view.ColumnCount() - 1;
  EXPECT_EQ(listing.view.Column(ownColumns).Caption, "TurnRate");
  EXPECT_EQ(CellsOf(listing.view, "TurnRate"), (std::map<std::string, std::string>{{"VELSCOUT", "600"}}));

  // With true, the names are left out and the keys held by listed rows get columns.
  listing.view.SetChosenKeyColumns({true, {}});
  listing.Add("units\\VELWARDN.FBI", Warden);
  listing.Add("units\\VELGHOST.FBI", Ghost);
  Fill();
  // Every key a listed row holds, in the order first seen; CanFly only the ghost holds,
  // which is not listed.
  std::vector<std::string> captions;
  // TurnRate leads although the scout's text gives MaxVelocity first: the column made by the first
  // filling stays where it is and the new one goes behind it.
  for (int column = ownColumns; column < listing.view.ColumnCount(); ++column)
    captions.push_back(listing.view.Column(column).Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"TurnRate", "MaxVelocity"}));
  EXPECT_EQ(unlisted.Row(0).Text(ownColumns), "90");  // held back with its cells
}

TEST_F(KeyColumns, ARefreshedEntryShowsItsNewKeys) {
  UnPacked& scout = listing.Add("units\\VELSCOUT.FBI", Scout);
  Fill();
  // The column is made before the edit, so the refresh has to fill a cell in a column that was
  // added on demand.
  const std::optional<int> column = ColumnOfKey(listing.view, &unlisted, "TurnRate");
  ASSERT_TRUE(column.has_value());
  scout.Data =
      "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tTurnRate=650;\r\n\tBrakeRate=4;\r\n}\r\n";
  // The size is kept with the entry and not derived from Data, so an edit has to set both before
  // the refresh.
  scout.PFileSize = static_cast<std::int32_t>(scout.Data.size());
  UnPacked* entries[] = {&scout};
  RefreshEntries(listing.view, listing.table(), false, entries, &unlisted);
  EXPECT_EQ(CellsOf(listing.view, "TurnRate"), (std::map<std::string, std::string>{{"VELSCOUT", "650"}}));
  // The new keys replace the old ones and are not merged with them: MaxVelocity left the text and
  // so left the row.
  EXPECT_EQ(OtherKeysOf(listing.view, listing.view.Row(0)), (Keys{{"TurnRate", "650"}, {"BrakeRate", "4"}}));
}

// ---------------------------------------------------------------------------------
// A filter on a key that has no column.

TEST_F(KeyColumns, AFilterTestsAKeyWithoutAColumn) {
  listing.Add("units\\VELSCOUT.FBI", Scout);
  listing.Add("units\\VELWARDN.FBI", Warden);
  Fill();
  const int columns = listing.view.ColumnCount();
  // The key is found through the view's registry. The scout's 2.5 passes the test and the warden's
  // 1.1, written under another spelling, does not.
  FilterParse parse = ParseFilter("MaxVelocity>2", listing.view);
  ASSERT_TRUE(parse.Filter.has_value());
  std::vector<std::string> shown;
  for (const int row : parse.Filter->MatchingRows(listing.view)) shown.push_back(listing.view.Row(row).Text(1));
  EXPECT_EQ(shown, std::vector<std::string>{"VELSCOUT"});
  EXPECT_EQ(listing.view.ColumnCount(), columns);  // no column was added
  // A definition without the key has an empty cell there.
  parse = ParseFilter("TurnRate=\"\"", listing.view);
  ASSERT_TRUE(parse.Filter.has_value());
  // The warden is the one row without a TurnRate.
  EXPECT_EQ(parse.Filter->MatchingRows(listing.view).size(), 1u);

  // A name that is neither a column nor a registered key is an error, reported with the name by
  // itself as well as in the sentence.
  parse = ParseFilter("MaxVelocty>2", listing.view);
  ASSERT_EQ(parse.Errors.size(), 1u);
  EXPECT_EQ(parse.Errors[0].Message, "unknown column 'MaxVelocty' in 'MaxVelocty>2'");
  EXPECT_EQ(parse.Errors[0].UnknownColumn, "MaxVelocty");
}

// ---------------------------------------------------------------------------------
// Compare and the CSV round trip on keys beyond the columns.

TEST_F(KeyColumns, ACompareShowsTheOtherKeysHeldWhenAsked) {
  listing.Add("units\\VELSCOUT.FBI", Scout);
  listing.Add("units\\VELWARDN.FBI", Warden);
  Fill();
  // A key column that neither definition holds says nothing about them.
  listing.Add("units\\VELGHOST.FBI", Ghost);
  Fill();
  // The unlisted view is passed because the ghost's row is there, and it alone holds CanFly.
  ColumnOfKey(listing.view, &unlisted, "CanFly");
  // Rows 0 and 1 are the scout, 101, and the warden, 102; the first is the one the other is
  // measured against.
  const std::vector<int> both{0, 1};
  const auto keysOf = [](const DefinitionCompare& compare) {
    std::vector<std::string> keys;
    for (const ComparedKey& key : compare.Keys()) keys.push_back(key.Key);
    return keys;
  };

  const DefinitionCompare columns(listing.view, both);
  // Every column but CanFly is compared, hence one fewer than the view has.
  EXPECT_EQ(columns.Keys().size(), static_cast<std::size_t>(listing.view.ColumnCount() - 1));
  const std::vector<std::string> columnKeys = keysOf(columns);
  EXPECT_EQ(std::count(columnKeys.begin(), columnKeys.end(), "CanFly"), 0);

  const DefinitionCompare held(listing.view, both, DefinitionCompare::OtherKeys::Held);
  const std::vector<std::string> keys = keysOf(held);
  // The two further keys are MaxVelocity and TurnRate. The check must stop the test, as the lines
  // below count back from the end of the list.
  ASSERT_EQ(keys.size(), columns.Keys().size() + 2);
  EXPECT_EQ(keys[keys.size() - 2], "MaxVelocity");
  EXPECT_EQ(keys.back(), "TurnRate");
  const ComparedKey& speed = held.Keys()[keys.size() - 2];
  // Column -1 marks a compared key that has no column in the view.
  EXPECT_EQ(speed.Column, -1);
  EXPECT_TRUE(speed.Differs);
  ASSERT_EQ(speed.Cells.size(), 2u);
  // 1.1 - 2.5 = -1.4, and -1.4 / 2.5 = -56%.
  EXPECT_EQ(speed.Cells[1].Text(), "1.1 (-1.4, -56%)");  // VELWARDN against VELSCOUT
  // A rebuilt compare still includes the held keys, so the choice made at construction is carried
  // over.
  EXPECT_EQ(held.Rebuilt(listing.view).Keys().size(), keys.size());
}

TEST_F(KeyColumns, ACsvColumnOfAKeyWithoutAColumnChangesIt) {
  listing.Add("units\\VELSCOUT.FBI", Scout);
  listing.Add("units\\VELWARDN.FBI", Warden);
  Fill();
  // Of these cells just one is a change: the scout's turnrate, 650 for 600. Its MaxVelocity is the
  // same text, the warden's 1.10 counts as equal to 1.1, and the warden's empty turnrate meets a
  // definition without that key. The misspelt Rnage column is reported and passed over.
  const std::string csv =
      "UnitNumber,MaxVelocity,turnrate,Rnage,ParentFile,UnPackedFile\r\n"
      "101,2.5,650,1,/mods/alpha.hpi,units\\VELSCOUT.FBI\r\n"
      "102,1.10,,,/mods/alpha.hpi,units\\VELWARDN.FBI\r\n";
  const CsvImportPreview preview = PreviewCsvImport(csv, listing.view, &unlisted, "units");
  EXPECT_EQ(preview.outcome.sentence, "");
  EXPECT_EQ(preview.IgnoredColumns, std::vector<std::string>{"column 'Rnage': the units table has no such column"});
  ASSERT_EQ(preview.Values.Changes.size(), 1u);
  const ValueChange& change = preview.Values.Changes[0];
  // The change names the key as the definition spells it, not as the CSV header does.
  EXPECT_EQ(change.Key, "TurnRate");
  EXPECT_EQ(change.OldValue, "600");
  EXPECT_EQ(change.NewValue, "650");
  ASSERT_EQ(preview.Values.Entries.size(), 1u);
  // The rest of the file's text, line ends and tabs included, comes through unaltered around the
  // new value.
  EXPECT_EQ(
      preview.Values.Entries[0].After,
      "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tMaxVelocity=2.5;\r\n\tTurnRate=650;\r\n}\r\n");
}

}  // namespace
}  // namespace marrowick
