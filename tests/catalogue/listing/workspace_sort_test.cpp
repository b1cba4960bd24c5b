// Header clicks on a workspace's views, with the value sort off (always ascending, by
// text) and on (by value, a second click reverses).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/workspace.h"
#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

using Texts = std::vector<std::string>;

// A workspace set up as the window's creation does, whose units table gets entries as
// a load would append them; Fill lists them as the Open command does.
class WorkspaceSortTest : public testing::Test {
 protected:
  // Click finds a header by its caption, and the views have columns only once the workspace is set
  // up.
  void SetUp() override { workspace_->SetUp(); }

  // Appends one entry without any archive. An empty energy leaves the key out of the text
  // altogether, so the unit has no value in that column.
  void AddUnit(const std::string& name, const std::string& number, const std::string& energy) {
    std::string text = "UnitName=" + name + ";\r\nUnitNumber=" + number + ";\r\n";
    if (!energy.empty()) text += "BuildCostEnergy=" + energy + ";\r\n";
    AllUnpacked& table = workspace_->UnitFiles;
    // Entries fill the slots from 0 to Count - 1, so the slot at Count is the first free one.
    UnPacked& slot = SlotAt(table, table.Count);
    slot.UnpackedFile = "units\\" + name + ".FBI";
    slot.ParentFile = "/mods/veldrane.ufo";
    slot.Data = text;
    slot.PFileSize = static_cast<std::int32_t>(text.size());
    // The entry counts only from here on, after its slot has been filled.
    IncrementCounter(table.Count);
  }

  // Four units; VELWALL has no BuildCostEnergy.
  void AddFourUnits() {
    AddUnit("VELSCOUT", "3", "100");
    AddUnit("VELTANK", "1", "25");
    AddUnit("VELARTY", "4", "9");
    AddUnit("VELWALL", "2", "");
  }

  // Can be called again after more AddUnit calls: only the entries that are new since the last
  // filling become rows, so no unit is listed twice.
  void Fill() { FillView(workspace_->UnitView, workspace_->UnitFiles, false, NewEntriesPass, nullptr); }

  void Click(const std::string& caption) {
    const ReportView& view = workspace_->UnitView;
    for (int column = 0; column < view.ColumnCount(); ++column) {
      if (view.Column(column).Caption == caption) {
        // The view's own column object is handed over, as a click on its header would do, and the
        // workspace works out the index from it.
        workspace_->ColumnClick(Units(), view.Column(column));
        return;
      }
    }
    // FAIL returns from Click alone, so the test that called it goes on and its later checks may
    // fail as well.
    FAIL() << "no column " << caption;
  }

  // Fetched anew at each use, so no check relies on a Listing taken before a click changed the
  // sort.
  Listing Units() { return workspace_->ListingOf(ListingKind::Units); }

  Texts UnitNames() const {
    Texts names;
    for (int i = 0; i < workspace_->UnitView.RowCount(); ++i) names.push_back(workspace_->UnitView.Row(i).Text(1));
    return names;
  }

  std::unique_ptr<Workspace> workspace_ = std::make_unique<Workspace>();
};

TEST_F(WorkspaceSortTest, ValueSortIsOffAndEveryViewAscendingAfterSetUp) {
  EXPECT_FALSE(workspace_->NumericSort());
  for (Listing listing : workspace_->Listings()) {
    EXPECT_EQ(listing.Direction, SortDirection::Ascending) << listing.Name;
  }
}

struct ClickCase {
  std::string name;
  bool numericSort;
  Texts clicks;  // captions of the headers clicked, in order
  Texts names;   // UnitName column afterwards
  SortDirection direction;
};

// The fixture is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class HeaderClicksTest : public WorkspaceSortTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(HeaderClicksTest, SortTheUnitsView) {
  const ClickCase& c = GetParam();
  // The sort mode is set while the view is still empty, so the filling already uses it and the
  // clicks alone decide the rest.
  workspace_->SetNumericSort(c.numericSort);
  AddFourUnits();
  Fill();
  for (const std::string& caption : c.clicks) Click(caption);
  EXPECT_EQ(UnitNames(), c.names);
  EXPECT_EQ(Units().Direction, c.direction);
}

constexpr SortDirection Up = SortDirection::Ascending;
constexpr SortDirection Down = SortDirection::Descending;
// As text the empty cell comes first, and 100, 25 and 9 follow by their first characters.
const Texts EnergyAsText = {"VELWALL", "VELSCOUT", "VELTANK", "VELARTY"};  // "", "100", "25", "9"
const Texts EnergyUp = {"VELARTY", "VELTANK", "VELSCOUT", "VELWALL"};      // 9, 25, 100, none
// Not EnergyUp reversed: the unit without a value stays last in both directions.
const Texts EnergyDown = {"VELSCOUT", "VELTANK", "VELARTY", "VELWALL"};    // 100, 25, 9, none

