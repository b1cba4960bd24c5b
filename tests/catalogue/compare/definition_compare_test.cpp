/*
 * These tests pin down how DefinitionCompare sets rows of a view side by side: which keys differ,
 * what each cell and header reads, what the formatted table holds, and how definitions are found
 * again or located in their text. Each test fills a RowsFixture first, then builds the compare
 * from the fixture's view and a list of row indexes, and the order of that list is the order of
 * the definitions. Row indexes mean something only within one view, so Rebuilt and Locate are
 * handed a view of their own. Two tables of cases cover cell texts and headers, and the single
 * tests cover the rest.
 */
#include "catalogue/compare/definition_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/text/definition_line.h"
#include "store/tables/errors.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/rows_fixture.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::RowsFixture;
using Texts = std::vector<std::string>;

// ---------------------------------------------------------------------------------
// One key of two or three definitions: whether they differ, and what each cell shows.

struct CellCase {
  std::string name;
  Texts cells;  // the key's cell of each definition
  bool differs;
  // Needs one entry per cell, since the test compares the whole vectors.
  Texts shown;  // what each cell shows
  // The first entry is false in each case, because the first definition is the baseline the others
  // are held against.
  std::vector<bool> differsFromFirst;
};

class CompareCellTest : public testing::TestWithParam<CellCase> {};

