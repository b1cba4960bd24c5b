// New definitions from old ones and definitions taken out of their files, on text shaped
// like real mods (comments, headers with comments and braces, keys in any case, Latin-1
// bytes, duplicated and missing keys, two statements on a line), with each line end: only
// the values named change, every other byte stays, and the number given is the lowest
// that no open archive uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/changes/definition_copy.h"
#include "catalogue/changes/definition_files.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/fields.h"
#include "tests/catalogue/placed_files.h"
#include "tests/support/line_end_variants.h"

namespace marrowick {
namespace {

using fixtures::LineEndVariants;
using fixtures::WithLineEnd;
using testing_support::PlacedFile;
using testing_support::WorkspaceWith;

// The text with each (from, to) replaced once, in order: what a change of only those
// values gives.
std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
  std::size_t from = 0;
  for (const auto& [old, now] : changes) {
    const std::size_t at = text.find(old, from);
    EXPECT_NE(at, std::string::npos) << old;
    if (at == std::string::npos) return text;
    text.replace(at, old.size(), now);
    from = at + now.size();
  }
  return text;
}

UnPacked Entry(const std::string& path, const std::string& text, const std::string& archive = "mod.ufo") {
  UnPacked entry;
  entry.UnpackedFile = path;
  entry.ParentFile = archive;
  entry.Data = text;
  entry.PFileSize = static_cast<std::int32_t>(text.size());
  return entry;
}

LineList WeaponKeys() {
  LineList fields(WeaponFields.begin(), WeaponFields.end());
  fields.insert(fields.end(), ExtraFields.begin(), ExtraFields.end());
  return fields;
}

const std::string kScout =
    "// VELSCOUT: the light scout\r\n"
    "[UNITINFO] // the unit\r\n"
    "{\r\n"
    "\tunitname = VELSCOUT ;  // its name\r\n"
    "\tName=Vel\xe9 Scout;\r\n"
    "\tUNITNUMBER=12; BuildCostMetal=44;\t\r\n"
    "\t/* UnitNumber=99; */ UnitName=SHADOW;\r\n"
    "}\r\n";

const std::string kNoNumber = "[UNITINFO]\r\n{\r\n\tUnitName=VELGHOST;\r\n\tName=Ghost;\r\n}\r\n";

TEST(CopyUnitFile, ChangesOnlyUnitNameAndUnitNumber) {
  for (const auto& variant : LineEndVariants) {
    SCOPED_TRACE(variant.Name);
    const std::string text = WithLineEnd(kScout, variant.Bytes);
    const CopiedFileBytes copy = CopyUnitFile(Entry("units\\VELSCOUT.FBI", text), "VELNEW", 45);
    ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
    EXPECT_EQ(copy.Path, "units\\VELNEW.FBI");
    EXPECT_EQ(copy.Bytes, Replaced(text, {{"VELSCOUT ;", "VELNEW ;"}, {"UNITNUMBER=12", "UNITNUMBER=45"}}));
  }
}

// A unit without UnitNumber gets one, on a line of its own before its closing brace.
TEST(CopyUnitFile, AUnitWithoutANumberGetsOne) {
  for (const auto& variant : LineEndVariants) {
    SCOPED_TRACE(variant.Name);
    const std::string text = WithLineEnd(kNoNumber, variant.Bytes);
    const CopiedFileBytes copy = CopyUnitFile(Entry("units\\VELGHOST.FBI", text), "VELSHADE", 3);
    ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
    EXPECT_EQ(copy.Bytes,
              WithLineEnd("[UNITINFO]\r\n{\r\n\tUnitName=VELSHADE;\r\n\tName=Ghost;\r\n\tUnitNumber=3;\r\n}\r\n",
                          variant.Bytes));
  }
}

TEST(NewDefinitionName, RefusesWhatNoFileNameOrValueCanHold) {
  for (const char* name : {"", " VELNEW", "VELNEW\t", "VEL;NEW", "VEL{NEW", "VEL//NEW", "VEL\\NEW", "VEL/NEW", "C:VEL",
                           "VEL]NEW", "VEL\nNEW"})
    EXPECT_TRUE(NewDefinitionNameProblem(name).has_value()) << name;
  for (const char* name : {"VELNEW", "VEL_PULSE2", "Vel Scout", "VEL\xe9"})
    EXPECT_EQ(NewDefinitionNameProblem(name), std::nullopt) << name;
}

TEST(LeadingNumber, ReadsTheDigitsAtTheStart) {
  EXPECT_EQ(LeadingNumber("12"), 12);
  EXPECT_EQ(LeadingNumber(" 12 "), 12);
  EXPECT_EQ(LeadingNumber("12.5"), 12);
  EXPECT_EQ(LeadingNumber("12abc"), 12);
  EXPECT_EQ(LeadingNumber("+7"), 7);
  EXPECT_EQ(LeadingNumber("-3"), -3);
  EXPECT_EQ(LeadingNumber("abc"), std::nullopt);
  EXPECT_EQ(LeadingNumber(""), std::nullopt);
}

const std::string kBeams =
    "// Veldrane beams\r\n"
    "[VEL_PULSE] // pulse\r\n"
    "{\r\n"
    "\tID=12; name=Pulse \xe9;\r\n"
    "\t[DAMAGE]{ default=155; VTOL=40; }\r\n"
    "}\r\n"
    "\r\n"
    "  [VEL_BEAM]{ id = 3 ; range=400;\t\r\n"
    "}  // end of beam\r\n"
    "[NOID]\r\n"
    "{\r\n"
    "\tname=Nameless;\r\n"
    "} [VEL_LAST] { ID=5; }";

// The copy is the section's bytes with its header renamed and its ID set, after the
// file's own bytes; every byte of those stays.
TEST(CopySection, AppendsTheSectionRenamedWithItsNumber) {
  for (const auto& variant : LineEndVariants) {
    SCOPED_TRACE(variant.Name);
    const std::string text = WithLineEnd(kBeams, variant.Bytes);
    const std::string end = variant.Bytes;
    const UnPacked entry = Entry("weapons\\VELBEAMS.TDF", text);
    const LineList fields = WeaponKeys();

    CopiedFileBytes copy = CopySection(entry, 0, "VEL_PULSE2", "ID", 1, text, fields);
    ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
    EXPECT_EQ(copy.Path, "weapons\\VELBEAMS.TDF");
    // The last line had no line end: it gets the file's first.
    EXPECT_EQ(copy.Bytes, text + end + "[VEL_PULSE2] // pulse" + end + "{" + end + "\tID=1; name=Pulse \xe9;" + end +
                              "\t[DAMAGE]{ default=155; VTOL=40; }" + end + "}" + end);

    copy = CopySection(entry, 2, "VEL_BEAM2", "ID", 2, text, fields);
    ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
    EXPECT_EQ(copy.Bytes, text + end + "  [VEL_BEAM2]{ id = 2 ; range=400;\t" + end + "}  // end of beam" + end);

    // A weapon without ID gets one; a section that ends mid-line is copied to its "}".
    copy = CopySection(entry, 3, "VEL_NAMED", "ID", 7, text, fields);
    ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
    EXPECT_EQ(copy.Bytes,
              text + end + "[VEL_NAMED]" + end + "{" + end + "\tname=Nameless;" + end + "\tID=7;" + end + "}" + end);
  }
}

// Into another archive's file of that path (its own line ends), or into a new file.
TEST(CopySection, IntoAnotherFileOrANewOne) {
  const UnPacked entry = Entry("weapons\\VELBEAMS.TDF", kBeams);
  const std::string other = "[VEL_OTHER]\n{\n\tID=9;\n}\n";
  CopiedFileBytes copy = CopySection(entry, 2, "VEL_BEAM2", "ID", 2, other, WeaponKeys());
  ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
  EXPECT_EQ(copy.Bytes, other + "  [VEL_BEAM2]{ id = 2 ; range=400;\t\r\n}  // end of beam\r\n");
  copy = CopySection(entry, 2, "VEL_BEAM2", "ID", 2, "", WeaponKeys());
  ASSERT_TRUE(copy.ok()) << copy.outcome.sentence;
  EXPECT_EQ(copy.Bytes, "  [VEL_BEAM2]{ id = 2 ; range=400;\t\r\n}  // end of beam\r\n");
}

TEST(CopySection, RefusesWhatWouldNotReadBackAsTheDefinition) {
  const LineList fields = WeaponKeys();
  // Braces never closed.
  const UnPacked open = Entry("weapons\\OPEN.TDF", "[VEL_OPEN]\r\n{\r\n\tID=1;\r\n");
  EXPECT_FALSE(CopySection(open, 0, "VEL_SHUT", "ID", 2, EntryBytes(open), fields).ok());
  // A target that ends inside a comment would swallow the copy.
  const UnPacked beams = Entry("weapons\\VELBEAMS.TDF", kBeams);
  const CopiedFileBytes swallowed = CopySection(beams, 0, "VEL_P2", "ID", 2, "[VEL_X]{ID=1;}\r\n/* open", fields);
  EXPECT_FALSE(swallowed.ok());
  EXPECT_EQ(swallowed.Bytes, "");
}

// A section taken out leaves every other byte, and the other definitions read as before.
TEST(RemoveSection, TakesOutOnlyTheSection) {
  for (const auto& variant : LineEndVariants) {
    SCOPED_TRACE(variant.Name);
    const std::string text = WithLineEnd(kBeams, variant.Bytes);
    const std::string end = variant.Bytes;
    const UnPacked entry = Entry("weapons\\VELBEAMS.TDF", text);
    const LineList fields = WeaponKeys();

    CopiedFileBytes rest = RemoveSection(entry, 2, fields);
    ASSERT_TRUE(rest.ok()) << rest.outcome.sentence;
    EXPECT_EQ(rest.Bytes,
              Replaced(text, {{"  [VEL_BEAM]{ id = 3 ; range=400;\t" + end + "}  // end of beam" + end, ""}}));

    rest = RemoveSection(entry, 0, fields);
    ASSERT_TRUE(rest.ok()) << rest.outcome.sentence;
    EXPECT_EQ(rest.Bytes, "// Veldrane beams" + end + text.substr(text.find(end + end + "  [VEL_BEAM]") + end.size()));

    // A section that another's header follows on its line leaves that header.
    rest = RemoveSection(entry, 3, fields);
    ASSERT_TRUE(rest.ok()) << rest.outcome.sentence;
    EXPECT_EQ(rest.Bytes, text.substr(0, text.find("[NOID]")) + " [VEL_LAST] { ID=5; }");
  }
}

// A new unit's number is the lowest that no unit of any open archive has, listed or not;
// its name and file may be no other unit's in any of them.
TEST(PlanDuplicate, TakesTheLowestNumberThatNoArchiveUses) {
  const auto workspace = WorkspaceWith({
      {ListingKind::Units, "base.hpi", "units\\VELSCOUT.FBI", kScout},
      {ListingKind::Units, "base.hpi", "units\\VELA.FBI", "[UNITINFO]{UnitName=VELA;UnitNumber= 1;}"},
      {ListingKind::Units, "patch.ufo", "units\\VELB.FBI", "[UNITINFO]{UnitName=VELB;UnitNumber=2.0;}"},
      {ListingKind::Units, "patch.ufo", "units\\VELC.FBI", "[UNITINFO]{UnitName=VELC;UnitNumber=4abc;}"},
      {ListingKind::Units, "patch.ufo", "units\\VELGHOST.FBI", kNoNumber},
      {ListingKind::Units, "patch.ufo", "units\\VELOLD.FBI", "[UNITINFO]{UnitName=VELPAST;UnitNumber=5;}"},
      {ListingKind::Weapons, "base.hpi", "weapons\\VELBEAMS.TDF", kBeams},
      {ListingKind::Weapons, "patch.ufo", "weapons\\VELBEAMS.TDF", "[VEL_PATCH]\n{\n\tID=1;\n}\n"},
  });
  const Listing units = workspace->ListingOf(ListingKind::Units);
  const auto rowOf = [](const Listing& listing, const std::string& file, int section = -1) -> const ReportRow& {
    for (const ReportView* view : {&listing.View, &listing.Unlisted})
      for (const auto& row : view->Rows())
        if (row->Data->UnpackedFile == file && row->Section == section) return *row;
    throw std::runtime_error("no row of " + file);
  };

  PlannedFileChange plan = PlanDuplicate(*workspace, ListingKind::Units, rowOf(units, "units\\VELSCOUT.FBI"), "VELNEW");
  ASSERT_TRUE(plan.ok()) << plan.outcome.sentence;
  EXPECT_EQ(plan.Number, 3);
  EXPECT_EQ(plan.Archive, "base.hpi");
  EXPECT_EQ(plan.Path, "units\\VELNEW.FBI");
  EXPECT_TRUE(plan.NewFile);
  EXPECT_EQ(plan.Bytes, Replaced(kScout, {{"VELSCOUT ;", "VELNEW ;"}, {"UNITNUMBER=12", "UNITNUMBER=3"}}));

  plan = PlanDuplicate(*workspace, ListingKind::Units, rowOf(units, "units\\VELGHOST.FBI"), "VELNEW", "patch.ufo");
  ASSERT_TRUE(plan.ok()) << plan.outcome.sentence;
  EXPECT_EQ(plan.Archive, "patch.ufo");

  for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
           {"velb", "a unit named 'velb' is defined already in patch.ufo (units\\VELB.FBI)"},
           {"VELGHOST", "a unit named 'VELGHOST' is defined already in patch.ufo (units\\VELGHOST.FBI)"},
           {"VELOLD", "patch.ufo holds units\\VELOLD.FBI already"},
           {"VEL;X", "'VEL;X' cannot name a new unit: the value holds \";\", which would end it there"}}) {
    plan = PlanDuplicate(*workspace, ListingKind::Units, rowOf(units, "units\\VELSCOUT.FBI"), name);
    EXPECT_EQ(plan.outcome.sentence, message);
  }

  // A weapon: the lowest free ID over both archives (12, 3, 5 and 1 are taken), into its
  // own file, or into the other archive's file of that path.
  const Listing weapons = workspace->ListingOf(ListingKind::Weapons);
  plan = PlanDuplicate(*workspace, ListingKind::Weapons, rowOf(weapons, "weapons\\VELBEAMS.TDF", 2), "VEL_BEAM2");
  ASSERT_TRUE(plan.ok()) << plan.outcome.sentence;
  EXPECT_EQ(plan.Number, 2);
  EXPECT_FALSE(plan.NewFile);
  EXPECT_EQ(plan.Archive, "base.hpi");
  EXPECT_EQ(plan.Bytes.substr(0, kBeams.size()), kBeams);
  plan = PlanDuplicate(*workspace, ListingKind::Weapons, rowOf(weapons, "weapons\\VELBEAMS.TDF", 2), "VEL_BEAM2",
                       "patch.ufo");
  ASSERT_TRUE(plan.ok()) << plan.outcome.sentence;
  EXPECT_EQ(plan.Bytes, "[VEL_PATCH]\n{\n\tID=1;\n}\n  [VEL_BEAM2]{ id = 2 ; range=400;\t\r\n}  // end of beam\r\n");
  plan = PlanDuplicate(*workspace, ListingKind::Weapons, rowOf(weapons, "weapons\\VELBEAMS.TDF", 2), "vel_patch");
  EXPECT_EQ(plan.outcome.sentence,
            "a weapon named 'vel_patch' is defined already in patch.ufo (weapons\\VELBEAMS.TDF)");
}