// The units numbered 1 to 4 are VELTANK, VELWALL, VELSCOUT and VELARTY. In
// ValueOtherColumnStartsAscending two clicks leave BuildCostEnergy descending, UnitName then
// starts ascending, and the return to BuildCostEnergy counts as a new column: the earlier
// direction is not remembered.
INSTANTIATE_TEST_SUITE_P(
    Clicks, HeaderClicksTest,
    testing::Values(
        ClickCase{"TextualFilledByFirstColumn", false, {}, {"VELTANK", "VELWALL", "VELSCOUT", "VELARTY"}, Up},
        ClickCase{"TextualOneClick", false, {"BuildCostEnergy"}, EnergyAsText, Up},
        ClickCase{"TextualSecondClickKeepsTheOrder", false, {"BuildCostEnergy", "BuildCostEnergy"}, EnergyAsText, Up},
        ClickCase{"TextualFirstColumnAgainStaysAscending",
                  false,
                  {"UnitNumber"},
                  {"VELTANK", "VELWALL", "VELSCOUT", "VELARTY"},
                  Up},
        ClickCase{"ValueOneClick", true, {"BuildCostEnergy"}, EnergyUp, Up},
        ClickCase{"ValueSecondClickReverses", true, {"BuildCostEnergy", "BuildCostEnergy"}, EnergyDown, Down},
        ClickCase{
            "ValueThirdClickRestores", true, {"BuildCostEnergy", "BuildCostEnergy", "BuildCostEnergy"}, EnergyUp, Up},
        ClickCase{"ValueOtherColumnStartsAscending",
                  true,
                  {"BuildCostEnergy", "BuildCostEnergy", "UnitName", "BuildCostEnergy"},
                  EnergyUp,
                  Up},
        // Column 0 is the sort column from the start, so its first click reverses.
        ClickCase{
            "ValueFirstColumnReverses", true, {"UnitNumber"}, {"VELARTY", "VELSCOUT", "VELWALL", "VELTANK"}, Down}),
    testing_support::CaseName());

TEST_F(WorkspaceSortTest, LaterFillingKeepsTheReversedOrder) {
  workspace_->SetNumericSort(true);
  AddFourUnits();
  Fill();
  Click("BuildCostEnergy");
  Click("BuildCostEnergy");
  // The entry is appended last, but its 50 belongs between 100 and 25, so the kept descending
  // order puts it second.
  AddUnit("VELMINE", "5", "50");
  Fill();
  EXPECT_EQ(UnitNames(), (Texts{"VELSCOUT", "VELMINE", "VELTANK", "VELARTY", "VELWALL"}));
}

TEST_F(WorkspaceSortTest, SwitchingTheValueSortSortsTheViewsAgain) {
  workspace_->SetNumericSort(true);
  AddFourUnits();
  Fill();
  Click("BuildCostEnergy");
  Click("BuildCostEnergy");

  // Switching off keeps BuildCostEnergy as the sort column but sets the direction back to
  // ascending. Switching on again therefore gives EnergyUp and not the descending order that stood
  // before.
  workspace_->SetNumericSort(false);
  EXPECT_EQ(UnitNames(), EnergyAsText);
  EXPECT_EQ(Units().Direction, Up);

  workspace_->SetNumericSort(true);
  EXPECT_EQ(UnitNames(), EnergyUp);

  // Setting it as it already is sorts nothing, so a window keeps its selection.
  struct SortCounter : ReportViewListener {
    void Sorted() override { ++sorts; }
    int sorts = 0;
  } counter;
  workspace_->UnitView.SetListener(&counter);
  workspace_->SetNumericSort(true);
  EXPECT_EQ(counter.sorts, 0);
  // The counter is local to this test while the view lives on in the fixture, so it is taken off
  // before it goes out of scope.
  workspace_->UnitView.SetListener(nullptr);
}

// A sort chosen by name ignores what was clicked before: the command-line listing's
// default sort column is column 0, which must not be reversed.
TEST_F(WorkspaceSortTest, SortListingSetsTheColumnAndDirection) {
  AddFourUnits();
  Fill();
  // Column 9 is BuildCostEnergy. With the value sort off the column is taken over, but the
  // descending direction asked for is dropped.
  workspace_->SortListing(Units(), 9, Down);
  EXPECT_EQ(UnitNames(), EnergyAsText) << "value sort off: textual and ascending";
  EXPECT_EQ(Units().Direction, Up);

  workspace_->SetNumericSort(true);
  workspace_->SortListing(Units(), 0, Up);
  EXPECT_EQ(UnitNames(), (Texts{"VELTANK", "VELWALL", "VELSCOUT", "VELARTY"}));
  // The direction is set as given and not toggled, so one call is enough to get a descending
  // order.
  workspace_->SortListing(Units(), 9, Down);
  EXPECT_EQ(workspace_->UnitSortColumn, 9);
  EXPECT_EQ(Units().Direction, Down);
  EXPECT_EQ(UnitNames(), EnergyDown);
}

TEST_F(WorkspaceSortTest, CompareRowsAnswersForEachViewWithItsOwnState) {
  // These rows belong to no view. Each view still sorts by column 0, so a caption is all that
  // CompareRows needs to read.
  ReportRow nine;
  ReportRow hundred;
  nine.Caption = "9";
  hundred.Caption = "100";
  for (ListingKind kind : {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    // As text 9 comes after 100, because only the first characters 9 and 1 decide.
    EXPECT_GT(workspace_->CompareRows(kind, nine, hundred), 0) << "as text";
  }
  workspace_->SetNumericSort(true);
  // Only the weapons view is turned round, so the same two rows compare with opposite signs in the
  // units and weapons views.
  workspace_->WeaponSortDirection = SortDirection::Descending;
  EXPECT_LT(workspace_->CompareRows(ListingKind::Units, nine, hundred), 0);
  EXPECT_GT(workspace_->CompareRows(ListingKind::Weapons, nine, hundred), 0);
}

}  // namespace
}  // namespace marrowick
