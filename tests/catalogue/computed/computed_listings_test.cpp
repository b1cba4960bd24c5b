// The computed columns as the views show them: every built-in column of a small mod in
// two archives, read by the row builder from text shaped like real mods, against a
// calculation by hand from the files; the columns marked and read-only; the cells
// following a change of the rows, and a view sorted by one; the user's formulas and the
// build power, their mistakes refused as a whole.
#include "catalogue/computed/computed_listings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/value_sort.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/placed_files.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::PlacedFile;
using testing_support::RowNamed;

constexpr ListingKind Units = ListingKind::Units;
constexpr ListingKind Weapons = ListingKind::Weapons;
constexpr const char* Base = "/mods/base.hpi";
constexpr const char* Patch = "/mods/patch.ufo";  // ranks above base.hpi

// CR LF; comments after headers and values, a header followed by its brace, two
// statements on a line, keys in other letter case, a blank before a ";".
const std::string BaseBeams =
    "// the beams of the Veldrane\r\n"
    "[VEL_PULSE] // quick\r\n"
    "\t{\r\n"
    "\tID=41;\r\n"
    "\tname=Pulse Emitter;\r\n"
    "\trange=380;\r\n"
    "\treloadtime=1.5;\r\n"
    "\t[DAMAGE]\r\n"
    "\t\t{\r\n"
    "\t\tdefault=150;\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "[VEL_LANCE]{\r\n"
    "\tID=42; RANGE=1150;\r\n"
    "\treloadtime=0 ;\r\n"
    "\t[DAMAGE]\r\n\t\t{\r\n\t\tdefault=380;\r\n\t\t}\r\n"
    "\t}\r\n"
    "[VEL_BURST]\r\n"
    "\t{\r\n"
    "\tID=43; range=250;\r\n"
    "\tBURST=3; reloadtime=0.5; /* three a volley */\r\n"
    "\t[DAMAGE]\r\n\t\t{\r\n\t\tDefault=20;\r\n\t\t}\r\n"
    "\t}\r\n";

// LF alone; a weapon without ID.
const std::string BaseShells =
    "[VEL_SPREAD]\n{\n\tID=44;\n\trange=600;\n\tburst=3;\n\tprojectiles=2;\n\treloadtime=1;\n"
    "\t[DAMAGE]\n\t{\n\t\tdefault=10;\n\t}\n}\n"
    "[VEL_NORELOAD]\n{\n\tID=45;\n\trange=500;\n\t[DAMAGE]\n\t{\n\t\tdefault=90;\n\t}\n}\n"
    "[VEL_BLAST]\n{\n\tname=Blast without an ID;\n\treloadtime=2;\n\t[DAMAGE]\n\t{\n\t\tdefault=500;\n\t}\n}\n";

// The same path in both archives: the patch's file hides the base's, VEL_RUSTY and all.
const std::string BaseRelics =
    "[VEL_RUSTY]\r\n{\r\n\tID=46;\r\n\trange=300;\r\n\treloadtime=2;\r\n"
    "\t[DAMAGE]\r\n\t{\r\n\t\tdefault=100;\r\n\t}\r\n}\r\n";
const std::string PatchRelics =
    "[VEL_NEWGUN]\r\n{\r\n\tID=47;\r\n\trange=320;\r\n\treloadtime=1;\r\n"
    "\t[DAMAGE]\r\n\t{\r\n\t\tdefault=30;\r\n\t}\r\n}\r\n";

// CR alone: the patch's VEL_PULSE, in a file of another path, hides the base's by name.
std::string PatchPulse(const std::string& damage) {
  return "[VEL_PULSE]\r{\r\tID=41;\r\trange=400;\r\treloadtime=1;\r\t[DAMAGE]\r\t{\r\t\tdefault=" + damage +
         ";\r\t}\r}\r";
}

// A unit file with the line end given.
std::string Unit(const std::string& lineEnd, const std::vector<std::string>& lines) {
  std::string text = "[UNITINFO]" + lineEnd + "{" + lineEnd;
  for (const std::string& line : lines) text += "\t" + line + lineEnd;
  return text + "}" + lineEnd;
}

std::vector<PlacedFile> Mod(const std::string& patchDamage = "200") {
  return {
      {Units, Base, "units\\VELSCOUT.FBI",
       Unit("\r\n",
            {"UnitName=VELSCOUT;", "UnitNumber=101;",
             "Name=\xC9"
             "claireur; // Latin-1",
             "buildcostmetal=40;", "MaxDamage=320;", "BuildTime=1800;", "Weapon1=VEL_PULSE;", "MaxVelocity=2.4;"})},
      {Units, Base, "units\\VELWARDN.FBI",
       Unit("\n", {"UnitName=VELWARDN; UnitNumber=102;", "BuildCostMetal=310;",
                   "BuildCostMetal=999; // the first counts", "MaxDamage=2250;", "BuildTime=6100;",
                   "Weapon1=VEL_PULSE;", "Weapon2=vel_burst ;", "Weapon3= VEL_SPREAD;"})},
      {Units, Base, "units\\VELSPIRE.FBI",
       Unit("\r", {"UnitName=VELSPIRE;", "UnitNumber=103;", "BuildCostMetal=0;", "MaxDamage=100;", "BuildTime=500;",
                   "Weapon1=VEL_MISSING;"})},
      {Units, Base, "units\\VELLANCR.FBI",
       Unit("\r\n", {"UnitName=VELLANCER;", "UnitNumber=104;", "BuildCostMetal=200;", "MaxDamage=1000;",
                     "BuildTime=soon;", "Weapon1=VEL_LANCE;", "Weapon2=VEL_NORELOAD;"})},
      {Units, Base, "units\\VELTWIN.FBI",
       Unit("\r\n", {"UnitName=VELTWIN;", "UnitNumber=105;", "BuildCostMetal=80;", "MaxDamage=600;",
                     "Weapon1=VEL_BURST;", "Weapon2=VEL_BURST;"})},
      {Units, Base, "units\\VELHUT.FBI",
       Unit("\r\n", {"UnitName=VELHUT;", "UnitNumber=106;", "BuildCostMetal=50;", "MaxDamage=400;", "BuildTime=900;"})},
      {Units, Base, "units\\VELRELIC.FBI",
       Unit("\r\n", {"UnitName=VELRELIC;", "UnitNumber=107;", "BuildCostMetal=100;", "MaxDamage=500;",
                     "BuildTime=1000;", "Weapon1=VEL_RUSTY;"})},
      {Units, Base, "units\\VELGHOST.FBI",
       Unit("\r\n",
            {"UnitName=VELGHOST;", "BuildCostMetal=30;", "MaxDamage=150;", "BuildTime=300;", "Weapon1=VEL_SPREAD;"})},
      {Units, Patch, "units\\velspire.fbi",
       Unit("\r\n", {"UnitName=VELSPIRE;", "UnitNumber=103;", "BuildCostMetal=150;", "MaxDamage=900;",
                     "BuildTime=7300;", "Weapon1=VEL_BURST;"})},
      {Weapons, Base, "weapons\\VELBEAMS.TDF", BaseBeams},
      {Weapons, Base, "weapons\\VELSHELL.TDF", BaseShells},
      {Weapons, Base, "weapons\\RELICS.TDF", BaseRelics},
      {Weapons, Patch, "weapons\\PATCHWPN.TDF", PatchPulse(patchDamage)},
      {Weapons, Patch, "weapons\\relics.tdf", PatchRelics},
  };
}

const std::vector<std::string> UnitNames = {"@DPS", "@MaxRange", "@DPSPerMetal", "@HPPerMetal", "@BuildSeconds"};

// The cells of the computed columns named, each column added as asked.
std::vector<std::string> CellsOf(Workspace& workspace, ListingKind kind, const std::string& archive,
                                 const std::string& name, const std::vector<std::string>& columns) {
  std::vector<std::string> cells;
  for (const std::string& column : columns) {
    const std::optional<int> index = workspace.ComputedColumnOf(kind, column);
    if (!index) {
      ADD_FAILURE() << "no computed column " << column;
      return cells;
    }
    const ReportRow* row = RowNamed(workspace, kind, archive, name);
    if (row == nullptr) {
      ADD_FAILURE() << "no row " << name << " of " << archive;
      return cells;
    }
    cells.push_back(row->Text(*index));
  }
  return cells;
}

std::unique_ptr<Workspace> ListedMod(const std::string& patchDamage = "200") {
  std::unique_ptr<Workspace> workspace = testing_support::WorkspaceWith(Mod(patchDamage));
  workspace->RankCopies();
  return workspace;
}

struct CellsCase {
  std::string name;
  ListingKind table;
  const char* archive;
  std::string definition;
  std::vector<std::string> cells;  // of the weapons' @DPS, or of UnitNames
};

class ComputedCells : public testing::TestWithParam<CellsCase> {};

TEST_P(ComputedCells, AreWhatAHandCalculationFromTheFilesGives) {
  const CellsCase& c = GetParam();
  const std::unique_ptr<Workspace> workspace = ListedMod();
  const std::vector<std::string> columns = c.table == Units ? UnitNames : std::vector<std::string>{"@DPS"};
  EXPECT_EQ(CellsOf(*workspace, c.table, c.archive, c.definition, columns), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Mod, ComputedCells,
    testing::Values(
        CellsCase{"DamageOverReload", Weapons, Base, "VEL_PULSE", {"100"}},      // 150 / 1.5
        CellsCase{"TheHigherRankedCopy", Weapons, Patch, "VEL_PULSE", {"200"}},  // 200 / 1
        CellsCase{"ZeroReload", Weapons, Base, "VEL_LANCE", {""}},
        CellsCase{"Burst", Weapons, Base, "VEL_BURST", {"120"}},                // 20 × 3 / 0.5
        CellsCase{"BurstAndProjectiles", Weapons, Base, "VEL_SPREAD", {"60"}},  // 10 × 3 × 2 / 1
        CellsCase{"NoReload", Weapons, Base, "VEL_NORELOAD", {""}},
        CellsCase{"AWeaponWithoutID", Weapons, Base, "VEL_BLAST", {"250"}},  // 500 / 2, held back
        // VEL_PULSE is the patch's: 200; range 400; 200 / 40; 320 / 40; 1800 / 100.
        CellsCase{"AWeaponHiddenByAHigherRankedArchive", Units, Base, "VELSCOUT", {"200", "400", "5", "8", "18"}},
        // 200 + 120 + 60; the largest range of 400, 250, 600; 380 / 310 = 1.2258;
        // 2250 / 310 = 7.258 (the first BuildCostMetal counts); 6100 / 100.
        CellsCase{"SeveralWeaponsSummed", Units, Base, "VELWARDN", {"380", "600", "1.23", "7.26", "61"}},
        // A weapon named twice fires twice: 2 × 120; 120 × 2 / 80 = 3; 600 / 80; no BuildTime.
        CellsCase{"OneWeaponNamedTwice", Units, Base, "VELTWIN", {"240", "250", "3", "7.5", ""}},
        // VEL_MISSING is no weapon; a metal cost of 0 divides nothing; 500 / 100.
        CellsCase{"AMissingWeaponAndNoMetal", Units, Base, "VELSPIRE", {"", "", "", "", "5"}},
        // The patch's file of the same path: VEL_BURST 120; range 250; 120 / 150; 900 / 150; 7300 / 100.
        CellsCase{"TheCopyOfAHigherRankedFile", Units, Patch, "VELSPIRE", {"120", "250", "0.8", "6", "73"}},
        // Neither weapon has a damage per second; both have a range; BuildTime is no number.
        CellsCase{"WeaponsWithoutDamagePerSecond", Units, Base, "VELLANCER", {"", "1150", "", "5", ""}},
        CellsCase{"NoWeapons", Units, Base, "VELHUT", {"", "", "", "8", "9"}},
        // VEL_RUSTY's only copy lies in a file that the patch's file of that path hides.
        CellsCase{"AWeaponTheGameNeverReads", Units, Base, "VELRELIC", {"", "", "", "5", "10"}},
        // Held back for want of a UnitNumber, and computed all the same: 60 / 30; 150 / 30; 300 / 100.
        CellsCase{"AUnitWithoutUnitNumber", Units, Base, "VELGHOST", {"60", "600", "2", "5", "3"}}),
    CaseName());

TEST(ComputedColumns, AreMarkedWithHowTheyAreWorkedOutAndAddedOnce) {
  const std::unique_ptr<Workspace> workspace = ListedMod();
  const ReportView& view = workspace->UnitView;
  const int before = view.ColumnCount();
  const std::optional<int> column = workspace->ComputedColumnOf(Units, "@dpsPerMetal");
  ASSERT_EQ(column, before);
  EXPECT_EQ(workspace->ComputedColumnOf(Units, "@DPSPERMETAL"), column);
  EXPECT_EQ(view.ColumnCount(), before + 1);
  EXPECT_EQ(view.Column(*column).Caption, "@DPSPerMetal");
  EXPECT_EQ(view.Column(*column).Computed, "@DPS ÷ BuildCostMetal");
  EXPECT_FALSE(view.Column(*column).Key.has_value());
  EXPECT_FALSE(view.Column(0).Computed.has_value());
  EXPECT_EQ(workspace->ComputedColumnOf(Units, "@Nothing"), std::nullopt);
  // The weapons' one built-in column is not the units'.
  EXPECT_EQ(workspace->ComputedColumnOf(Weapons, "@MaxRange"), std::nullopt);
  EXPECT_EQ(workspace->ComputedColumnOf(ListingKind::Corpses, "@DPS"), std::nullopt);
}

TEST(ComputedColumns, FollowAChangeOfTheRowsAndKeepAViewSortedByThem) {
  const std::unique_ptr<Workspace> workspace = ListedMod();
  const Listing units = workspace->ListingOf(Units);
  const int dps = *workspace->ComputedColumnOf(Units, "@DPS");
  workspace->SetNumericSort(true);
  workspace->SortListing(units, static_cast<std::uint16_t>(dps), SortDirection::Descending);
  EXPECT_EQ(units.View.Row(0).Text(1), "VELWARDN");  // 380 before VELTWIN's 240

  // The patch's VEL_PULSE made stronger, as a save or a change of values does it.
  const Listing weapons = workspace->ListingOf(Weapons);
  UnPacked* pulse = nullptr;
  for (std::int32_t i = 0; i < weapons.Table.Count; ++i) {
    if (SlotAt(weapons.Table, i).UnpackedFile == "weapons\\PATCHWPN.TDF") pulse = &SlotAt(weapons.Table, i);
  }
  ASSERT_NE(pulse, nullptr);
  pulse->Data = PatchPulse("900");
  pulse->PFileSize = static_cast<std::int32_t>(pulse->Data.size());
  UnPacked* const changed[] = {pulse};
  RefreshEntries(weapons.View, weapons.Table, true, changed, &weapons.Unlisted);
  workspace->RankCopies();

  // 900 + 120 + 60 puts VELWARDN first still; VELSCOUT's 900 comes next.
  EXPECT_EQ(units.View.Row(0).Text(1), "VELWARDN");
  EXPECT_EQ(units.View.Row(0).Text(dps), "1080");
  EXPECT_EQ(units.View.Row(1).Text(1), "VELSCOUT");
  EXPECT_EQ(units.View.Row(1).Text(dps), "900");
}

TEST(ComputedColumns, AreTheUsersFormulasOverAnyKeyAndTheBuiltInColumns) {
  const std::unique_ptr<Workspace> workspace = ListedMod();
  std::vector<Formula> formulas;
  for (const char* text : {"@Eff = MaxDamage / BuildCostMetal", "@Fast=maxvelocity*10", "@Chain = @Eff + 1",
                           "@Double = max(@DPS, 1) * 2", "@Typo = MaxDamgae * 2"}) {
    formulas.push_back(std::move(*ReadFormula(text).Read));
  }
  ASSERT_TRUE(workspace->SetFormulas(Units, formulas).ok());
  EXPECT_EQ(CellsOf(*workspace, Units, Base, "VELSCOUT", {"@Eff", "@Fast", "@Chain", "@Double", "@Typo"}),
            (std::vector<std::string>{"8", "24", "9", "400", ""}));
  EXPECT_EQ(workspace->UnitView.Column(*workspace->ComputedColumnOf(Units, "@Chain")).Computed, "@Chain = @Eff + 1");
  ASSERT_EQ(workspace->Computed().Columns(Units).size(), UnitNames.size() + formulas.size());
  EXPECT_FALSE(workspace->Computed().Columns(Units).back().BuiltIn);
  // A formula of the corpses may take a name that is built in only for units.
  EXPECT_TRUE(workspace->SetFormulas(ListingKind::Corpses, {std::move(*ReadFormula("@DPS = metal").Read)}).ok());
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> formulas;
  std::string message;
};

class RefusedFormulas : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFormulas, ChangeNothing) {
  const std::unique_ptr<Workspace> workspace = ListedMod();
  ASSERT_TRUE(workspace->SetFormulas(Units, {std::move(*ReadFormula("@Eff = MaxDamage / BuildCostMetal").Read)}).ok());
  const int eff = *workspace->ComputedColumnOf(Units, "@Eff");
  std::vector<Formula> formulas;
  for (const std::string& text : GetParam().formulas) formulas.push_back(std::move(*ReadFormula(text).Read));
  const archive::Status set = workspace->SetFormulas(Units, formulas);
  EXPECT_EQ(set.message(), GetParam().message);
  ASSERT_EQ(workspace->Computed().Formulas(Units).size(), 1u);
  EXPECT_EQ(workspace->Computed().Formulas(Units).front().Name(), "@Eff");
  EXPECT_EQ(workspace->UnitView.Column(eff).Caption, "@Eff");
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, RefusedFormulas,
    testing::Values(
        RefusedCase{"ABuiltInName", {"@dps = 1"}, "@dps is the name of a built-in column; choose another name"},
        RefusedCase{"TwoOfOneName", {"@A = 1", "@a = 2"}, "the computed column @a is defined twice"},
        RefusedCase{"AnUnknownColumn", {"@A = @B + 1"}, "@A uses @B, which is no computed column"},
        RefusedCase{"ACircle",
                    {"@A = @B", "@B = @A * 2"},
                    "@A uses @B, @B uses @A: a computed column cannot be worked out from itself"}),
    CaseName());

TEST(ComputedColumns, OfAFormulaTakenAwayLeaveTheViewAndTheSortFollows) {
  const std::unique_ptr<Workspace> workspace = ListedMod();
  const Listing units = workspace->ListingOf(Units);
  std::vector<Formula> formulas;
  for (const char* text : {"@A = MaxDamage", "@B = BuildCostMetal", "@C = BuildTime"}) {
    formulas.push_back(std::move(*ReadFormula(text).Read));
  }
  ASSERT_TRUE(workspace->SetFormulas(Units, formulas).ok());
  const int a = *workspace->ComputedColumnOf(Units, "@A");
  ASSERT_EQ(workspace->ComputedColumnOf(Units, "@B"), a + 1);
  const int c = *workspace->ComputedColumnOf(Units, "@C");
  workspace->SetNumericSort(true);
  workspace->SortListing(units, static_cast<std::uint16_t>(c), SortDirection::Ascending);

  // @A goes, and @b is @B spelled anew with another formula.
  std::vector<Formula> fewer;
  fewer.push_back(std::move(*ReadFormula("@b = BuildCostMetal * 2").Read));
  fewer.push_back(std::move(formulas[2]));
  ASSERT_TRUE(workspace->SetFormulas(Units, std::move(fewer)).ok());
  EXPECT_EQ(units.View.ColumnCount(), c);
  EXPECT_EQ(units.View.Column(a).Caption, "@b");
  EXPECT_EQ(units.View.Column(a).Computed, "@b = BuildCostMetal * 2");
  EXPECT_EQ(units.SortColumn, c - 1);
  const ReportRow* scout = RowNamed(*workspace, Units, Base, "VELSCOUT");
  EXPECT_EQ(scout->Text(a), "80");
  EXPECT_EQ(scout->Text(c - 1), "1800");
  EXPECT_EQ(scout->SubItems.size(), static_cast<std::size_t>(c - 1));
  // Held back rows lose the cell too.
  EXPECT_EQ(RowNamed(*workspace, Units, Base, "VELGHOST")->Text(c - 1), "300");

  // Sorted by a column that goes, the view is sorted by its first column again.
  ASSERT_TRUE(workspace->SetFormulas(Units, {}).ok());
  EXPECT_EQ(units.View.ColumnCount(), a);
  EXPECT_EQ(units.SortColumn, 0);
}

TEST(ComputedColumns, DivideTheBuildTimeByTheBuildPower) {
  const std::unique_ptr<Workspace> workspace = ListedMod();
  const int seconds = *workspace->ComputedColumnOf(Units, "@BuildSeconds");
  ASSERT_TRUE(workspace->SetBuildPower(250).ok());
  EXPECT_EQ(RowNamed(*workspace, Units, Base, "VELSCOUT")->Text(seconds), "7.2");  // 1800 / 250
  EXPECT_EQ(workspace->UnitView.Column(seconds).Computed, "BuildTime ÷ build power (250)");
  for (const double refused : {0.0, -5.0}) {
    EXPECT_FALSE(workspace->SetBuildPower(refused).ok()) << refused;
  }
  EXPECT_EQ(workspace->Computed().BuildPower(), 250);
}

}  // namespace
}  // namespace marrowick