// Each cell becomes the Value of its own row, so a case with three cells compares three
// definitions.
TEST_P(CompareCellTest, MarksTheKeyAndShowsEachCell) {
  const CellCase& c = GetParam();
  RowsFixture units({"UnitName", "Value"});
  std::vector<int> rows;
  // The names VEL0, VEL1 and so on keep the definitions distinct. They also make the UnitName key
  // differ, so the test looks at the Value key alone.
  for (std::size_t i = 0; i < c.cells.size(); ++i) rows.push_back(units.Add({"VEL" + std::to_string(i), c.cells[i]}));

  const DefinitionCompare compare(units.view, rows);
  // Keys follow the columns, so index 1 is Value. A missing key makes at() throw instead of
  // reading past the end.
  const ComparedKey& key = compare.Keys().at(1);
  EXPECT_EQ(key.Key, "Value");
  EXPECT_EQ(key.Differs, c.differs);
  Texts shown;
  std::vector<bool> differsFromFirst;
  for (const ComparedCell& cell : key.Cells) {
    shown.push_back(cell.Text());
    differsFromFirst.push_back(cell.DiffersFromFirst);
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(differsFromFirst, c.differsFromFirst);
}

// A double ends near 1.8e308, which has 309 digits. With one digit in front, these values have 401
// digits, so as doubles both would overflow to the same infinity and look equal. It is a
// std::string so that "1" + Huge concatenates.
const std::string Huge(400, '9');

// The bracket holds the cell minus the first cell, then that difference as a percent of the first
// cell's size. For 440 and 560 it is +120, and 120 / 440 = 27.3% is shown as +27%. Below ten
// percent one decimal is kept: 0.02 / 0.5 gives +4.0%. For -20 and -5, 15 / 20 gives +75%. A first
// value of zero leaves the percent out, as there is nothing to divide by. The bracket appears only
// on a differing cell when it and the first are both numbers, so equal, text and empty cells show
// just their trimmed text.
INSTANTIATE_TEST_SUITE_P(
    Cells, CompareCellTest,
    testing::Values(
        CellCase{"EqualNumbers", {"310", "310"}, false, {"310", "310"}, {false, false}},
        // Numbers by value, blanks at the ends dropped.
        CellCase{"EqualNumbersSpelledOtherwise",
                 {"5", " 5.0 ", "+5", "005"},
                 false,
                 {"5", "5.0", "+5", "005"},
                 {false, false, false, false}},
        CellCase{"ZeroOfEitherSign", {"0", "-0.0"}, false, {"0", "-0.0"}, {false, false}},
        CellCase{"Larger", {"440", "560"}, true, {"440", "560 (+120, +27%)"}, {false, true}},
        CellCase{"Smaller", {"400", "340"}, true, {"400", "340 (-60, -15%)"}, {false, true}},
        // Differences as precise as the more precise cell, in decimal, not in binary.
        CellCase{"Decimals", {"1.25", "0.75"}, true, {"1.25", "0.75 (-0.5, -40%)"}, {false, true}},
        CellCase{"PercentBelowTenHasADecimal", {"0.5", "0.52"}, true, {"0.5", "0.52 (+0.02, +4.0%)"}, {false, true}},
        CellCase{"DecimalsWithoutBinaryNoise", {"0.1", "0.3"}, true, {"0.1", "0.3 (+0.2, +200%)"}, {false, true}},
        CellCase{"TrailingZerosAreNoPrecision", {"2.50", "3.000"}, true, {"2.50", "3.000 (+0.5, +20%)"}, {false, true}},
        // Percent of the first value's size: a rise from a negative value is positive.
        CellCase{"NegativeFirst", {"-20", "-5"}, true, {"-20", "-5 (+15, +75%)"}, {false, true}},
        CellCase{"SignedNumbers", {"+8", "-2"}, true, {"+8", "-2 (-10, -125%)"}, {false, true}},
        CellCase{"SmallPercentHasADecimal", {"1000", "1005"}, true, {"1000", "1005 (+5, +0.5%)"}, {false, true}},
        CellCase{"TinyPercentStillShowsItsSign",
                 {"100000", "100001"},
                 true,
                 {"100000", "100001 (+1, +0.0%)"},
                 {false, true}},
        CellCase{"ZeroFirstHasNoPercent", {"0", "120"}, true, {"0", "120 (+120)"}, {false, true}},
        CellCase{"NegativeZeroFirst", {"-0.0", "-2"}, true, {"-0.0", "-2 (-2)"}, {false, true}},
        // Each definition against the first one, not against its neighbour.
        CellCase{"OnlyTheThirdDiffers", {"5", "5", "7"}, true, {"5", "5", "7 (+2, +40%)"}, {false, false, true}},
        CellCase{"AllAgainstTheFirst",
                 {"100", "50", "200"},
                 true,
                 {"100", "50 (-50, -50%)", "200 (+100, +100%)"},
                 {false, true, true}},
        // Texts ignore ASCII letter case only.
        CellCase{"TextsIgnoringCase", {"VEL", "vel", " Vel "}, false, {"VEL", "vel", "Vel"}, {false, false, false}},
        CellCase{"TextsDiffer", {"VEL", "ARM"}, true, {"VEL", "ARM"}, {false, true}},
        CellCase{
            "Latin1LettersKeepTheirCase", {"\xC9QUIPE", "\xE9QUIPE"}, true, {"\xC9QUIPE", "\xE9QUIPE"}, {false, true}},
        CellCase{"NumberAgainstText", {"12", "twelve"}, true, {"12", "twelve"}, {false, true}},
        CellCase{"NumberAgainstNumberLikeText", {"1000", "1,000"}, true, {"1000", "1,000"}, {false, true}},
        // A key a definition lacks, or gives no value, is an empty cell.
        CellCase{"MissingInTheSecond", {"310", ""}, true, {"310", ""}, {false, true}},
        CellCase{"MissingInTheFirst", {"", "310"}, true, {"", "310"}, {false, true}},
        CellCase{"MissingInBoth", {"", "  "}, false, {"", ""}, {false, false}},
        // Numbers beyond a double still compare exactly, but show no difference.
        CellCase{"BeyondADouble", {"1" + Huge, "2" + Huge}, true, {"1" + Huge, "2" + Huge}, {false, true}}),
    CaseName());

// ---------------------------------------------------------------------------------
// The keys, the headers, the table text.

TEST(DefinitionCompare, HasOneKeyPerColumnInTheViewsOrder) {
  RowsFixture units({"UnitNumber", "UnitName", "MaxDamage", "ParentFile"});
  const int scout = units.Add({"101", "VELSCOUT", "310", "/mods/base.ufo"});
  const int forge = units.Add({"103", "VELFORGE", "3400", "/mods/base.ufo"});
  // The forge is listed first although it was added second, which shows that definitions follow
  // the list and not the order of the view.
  const DefinitionCompare compare(units.view, std::vector<int>{forge, scout});

  Texts keys;
  for (const ComparedKey& key : compare.Keys()) keys.push_back(key.Key);
  EXPECT_EQ(keys, (Texts{"UnitNumber", "UnitName", "MaxDamage", "ParentFile"}));
  ASSERT_EQ(compare.Definitions().size(), 2u);
  EXPECT_EQ(compare.Definitions()[0].Header, "VELFORGE");
  EXPECT_EQ(compare.Definitions()[1].Row, scout);
  // Number, name and damage differ; both rows share the same ParentFile.
  EXPECT_EQ(compare.DifferingKeyCount(), 3);
  EXPECT_EQ(compare.Keys()[3].Differs, false);
}

struct HeaderCase {
  std::string name;
  // When true, the name is passed as the section's name and the UnitName cell stays empty. When
  // false, the name goes into the UnitName cell.
  bool sectioned;
  // Each definition: its name cell (UnitName, or the section's name), archive and file.
  std::vector<std::vector<std::string>> definitions;
  // One header per definition, in the same order, with a repeated row counted again.
  Texts headers;
};

class HeaderTest : public testing::TestWithParam<HeaderCase> {};

// Headers have to be unique because they caption the columns, and in JSON they are the member
// names of each object, where two equal names would clash.
TEST_P(HeaderTest, NamesEachDefinitionSoThatNoTwoReadTheSame) {
  // ID comes first and holds 7 in every row, so it can stand in for a missing name without telling
  // definitions apart.
  RowsFixture table({"ID", "UnitName"});
  std::vector<int> rows;
  int section = 0;
  for (const std::vector<std::string>& d : GetParam().definitions) {
    // A definition named "again" is the previous row once more.
    if (d[0] == "again") {
      // Repeats the row index without adding a row, so both definitions point at the very same
      // row. It needs an earlier definition, since back() on an empty vector is undefined.
      rows.push_back(rows.back());
      continue;
    }
    // Add takes the file before the archive, while a case lists the archive first, hence d[2]
    // before d[1]. The section number advances only for sectioned rows, giving 0, 1 and so on.
    rows.push_back(GetParam().sectioned ? table.Add({"7", ""}, d[2], d[1], section++, d[0])
                                        : table.Add({"7", d[0]}, d[2], d[1]));
  }
  const DefinitionCompare compare(table.view, rows);
  Texts headers;
  for (const ComparedDefinition& definition : compare.Definitions()) headers.push_back(definition.Header);
  EXPECT_EQ(headers, GetParam().headers);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    testing::Values(
        HeaderCase{"UnitNames",
                   false,
                   {{"VELSCOUT", "/m/base.ufo", "units\\A.FBI"}, {"VELFORGE", "/m/base.ufo", "units\\B.FBI"}},
                   {"VELSCOUT", "VELFORGE"}},
        HeaderCase{"SectionNames",
                   true,
                   {{"VEL_PULSE", "/m/base.ufo", "weapons\\W.TDF"}, {"VEL_LANCE", "/m/base.ufo", "weapons\\W.TDF"}},
                   {"VEL_PULSE", "VEL_LANCE"}},
        // A unit in a base archive and in a mod: the archives tell them apart, in
        // whatever case the mod spells the name.
        HeaderCase{"SameUnitInTwoArchives",
                   false,
                   {{"VELSCOUT", "/m/base.ufo", "units\\VELSCOUT.FBI"},
                    {"VelScout", "/m/patch.ufo", "units\\VELSCOUT.FBI"},
                    {"VELFORGE", "/m/patch.ufo", "units\\VELFORGE.FBI"}},
                   {"VELSCOUT (base.ufo)", "VelScout (patch.ufo)", "VELFORGE"}},
        HeaderCase{"SameUnitInTwoFilesOfOneArchive",
                   false,
                   {{"VELSCOUT", "/m/base.ufo", "units\\VELSCOUT.FBI"},
                    {"VELSCOUT", "/m/base.ufo", "units\\OLD.FBI"},
                    {"VELSCOUT", "/m/patch.ufo", "units\\VELSCOUT.FBI"}},
                   {"VELSCOUT (base.ufo: units\\VELSCOUT.FBI)", "VELSCOUT (base.ufo: units\\OLD.FBI)",
                    "VELSCOUT (patch.ufo)"}},
        HeaderCase{"DuplicatedSectionsOfOneFile",
                   true,
                   {{"VEL_PULSE", "/m/base.ufo", "weapons\\W.TDF"}, {"vel_pulse", "/m/base.ufo", "weapons\\W.TDF"}},
                   {"VEL_PULSE (base.ufo: weapons\\W.TDF, section 1)",
                    "vel_pulse (base.ufo: weapons\\W.TDF, section 2)"}},
        HeaderCase{"OneRowTwice",
                   false,
                   {{"VELSCOUT", "/m/base.ufo", "units\\A.FBI"}, {"again", "", ""}},
                   {"VELSCOUT (base.ufo: units\\A.FBI) #1", "VELSCOUT (base.ufo: units\\A.FBI) #2"}},
        // A name that reads as a caption of the table text's own columns.
        HeaderCase{"NameOfAColumnBeforeTheDefinitions",
                   false,
                   {{"key", "/m/base.ufo", "units\\A.FBI"}, {"Differs", "/m/base.ufo", "units\\B.FBI"}},
                   {"key (base.ufo)", "Differs (base.ufo)"}},
        // No name: the first cell, then the file's name.
        HeaderCase{"NoUnitName",
                   false,
                   {{"", "/m/base.ufo", "units\\A.FBI"}, {"  ", "C:/m/base.ufo", "units\\B.FBI"}},
                   {"7 (base.ufo: units\\A.FBI)", "7 (base.ufo: units\\B.FBI)"}}),
    CaseName());

TEST(DefinitionCompare, HidesEqualKeysOnRequest) {
  RowsFixture units({"UnitName", "Side", "MaxDamage", "BuildCostMetal"});
  const int scout = units.Add({"VELSCOUT", "VEL", "310", "44"});
  // Side differs only in letter case and BuildCostMetal only in spelling, so both count as equal
  // and are the two keys to be hidden.
  const int runner = units.Add({"VELRUNNER", "vel", "280", "44.0"});
  DefinitionCompare compare(units.view, std::vector<int>{scout, runner});
  // ShownKeys gives indexes into Keys, not names, so they keep their meaning while keys are
  // hidden.
  EXPECT_EQ(compare.ShownKeys(), (std::vector<int>{0, 1, 2, 3}));
  compare.SetHideEqual(true);
  EXPECT_TRUE(compare.HideEqual());
  EXPECT_EQ(compare.ShownKeys(), (std::vector<int>{0, 2}));
  // Format writes only the shown keys. The percent comes from -30 / 310 = -9.68%, rounded to one
  // decimal because it is below ten.
  EXPECT_EQ(compare.Format(TableFormat::Tsv),
            "Key\tDiffers\tVELSCOUT\tVELRUNNER\n"
            "UnitName\tyes\tVELSCOUT\tVELRUNNER\n"
            "MaxDamage\tyes\t310\t280 (-30, -9.7%)\n");
  // Hiding is only a filter: switching it off brings all four keys back.
  compare.SetHideEqual(false);
  EXPECT_EQ(compare.ShownKeys().size(), 4u);
}

TEST(DefinitionCompare, WritesTheShownTableInEachFormat) {
  RowsFixture units({"UnitName", "Name"});
  // The comma and the quotes force quoting in CSV and escaping in JSON.
  const int a = units.Add({"VELSCOUT", "Wayfinder, \"Mk2\""});
  // A single Latin-1 byte, which shows whether the output was converted to UTF-8.
  const int b = units.Add({"VELWARDN", "Warden \xE9"});
  const DefinitionCompare compare(units.view, std::vector<int>{a, b});
  // Without an encoding argument, CSV starts with a UTF-8 byte order mark and turns the byte E9
  // into C3 A9. Lines end in CR LF, unlike the TSV, and quotes inside a quoted field are doubled.
  EXPECT_EQ(compare.Format(TableFormat::Csv),
            "\xEF\xBB\xBFKey,Differs,VELSCOUT,VELWARDN\r\n"
            "UnitName,yes,VELSCOUT,VELWARDN\r\n"
            "Name,yes,\"Wayfinder, \"\"Mk2\"\"\",Warden \xC3\xA9\r\n");
  // With Bytes there is no byte order mark and E9 stays as it is.
  EXPECT_EQ(compare.Format(TableFormat::Csv, TableEncoding::Bytes),
            "Key,Differs,VELSCOUT,VELWARDN\r\n"
            "UnitName,yes,VELSCOUT,VELWARDN\r\n"
            "Name,yes,\"Wayfinder, \"\"Mk2\"\"\",Warden \xE9\r\n");
  // JSON is converted to UTF-8 as well, but carries no byte order mark.
  EXPECT_EQ(compare.Format(TableFormat::Json),
            "[\n"
            "{\"Key\":\"UnitName\",\"Differs\":\"yes\",\"VELSCOUT\":\"VELSCOUT\",\"VELWARDN\":\"VELWARDN\"},\n"
            "{\"Key\":\"Name\",\"Differs\":\"yes\",\"VELSCOUT\":\"Wayfinder, \\\"Mk2\\\"\",\"VELWARDN\":\"Warden "
            "\xC3\xA9\"}\n"
            "]\n");
}

TEST(DefinitionCompare, RefusesRowsOutsideTheViewAndMoreThanEightDefinitions) {
  RowsFixture units({"UnitName"});
  std::vector<int> rows;
  // All nine indexes are valid in the view, so the first throw can only come from the count.
  for (int i = 0; i < 9; ++i) rows.push_back(units.Add({"VEL" + std::to_string(i)}));
  EXPECT_THROW(DefinitionCompare(units.view, rows), RangeError);
  // Eight is the limit and still allowed.
  rows.resize(8);
  EXPECT_EQ(DefinitionCompare(units.view, rows).Definitions().size(), 8u);
  // The view has rows 0 to 8, so 9 is the first index past the end. Two definitions are few enough
  // that the count plays no part.
  EXPECT_THROW(DefinitionCompare(units.view, std::vector<int>{0, 9}), RangeError);
  EXPECT_THROW(DefinitionCompare(units.view, std::vector<int>{-1, 0}), RangeError);
}

// ---------------------------------------------------------------------------------
// After a save or reload the rows are built anew: the compare finds its definitions
// again by where they came from.

TEST(DefinitionCompare, FindsItsDefinitionsAgainInRowsBuiltAnew) {
  RowsFixture before({"ID", "default"});
  const int pulse = before.Add({"41", "42"}, "weapons\\VELBEAMS.TDF", "/m/base.ufo", 0, "VEL_PULSE");
  const int lance = before.Add({"42", "380"}, "weapons\\VELBEAMS.TDF", "/m/base.ufo", 1, "VEL_LANCE");
  const int shell = before.Add({"43", "90"}, "weapons\\VELSHELL.TDF", "/m/base.ufo", 0, "VEL_SHELL");
  // The order differs from the view's, so the checks below can tell whether it survives the
  // rebuild.
  DefinitionCompare compare(before.view, std::vector<int>{lance, pulse, shell});
  compare.SetHideEqual(true);

  // The save changed the lance's damage, moved the pulse after a new section and
  // dropped the shell's file.
  RowsFixture after({"ID", "default"});
  // The new section takes place 0, which was the pulse's. Matching by place alone would mistake it
  // for the pulse.
  after.Add({"44", "1"}, "weapons\\VELBEAMS.TDF", "/m/base.ufo", 0, "VEL_SPARK");
  // The pulse has moved to place 1 and changed its letter case, yet it must still be found by
  // name.
  after.Add({"41", "42"}, "weapons\\VELBEAMS.TDF", "/m/base.ufo", 1, "vel_pulse");
  after.Add({"42", "400"}, "weapons\\VELBEAMS.TDF", "/m/base.ufo", 2, "VEL_LANCE");
  // Same file, place and name as the lance but another archive, so it must not be taken for it.
  after.Add({"42", "400"}, "weapons\\VELBEAMS.TDF", "/m/other.ufo", 2, "VEL_LANCE");

  const DefinitionCompare rebuilt = compare.Rebuilt(after.view);
  ASSERT_EQ(rebuilt.Definitions().size(), 2u);
  // The lance stays the first definition and therefore the baseline, though its row is now after
  // the pulse's.
  EXPECT_EQ(rebuilt.Definitions()[0].Row, 2);
  EXPECT_EQ(rebuilt.Definitions()[1].Row, 1);
  // A definition without a match is left out of Definitions and its name is kept here.
  EXPECT_EQ(rebuilt.Lost(), (Texts{"VEL_SHELL"}));
  EXPECT_TRUE(rebuilt.HideEqual());
  // Computed from the new rows: 42 - 400 = -358, and 358 / 400 = 89.5% rounds to 90%. The old
  // damage of 380 would give -338.
  EXPECT_EQ(rebuilt.Keys()[1].Cells[1].Text(), "42 (-358, -90%)");
}

TEST(FindDefinitionRow, FallsBackToTheSectionsPlaceWhenItWasRenamed) {
  RowsFixture view({"ID"});
  view.Add({"1"}, "weapons\\W.TDF", "/m/base.ufo", 0, "VEL_A");
  view.Add({"2"}, "weapons\\W.TDF", "/m/base.ufo", 1, "VEL_RENAMED");
  // The origin lists the archive before the file, the reverse of Add. No section is named VEL_B,
  // so place 1 in the same file decides.
  EXPECT_EQ(FindDefinitionRow(view.view, {"/m/base.ufo", "weapons\\W.TDF", 1, "VEL_B"}), 1);
  // Neither the name nor place 5 exists, and -1 reports that nothing was found.
  EXPECT_EQ(FindDefinitionRow(view.view, {"/m/base.ufo", "weapons\\W.TDF", 5, "VEL_B"}), -1);
  // Bytes of paths are compared as they are.
  EXPECT_EQ(FindDefinitionRow(view.view, {"/m/BASE.ufo", "weapons\\W.TDF", 0, "VEL_A"}), -1);
}

// ---------------------------------------------------------------------------------
// What a double-click opens: the entry, section and line of the key.

TEST(DefinitionCompare, LocatesTheLineOfAKeyInEachDefinition) {
  // Lines count from zero, comment lines included. The keys are spelled in another letter case
  // than the columns, so finding them shows that case is ignored.
  const std::string unit =
      "// Wayfinder, tuned by hand\r\n"    // 0
      "[UNITINFO] // the unit\r\n"         // 1
      "{\r\n"                              // 2
      "\tunitname=VELSCOUT; // scout\r\n"  // 3
      "\tMAXDAMAGE=310;\r\n"               // 4
      "}\r\n";
  // Both sections live in one text, so ID occurs twice and only the section number tells which
  // line is meant.
  const std::string weapons =
      "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n}\r\n"  // 0-3
      "[VEL_LANCE]\r\n{\r\n"                   // 4-5
      "\tId=42;\r\n"                           // 6
      "\t[DAMAGE]\r\n\t{\r\n\t\tdefault=380;\r\n\t}\r\n}\r\n";
  RowsFixture units({"UnitName", "MaxDamage"});
  const int scout = units.Add({"VELSCOUT", "310"}, "units\\VELSCOUT.FBI", "/m/base.ufo", -1, {}, unit);
  // The text still says 310 while the cell says 280: the line is found by the key's name, not by
  // its value.
  const int other = units.Add({"VELSCOUT", "280"}, "units\\VELSCOUT.FBI", "/m/patch.ufo", -1, {}, unit);
  const DefinitionCompare compare(units.view, std::vector<int>{scout, other});
  // The first number picks the definition, the second the key; here that is MaxDamage of the
  // patch.ufo unit.
  const std::optional<DefinitionLocation> found = compare.Locate(units.view, 1, 1);
  ASSERT_TRUE(found.has_value());
  // Compares addresses: the location points at the view's own entry rather than at a copy, so it
  // must not outlive the fixture.
  EXPECT_EQ(found->Entry, &units.entries[1]);
  EXPECT_EQ(found->Section, -1);
  EXPECT_EQ(found->Line, 4);
  EXPECT_EQ(found->Row, other);
  EXPECT_EQ(compare.Locate(units.view, 0, 0)->Line, 3);
  // There are two definitions and two keys, so index 2 is just past the end of either. A bad index
  // throws, whereas a vanished row gives an empty result.
  EXPECT_THROW(static_cast<void>(compare.Locate(units.view, 2, 0)), RangeError);
  EXPECT_THROW(static_cast<void>(compare.Locate(units.view, 0, 2)), RangeError);

  RowsFixture table({"ID", "default"});
  const int pulse = table.Add({"41", ""}, "weapons\\W.TDF", "/m/base.ufo", 0, "VEL_PULSE", weapons);
  const int lance = table.Add({"42", "380"}, "weapons\\W.TDF", "/m/base.ufo", 1, "VEL_LANCE", weapons);
  const DefinitionCompare sections(table.view, std::vector<int>{pulse, lance});
  EXPECT_EQ(sections.Locate(table.view, 1, 0)->Line, 6);
  EXPECT_EQ(sections.Locate(table.view, 1, 0)->Line, DefinitionLine(table.entries[1], 1, "ID"));
  // A key the pulse lacks leads to its header.
  EXPECT_EQ(sections.Locate(table.view, 0, 1)->Line, 0);

  // Once its row is gone, a definition has no place to open.
  RowsFixture empty({"ID", "default"});
  // The indexes are valid for the compare, but this view has no rows, so the result is empty
  // instead of a throw.
  EXPECT_FALSE(sections.Locate(empty.view, 0, 0).has_value());
}

}  // namespace
}  // namespace marrowick
