// The references between definitions: what a row names (the copy the game uses first,
// hidden copies after it, nothing for a name no archive defines) and what names it
// ("used by": every listing that names its table, held-back definitions too), on a
// small mod of two archives.
#include "catalogue/check/definition_references.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/listing/definition_name.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/placed_files.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::RowNamed;

constexpr ListingKind Units = ListingKind::Units;
constexpr ListingKind Weapons = ListingKind::Weapons;
constexpr ListingKind Menus = ListingKind::Download;
constexpr ListingKind Corpses = ListingKind::Corpses;
// The extensions matter: the .ufo archive ranks above the .hpi one, so of the two copies of
// VEL_PULSE the patch's is in use and the base's is hidden.
constexpr const char* Base = "/m/base.hpi";
constexpr const char* Patch = "/m/patch.ufo";

// The files mix CR LF, LF and CR line ends, letter case and several statements on a line, so a
// reference found here does not hang on one way of writing. VEL_BLAST has no ID and is held back
// like VELGHOST, yet both must still be found.
std::vector<testing_support::PlacedFile> Mod() {
  return {
      {Units, Base, "units\\VELSCOUT.FBI",
       "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tWeapon1=vel_pulse ; // the patch's\r\n"
       "\tExplodeAs=VEL_BLAST;\r\n\tSelfDestructAs=VEL_BLAST;\r\n\tCorpse=VELSCOUT_DEAD;\r\n}\r\n"},
      {Units, Base, "units\\VELWARDN.FBI",
       "[UNITINFO]\n{\n\tUnitName=VELWARDN; UnitNumber=102;\n\tWEAPON1=VEL_LANCE;\n\tWeapon3=VEL_PULSE;\n"
       "\tweapon2=VEL_PULSE;\n\tCorpse=VEL_NOCORPSE;\n}\n"},
      // Without UnitNumber: held back, but it names and is named all the same.
      {Units, Base, "units\\VELGHOST.FBI", "[UNITINFO]\r{\r\tUnitName=VELGHOST;\r\tWeapon1=VEL_PULSE;\r}\r"},
      {Weapons, Base, "weapons\\VELBEAMS.TDF",
       "[VEL_PULSE] // base\r\n{\r\n\tID=41;\r\n}\r\n[VEL_LANCE]{\r\n\tID=42;\r\n}\r\n"
       "[VEL_BLAST]\r\n{\r\n\tname=no ID;\r\n}\r\n"},
      {Weapons, Patch, "weapons\\PATCH.TDF", "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n}\r\n"},
      {Corpses, Base, "features\\corpses\\VELDEAD.TDF",
       "[VELSCOUT_DEAD]\r\n{\r\n\tfeaturedead=velscout_heap;\r\n}\r\n[VELSCOUT_HEAP]\r\n{\r\n\tmetal=5;\r\n}\r\n"},
      {Menus, Base, "download\\VELMENU.TDF",
       "[MENUENTRY1]\r\n{\r\n\tUNITMENU=VELWARDN;\r\n\tUNITNAME=VELSCOUT;\r\n}\r\n"
       "[MENUENTRY2]\r\n{\r\n\tUnitMenu=VELWARDN;\r\n\tUnitName=VELGHOST;\r\n}\r\n"},
  };
}

// "KEY NAME -> ARCHIVE, ARCHIVE (hidden)", a copy after another.
std::string Told(const NamedDefinition& named) {
  // For a name that nothing defines the text ends at the arrow, as in "Corpse VEL_NOCORPSE ->".
  std::string text = named.Key + " " + named.Name + " ->";
  for (const FoundDefinition& found : named.Definitions) {
    text += " " + found.Row->Data->ParentFile;
    // The two marks are independent: the only copy of VEL_BLAST is held back without being hidden.
    text += std::string(found.Hidden() ? " (hidden)" : "") + (found.Listed ? "" : " (held back)");
  }
  return text;
}

// A row to look up in the base archive and the references expected of it, written as Told gives
// them.
struct NamesCase {
  std::string name;
  ListingKind table;
  std::string definition;
  std::vector<std::string> named;
};

class WhatARowNames : public testing::TestWithParam<NamesCase> {};

TEST_P(WhatARowNames, IsEachReferenceWithTheCopyTheGameUsesFirst) {
  const std::unique_ptr<Workspace> workspace = testing_support::WorkspaceWith(Mod());
  // The copies are ranked before the lookup, since the expected texts tell the copy in use from a
  // hidden one.
  workspace->RankCopies();
  const ReportRow* row = RowNamed(*workspace, GetParam().table, Base, GetParam().definition);
  // Stops the test here, as the row is dereferenced below.
  ASSERT_NE(row, nullptr);
  std::vector<std::string> told;
  for (const NamedDefinition& named : ReferencesOf(*workspace, GetParam().table, *row)) told.push_back(Told(named));
  EXPECT_EQ(told, GetParam().named);
}

