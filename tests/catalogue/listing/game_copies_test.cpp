// Which copy of a file or definition the game uses, as the rows are marked: hidden by
// the entry of the archive that ranks higher, never by the order of opening.
#include "catalogue/listing/game_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/workspace.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/placed_files.h"

namespace marrowick {
namespace {

using testing_support::CaseName;

using SourceFile = testing_support::PlacedFile;

struct CopiesCase {
  const char* name;
  std::vector<SourceFile> files;  // in the order of opening
  // Every row of the listings, sorted: "ARCHIVE PATH NAME <- ARCHIVE PATH" of the entry
  // whose copy hides it, or "ARCHIVE PATH NAME" alone.
  std::vector<std::string> rows;
};

void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

std::string Unit(const std::string& name, const std::string& number) {
  return "[UNITINFO]\r\n{\r\n\tUnitName=" + name + "; // named\r\n\tUnitNumber=" + number + ";\r\n}\r\n";
}

std::string Sections(const std::vector<std::string>& names) {
  std::string text;
  int id = 1;
  for (const std::string& name : names) {
    text +=
        "[" + name + "] /* a section */\r\n{\r\n\tID=" + std::to_string(id++) + ";\r\n\tUNITMENU=VELFORGE;\r\n}\r\n";
  }
  return text;
}

constexpr ListingKind Units = ListingKind::Units;
constexpr ListingKind Weapons = ListingKind::Weapons;
constexpr ListingKind Menus = ListingKind::Download;

class GameCopiesTest : public testing::TestWithParam<CopiesCase> {};

TEST_P(GameCopiesTest, MarksTheRowsThatAHigherRankedCopyHides) {
  const std::unique_ptr<Workspace> workspace = testing_support::WorkspaceWith(GetParam().files);
  workspace->RankCopies();

  std::vector<std::string> rows;
  for (const Listing& listing : workspace->Listings()) {
    for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
      for (const auto& row : view->Rows()) {
        const std::string name = row->Section >= 0 ? row->SectionName : row->Text(1);
        std::string text = row->Data->ParentFile + " " + row->Data->UnpackedFile + " " + name;
        if (row->HiddenBy != nullptr) text += " <- " + row->HiddenBy->ParentFile + " " + row->HiddenBy->UnpackedFile;
        rows.push_back(text);
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GameCopiesTest,
    testing::Values(
        CopiesCase{"UfoOverHpiOpenedFirst",
                   {{Units, "/m/base.hpi", "units\\VELSCOUT.FBI", Unit("VELSCOUT", "1")},
                    {Units, "/m/mod.ufo", "units\\velscout.fbi", Unit("VELSCOUT", "2")}},
                   {"/m/base.hpi units\\VELSCOUT.FBI VELSCOUT <- /m/mod.ufo units\\velscout.fbi",
                    "/m/mod.ufo units\\velscout.fbi VELSCOUT"}},
        CopiesCase{"UfoOverHpiOpenedLast",
                   {{Units, "/m/mod.ufo", "units\\velscout.fbi", Unit("VELSCOUT", "2")},
                    {Units, "/m/base.hpi", "units\\VELSCOUT.FBI", Unit("VELSCOUT", "1")}},
                   {"/m/base.hpi units\\VELSCOUT.FBI VELSCOUT <- /m/mod.ufo units\\velscout.fbi",
                    "/m/mod.ufo units\\velscout.fbi VELSCOUT"}},
        // Of one name in three archives, the highest kind's copy is the one used.
        CopiesCase{"GpOverCcxOverUfo",
                   {{Weapons, "/m/a.ufo", "weapons\\A.TDF", Sections({"VEL_PULSE"})},
                    {Weapons, "/m/b.gp4", "weapons\\B.TDF", Sections({"vel_pulse "})},
                    {Weapons, "/m/c.CCX", "weapons\\C.TDF", Sections({"Vel_Pulse"})}},
                   {"/m/a.ufo weapons\\A.TDF VEL_PULSE <- /m/b.gp4 weapons\\B.TDF", "/m/b.gp4 weapons\\B.TDF vel_pulse",
                    "/m/c.CCX weapons\\C.TDF Vel_Pulse <- /m/b.gp4 weapons\\B.TDF"}},
        CopiesCase{"TwoUfoByTheLaterNameLetterCaseAside",
                   {{Units, "/z/B.ufo", "units\\S.FBI", Unit("VELSCOUT", "1")},
                    {Units, "/a/c.UFO", "units\\T.FBI", Unit("velscout", "2")}},
                   {"/a/c.UFO units\\T.FBI velscout", "/z/B.ufo units\\S.FBI VELSCOUT <- /a/c.UFO units\\T.FBI"}},
        // The same path hides the whole file, every section of it whatever its name.
        CopiesCase{"SamePathInTwoArchives",
                   {{Weapons, "/m/mod.ufo", "weapons\\W.TDF", Sections({"VEL_PULSE"})},
                    {Weapons, "/m/base.hpi", "weapons\\w.tdf", Sections({"VEL_PULSE", "VEL_LANCE"})}},
                   {"/m/base.hpi weapons\\w.tdf VEL_LANCE <- /m/mod.ufo weapons\\W.TDF",
                    "/m/base.hpi weapons\\w.tdf VEL_PULSE <- /m/mod.ufo weapons\\W.TDF",
                    "/m/mod.ufo weapons\\W.TDF VEL_PULSE"}},
        // Hidden by the first copy of the name in the archive that ranks highest.
        CopiesCase{"SameNameInFilesOfDifferentArchives",
                   {{Units, "/m/base.hpi", "units\\VELWARDN.FBI", Unit("VELWARDN", "1")},
                    {Units, "/m/mod.ufo", "units\\GUARD1.FBI", Unit("VelWardn", "2")},
                    {Units, "/m/mod.ufo", "units\\GUARD2.FBI", Unit("VELWARDN", "3")}},
                   {"/m/base.hpi units\\VELWARDN.FBI VELWARDN <- /m/mod.ufo units\\GUARD1.FBI",
                    "/m/mod.ufo units\\GUARD1.FBI VelWardn", "/m/mod.ufo units\\GUARD2.FBI VELWARDN"}},
        // In one archive nothing hides anything, files or sections.
        CopiesCase{"WithinOneArchiveTheFilesStayAsTheyAre",
                   {{Weapons, "/m/mod.ufo", "weapons\\B.TDF", Sections({"VEL_PULSE", "VEL_PULSE"})},
                    {Weapons, "/m/mod.ufo", "weapons\\A.TDF", Sections({"vel_pulse"})}},
                   {"/m/mod.ufo weapons\\A.TDF vel_pulse", "/m/mod.ufo weapons\\B.TDF VEL_PULSE",
                    "/m/mod.ufo weapons\\B.TDF VEL_PULSE"}},
        // A file that a higher-ranked one hides is never read, so its names hide nothing.
        CopiesCase{"AHiddenFileHidesNoName",
                   {{Units, "/m/a.ufo", "units\\X.FBI", Unit("VELSCOUT", "1")},
                    {Units, "/m/b.ufo", "units\\X.FBI", Unit("VELOTHER", "2")},
                    {Units, "/m/c.hpi", "units\\Y.FBI", Unit("VELSCOUT", "3")}},
                   {"/m/a.ufo units\\X.FBI VELSCOUT <- /m/b.ufo units\\X.FBI", "/m/b.ufo units\\X.FBI VELOTHER",
                    "/m/c.hpi units\\Y.FBI VELSCOUT"}},
        // A unit without a name, or one not listed for want of a UnitNumber, is ranked
        // like any other.
        CopiesCase{"UnnamedAndUnlistedUnits",
                   {{Units, "/m/a.hpi", "units\\X.FBI", "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n}\r\n"},
                    {Units, "/m/a.hpi", "units\\Y.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n"},
                    {Units, "/m/b.ufo", "units\\Z.FBI", "[UNITINFO]\r\n{\r\n\tUnitNumber=2;\r\n}\r\n"},
                    {Units, "/m/b.ufo", "units\\W.FBI", Unit("VELSCOUT", "3")}},
                   {"/m/a.hpi units\\X.FBI ", "/m/a.hpi units\\Y.FBI VELSCOUT <- /m/b.ufo units\\W.FBI",
                    "/m/b.ufo units\\W.FBI VELSCOUT", "/m/b.ufo units\\Z.FBI "}},
        // Build menus' section names are local to their file: only the same path hides.
        CopiesCase{"BuildMenusAreHiddenOnlyWithTheirFile",
                   {{Menus, "/m/base.hpi", "download\\VELFORGE.TDF", Sections({"MENUENTRY1"})},
                    {Menus, "/m/base.hpi", "download\\VELSPIRE.TDF", Sections({"MENUENTRY1"})},
                    {Menus, "/m/mod.ufo", "download\\VELFORGE.TDF", Sections({"MENUENTRY1"})}},
                   {"/m/base.hpi download\\VELFORGE.TDF MENUENTRY1 <- /m/mod.ufo download\\VELFORGE.TDF",
                    "/m/base.hpi download\\VELSPIRE.TDF MENUENTRY1", "/m/mod.ufo download\\VELFORGE.TDF MENUENTRY1"}}),
    CaseName());

}  // namespace
}  // namespace marrowick