TEST(PlanDeleteDefinition, AUnitsFileGoesAWeaponsSectionLeavesItsFile) {
  const auto workspace = WorkspaceWith({{ListingKind::Units, "mod.ufo", "units\\VELSCOUT.FBI", kScout},
                                        {ListingKind::Weapons, "mod.ufo", "weapons\\VELBEAMS.TDF", kBeams}});
  PlannedFileChange plan = PlanDeleteDefinition(*workspace, ListingKind::Units, workspace->UnitView.Row(0));
  ASSERT_TRUE(plan.ok()) << plan.outcome.sentence;
  EXPECT_TRUE(plan.Remove);
  EXPECT_EQ(plan.Path, "units\\VELSCOUT.FBI");
  const ReportView& weapons = workspace->WeaponView;
  for (int row = 0; row < weapons.RowCount(); ++row) {
    if (weapons.Row(row).SectionName != "VEL_PULSE") continue;
    plan = PlanDeleteDefinition(*workspace, ListingKind::Weapons, weapons.Row(row));
    ASSERT_TRUE(plan.ok()) << plan.outcome.sentence;
    EXPECT_FALSE(plan.Remove);
    EXPECT_EQ(plan.Bytes.find("VEL_PULSE"), std::string::npos);
    EXPECT_NE(plan.Bytes.find("[VEL_BEAM]"), std::string::npos);
  }
}

}  // namespace
}  // namespace marrowick