// The expected order is not that of the file: VELSCOUT writes Weapon1 first but it is told last,
// and VELWARDN writes Weapon3 before weapon2. Keys come out in one spelling whatever the file has
// (WEAPON1 as Weapon1), while names stay as written (vel_pulse).
INSTANTIATE_TEST_SUITE_P(
    Mod, WhatARowNames,
    testing::Values(
        NamesCase{"AUnitsWeaponsExplosionsAndCorpse",
                  Units,
                  "VELSCOUT",
                  {"ExplodeAs VEL_BLAST -> /m/base.hpi (held back)",
                   "SelfDestructAs VEL_BLAST -> /m/base.hpi (held back)", "Corpse VELSCOUT_DEAD -> /m/base.hpi",
                   "Weapon1 vel_pulse -> /m/patch.ufo /m/base.hpi (hidden)"}},
        NamesCase{"ACorpseNoArchiveDefines",
                  Units,
                  "VELWARDN",
                  {"Corpse VEL_NOCORPSE ->", "Weapon1 VEL_LANCE -> /m/base.hpi",
                   "Weapon2 VEL_PULSE -> /m/patch.ufo /m/base.hpi (hidden)",
                   "Weapon3 VEL_PULSE -> /m/patch.ufo /m/base.hpi (hidden)"}},
        NamesCase{"AUnitHeldBack", Units, "VELGHOST", {"Weapon1 VEL_PULSE -> /m/patch.ufo /m/base.hpi (hidden)"}},
        NamesCase{"ACorpsesNextCorpse", Corpses, "VELSCOUT_DEAD", {"featuredead velscout_heap -> /m/base.hpi"}},
        NamesCase{"ABuildMenusUnits",
                  Menus,
                  "MENUENTRY2",
                  {"UnitMenu VELWARDN -> /m/base.hpi", "UnitName VELGHOST -> /m/base.hpi (held back)"}},
        NamesCase{"AWeaponNamesNothing", Weapons, "VEL_LANCE", {}}),
    CaseName());

// The opposite direction: a row and the definitions that name it.
struct UsedByCase {
  std::string name;
  ListingKind table;
  // Needed because VEL_PULSE has a row in each archive, and both rows are looked up.
  const char* archive;
  std::string definition;
  std::vector<std::string> referrers;  // "NAME KEY"
};

class WhatNamesARow : public testing::TestWithParam<UsedByCase> {};

// Compares whole lists, so a referrer missing, told twice or out of order fails the case.
TEST_P(WhatNamesARow, IsEveryDefinitionThatNamesItsName) {
  const std::unique_ptr<Workspace> workspace = testing_support::WorkspaceWith(Mod());
  workspace->RankCopies();
  const ReportRow* row = RowNamed(*workspace, GetParam().table, GetParam().archive, GetParam().definition);
  ASSERT_NE(row, nullptr);
  std::vector<std::string> told;
  // A referrer is reported once for each key, not once for each definition: VELWARDN names
  // VEL_PULSE in Weapon2 and Weapon3 and so appears twice.
  for (const Referrer& referrer : UsedBy(*workspace, GetParam().table, *row)) {
    told.push_back(referrer.Name + " " + referrer.Key);
  }
  EXPECT_EQ(told, GetParam().referrers);
}

// Referrers are expected by name and then by key, so VELGHOST comes before VELSCOUT although its
// file is placed later. Both copies of VEL_PULSE expect the same list, because a reference holds a
// name and not an archive. VELGHOST counts as a referrer and is itself found by MENUENTRY2, though
// it is held back.
INSTANTIATE_TEST_SUITE_P(
    Mod, WhatNamesARow,
    testing::Values(
        // By name, letter case ignored; a unit that names it twice, once a key.
        UsedByCase{"AWeaponsUnits",
                   Weapons,
                   Patch,
                   "VEL_PULSE",
                   {"VELGHOST Weapon1", "VELSCOUT Weapon1", "VELWARDN Weapon2", "VELWARDN Weapon3"}},
        UsedByCase{"AHiddenCopyByItsName",
                   Weapons,
                   Base,
                   "VEL_PULSE",
                   {"VELGHOST Weapon1", "VELSCOUT Weapon1", "VELWARDN Weapon2", "VELWARDN Weapon3"}},
        UsedByCase{"AWeaponWithoutIDThatUnitsExplodeAs",
                   Weapons,
                   Base,
                   "VEL_BLAST",
                   {"VELSCOUT ExplodeAs", "VELSCOUT SelfDestructAs"}},
        UsedByCase{"AUnitsBuildMenus", Units, Base, "VELWARDN", {"MENUENTRY1 UnitMenu", "MENUENTRY2 UnitMenu"}},
        UsedByCase{"AUnitHeldBack", Units, Base, "VELGHOST", {"MENUENTRY2 UnitName"}},
        UsedByCase{"ACorpseByUnitsAndCorpses", Corpses, Base, "VELSCOUT_HEAP", {"VELSCOUT_DEAD featuredead"}},
        UsedByCase{"ACorpseOfAUnit", Corpses, Base, "VELSCOUT_DEAD", {"VELSCOUT Corpse"}},
        UsedByCase{"ABuildMenuNothingNames", Menus, Base, "MENUENTRY1", {}}),
    CaseName());

}  // namespace
}  // namespace marrowick
