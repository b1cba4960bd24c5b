// What changed between two versions of a mod, definition by definition and key by key,
// read as the game reads the text (comments, line ends, nested blocks, the first of two
// values); and the change list written as a table and as Markdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/compare/mod_diff.h"
#include "catalogue/compare/mod_diff_text.h"
#include "tests/catalogue/placed_files.h"
#include "tests/support/line_end_variants.h"

namespace marrowick {
namespace {

using testing_support::PlacedFile;
using testing_support::WorkspaceWith;

// Builds one workspace per side, lists the given table in each and hands both lists of definitions
// to CompareDefinitions. The test therefore goes from placed file text to differences, and a
// result depends on listing and parsing as well as on the comparison. The newer listing is kept in
// a variable because it supplies two arguments: its definitions and the Sectioned flag. That flag
// is read from the newer side alone.
std::vector<DefinitionDifference> Differences(const std::vector<PlacedFile>& older,
                                              const std::vector<PlacedFile>& newer, ListingKind table) {
  const auto was = WorkspaceWith(older);
  const auto is = WorkspaceWith(newer);
  const Listing listing = is->ListingOf(table);
  return CompareDefinitions(table, listing.Sectioned, DefinitionsOf(was->ListingOf(table)), DefinitionsOf(listing));
}

// A definition as the test reads it: change, name, and "key: old -> new" for each key.
std::vector<std::string> Described(const std::vector<DefinitionDifference>& differences) {
  std::vector<std::string> lines;
  for (const DefinitionDifference& difference : differences) {
    // Whatever is neither Added nor Removed reads as "changed ". The words carry their own
    // trailing space, so the name can follow directly.
    const char* kind = difference.Kind == DefinitionChangeKind::Added     ? "added "
                       : difference.Kind == DefinitionChangeKind::Removed ? "removed "
                                                                          : "changed ";
    // The file missing on one side is an empty string, which leaves the ">" bare at that end:
    // "added VELNEW >units\VELNEW.FBI" and "removed VELOLD units\VELOLD.FBI>". A definition that
    // kept its file shows the same path twice.
    lines.push_back(kind + difference.Name + " " + difference.OldFile + ">" + difference.NewFile);
    // Key lines follow the line of their definition, indented by two spaces, so the flat list
    // still tells which definition each key belongs to.
    for (const KeyDifference& key : difference.Keys)
      lines.push_back("  " + key.Key + ": " + key.Old + " -> " + key.New);
  }
  return lines;
}

// The older VELSCOUT, with CR LF line ends and a comment after the header and after a value. The
// "was 40" in the second comment must not reach the result, where the old cost has to read 44.
const std::string kScout =
    "[UNITINFO] // the scout\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=12;\r\n"
    "\tBuildCostMetal=44; // was 40\r\n\tMaxVelocity=2.5;\r\n\tSide=VEL;\r\n}\r\n";

TEST(CompareDefinitions, EveryKeyThatDiffersAsTheGameReadsIt) {
  // Each older unit has one part to play: VELSCOUT changes its keys, VELOLD disappears, VELKEEP
  // changes nothing but its line ends, and VELMOVE turns up in another file with its name in small
  // letters.
  const std::vector<PlacedFile> older = {
      {ListingKind::Units, "old.ufo", "units\\VELSCOUT.FBI", kScout},
      {ListingKind::Units, "old.ufo", "units\\VELOLD.FBI", "[UNITINFO]{UnitName=VELOLD;UnitNumber=3;}"},
      {ListingKind::Units, "old.ufo", "units\\VELKEEP.FBI",
       "[UNITINFO]\r\n{\r\n\tUnitName=VELKEEP;\r\n\tName=Keep;\r\n}\r\n"},
      {ListingKind::Units, "old.ufo", "units\\VELMOVE.FBI", "[UNITINFO]{UnitName=VELMOVE;UnitNumber=5;}"},
  };
  const std::vector<PlacedFile> newer = {
      // Another comment, a value in other letter case and spelling, a key added and one
      // dropped, a second value of a key that does not count, keys in other letter case.
      {ListingKind::Units, "new.ufo", "units\\VELSCOUT.FBI",
       "[UNITINFO]\n{\n\tunitname=VELSCOUT;\n\tUNITNUMBER=12 ;  // kept\n\tBuildCostMetal=44.0;\n"
       "\tSide=vel;\n\tTurnRate=400;\n\tBuildCostMetal=99;\n}\n"},
      {ListingKind::Units, "new.ufo", "units\\VELNEW.FBI", "[UNITINFO]{UnitName=VELNEW;UnitNumber=4;}"},
      // Only its line ends changed.
      {ListingKind::Units, "new.ufo", "units\\VELKEEP.FBI", "[UNITINFO]\n{\n\tUnitName=VELKEEP;\n\tName=Keep;\n}\n"},
      {ListingKind::Units, "new.ufo", "units\\VELMOVED.FBI", "[UNITINFO]{UnitName=velmove;UnitNumber=5;}"},
  };

  // VELKEEP must be absent, and velmove must be one changed unit and not a removal plus an
  // addition, so units pair by name without regard to letter case or path. Values are compared as
  // text: 44 and 44.0 differ, and so do VEL and vel, while "12 " equals 12 because the space
  // before the semicolon is dropped. The second BuildCostMetal, 99, never shows. An empty side
  // means the key is missing there. Order counts too: Side is expected before BuildCostMetal,
  // though both files first give them the other way round.
  EXPECT_EQ(Described(Differences(older, newer, ListingKind::Units)),
            (std::vector<std::string>{
                "changed velmove units\\VELMOVE.FBI>units\\VELMOVED.FBI", "  UnitName: VELMOVE -> velmove",
                "added VELNEW >units\\VELNEW.FBI", "removed VELOLD units\\VELOLD.FBI>",
                "changed VELSCOUT units\\VELSCOUT.FBI>units\\VELSCOUT.FBI", "  Side: VEL -> vel",
                "  BuildCostMetal: 44 -> 44.0", "  MaxVelocity: 2.5 -> ", "  TurnRate:  -> 400"}));
}

// Sections by their names; a nested block's keys by BLOCK.key; a build menu's sections
// within their file; a unit without UnitName by its file.
TEST(CompareDefinitions, SectionsNestedKeysAndBuildMenus) {
  // Both menu files use the section name MENUENTRY1, so the name alone does not tell the two
  // entries apart. The unit has a number but no name, which leaves its path as the only thing to
  // call it by.
  const std::vector<PlacedFile> older = {
      {ListingKind::Weapons, "old.ufo", "weapons\\VELBEAMS.TDF",
       "[VEL_PULSE]\r\n{\r\n\tID=12;\r\n\t[DAMAGE]{ default=155; VTOL=40; }\r\n}\r\n[VEL_BEAM]{ID=3;range=400;}\r\n"},
      {ListingKind::Download, "old.ufo", "download\\A.TDF", "[MENUENTRY1]{UnitMenu=VELBASE;Button=1;}"},
      {ListingKind::Download, "old.ufo", "download\\B.TDF", "[MENUENTRY1]{UnitMenu=VELYARD;Button=1;}"},
      {ListingKind::Units, "old.ufo", "units\\NONAME.FBI", "[UNITINFO]{UnitNumber=8;}"},
  };
  // The two weapons swap places, and a block comment stands between a section's header and its
  // brace. Neither may count as a change; the only weapon value that differs is VTOL, 40 against
  // 45.
  const std::vector<PlacedFile> newer = {
      {ListingKind::Weapons, "new.ufo", "weapons\\VELBEAMS.TDF",
       "[VEL_BEAM]{ID=3;range=400;}\r\n[VEL_PULSE] /* moved */\r\n{\r\n\tID=12;\r\n\t[DAMAGE]{ default=155; VTOL=45; }\r\n}\r\n"},
      {ListingKind::Download, "new.ufo", "download\\A.TDF", "[MENUENTRY1]{UnitMenu=VELBASE;Button=1;}"},
      {ListingKind::Download, "new.ufo", "download\\B.TDF", "[MENUENTRY1]{UnitMenu=VELYARD;Button=2;}"},
      {ListingKind::Units, "new.ufo", "units\\NONAME.FBI", "[UNITINFO]{UnitNumber=9;}"},
  };
  // VEL_BEAM is missing from the result although it moved to the top of the file, since sections
  // are matched by name and not by position. DAMAGE.default stays 155 on both sides and is not
  // reported.
  EXPECT_EQ(Described(Differences(older, newer, ListingKind::Weapons)),
            (std::vector<std::string>{"changed VEL_PULSE weapons\\VELBEAMS.TDF>weapons\\VELBEAMS.TDF",
                                      "  DAMAGE.VTOL: 40 -> 45"}));
  // Only the entry in B.TDF is reported, with its Button going from 1 to 2. The entry of the same
  // name in A.TDF is the same on both sides.
  EXPECT_EQ(Described(Differences(older, newer, ListingKind::Download)),
            (std::vector<std::string>{"changed MENUENTRY1 download\\B.TDF>download\\B.TDF", "  Button: 1 -> 2"}));
  // With no UnitName the path stands in the name's place too, which is why it appears three times
  // in the line: as name, old file and new file.
  EXPECT_EQ(Described(Differences(older, newer, ListingKind::Units)),
            (std::vector<std::string>{"changed units\\NONAME.FBI units\\NONAME.FBI>units\\NONAME.FBI",
                                      "  UnitNumber: 8 -> 9"}));
}

// Two definitions of one name are matched in the order they stand; a third is added.
TEST(CompareDefinitions, DefinitionsOfOneNameInOrder) {
  const std::vector<PlacedFile> older = {
      {ListingKind::Units, "old.ufo", "units\\A.FBI", "[UNITINFO]{UnitName=VELTWIN;UnitNumber=1;}"},
      {ListingKind::Units, "old.ufo", "units\\B.FBI", "[UNITINFO]{UnitName=VELTWIN;UnitNumber=2;}"}};
  const std::vector<PlacedFile> newer = {
      {ListingKind::Units, "new.ufo", "units\\A.FBI", "[UNITINFO]{UnitName=VELTWIN;UnitNumber=1;}"},
      {ListingKind::Units, "new.ufo", "units\\B.FBI", "[UNITINFO]{UnitName=VELTWIN;UnitNumber=7;}"},
      {ListingKind::Units, "new.ufo", "units\\C.FBI", "[UNITINFO]{UnitName=VELTWIN;UnitNumber=3;}"}};
  // The first pair is equal (1 and 1) and gives no line. The second pair differs, 2 against 7, and
  // is one changed unit even though the numbers do not match. The third newer unit finds no older
  // one left to pair with, so it is added.
  EXPECT_EQ(Described(Differences(older, newer, ListingKind::Units)),
            (std::vector<std::string>{"changed VELTWIN units\\B.FBI>units\\B.FBI", "  UnitNumber: 2 -> 7",
                                      "added VELTWIN >units\\C.FBI"}));
}

// Differences put together by hand, so the format tests need no workspace and depend on the
// writers alone. The entries cover a changed key, a key missing on the older side, an addition
// without an old file, a removal without a new one, and a definition that only changed its file.
// The description holds Markdown characters, angle brackets and the Latin-1 byte 0xE9, which the
// formats must each treat in their own way.
ModDifferences Sample() {
  ModDifferences differences;
  differences.Definitions = {
      {ListingKind::Units,
       DefinitionChangeKind::Changed,
       "VEL_SCOUT",
       "units\\VELSCOUT.FBI",
       "units\\VELSCOUT.FBI",
       {{"Description", "Fast *scout*", "Caf\xe9 <scout>"}, {"MaxVelocity", "", "2.5"}}},
      {ListingKind::Units, DefinitionChangeKind::Added, "VELNEW", "", "units\\VELNEW.FBI", {}},
      {ListingKind::Weapons, DefinitionChangeKind::Removed, "VEL_BEAM", "weapons\\VELBEAMS.TDF", "", {}},
      {ListingKind::Corpses,
       DefinitionChangeKind::Changed,
       "VELWRECK",
       "features\\corpses\\A.TDF",
       "features\\corpses\\B.TDF",
       {}},
  };
  // A file that is not a definition. The backtick in its path tests the code span in Markdown, and
  // the hash begins with a zero digit, so a writer that drops leading zeros would fail the table
  // test.
  archive::FileDifference added;
  added.kind = archive::FileDifferenceKind::Added;
  added.path = "anims\\vel`walk.bin";
  added.newHash = archive::ContentHash{0x0123456789abcdefULL};
  differences.Files.files.push_back(added);
  return differences;
}

// A definition takes one row per changed key, or a single row with an empty Key when it has none.
// File shows the newer path, or the older one for a removal. VELWRECK has no changed key but two
// paths, so these fill Old and New. A plain file puts its path under both Definition and File, and
// its hash under New.
TEST(FormatModDifferences, ATableWithALinePerKey) {
  // As the definitions' bytes, and in UTF-8 (csv with the byte order mark), as
  // table_text.h writes a table.
  EXPECT_EQ(
      FormatModDifferences(Sample(), DiffFormat::Tsv, "old.ufo", "new.ufo", TableEncoding::Bytes),
      "Table\tChange\tDefinition\tKey\tOld\tNew\tFile\n"
      "units\tchanged\tVEL_SCOUT\tDescription\tFast *scout*\tCaf\xe9 <scout>\tunits\\VELSCOUT.FBI\n"
      "units\tchanged\tVEL_SCOUT\tMaxVelocity\t\t2.5\tunits\\VELSCOUT.FBI\n"
      "units\tadded\tVELNEW\t\t\t\tunits\\VELNEW.FBI\n"
      "weapons\tremoved\tVEL_BEAM\t\t\t\tweapons\\VELBEAMS.TDF\n"
      "corpses\tchanged\tVELWRECK\t\tfeatures\\corpses\\A.TDF\tfeatures\\corpses\\B.TDF\tfeatures\\corpses\\B.TDF\n"
      "files\tadded\tanims\\vel`walk.bin\t\t\t0123456789abcdef\tanims\\vel`walk.bin\n");
  const std::string csv = FormatModDifferences(Sample(), DiffFormat::Csv, "old.ufo", "new.ufo", TableEncoding::Bytes);
  // The inner find stops at the end of the header and the outer one at the end of the first data
  // row. Adding 2 keeps that row's CR LF, so exactly two lines are compared. Csv ends its lines
  // with CR LF where tsv uses a bare LF.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2) + 2),
            "Table,Change,Definition,Key,Old,New,File\r\n"
            "units,changed,VEL_SCOUT,Description,Fast *scout*,Caf\xe9 <scout>,units\\VELSCOUT.FBI\r\n");
  // Without an encoding argument the text comes out as UTF-8, so the byte 0xE9 has to become the
  // pair C3 A9.
  const std::string tsvUtf8 = FormatModDifferences(Sample(), DiffFormat::Tsv, "old.ufo", "new.ufo");
  EXPECT_NE(tsvUtf8.find("\tFast *scout*\tCaf\xc3\xa9 <scout>\t"), std::string::npos) << tsvUtf8;
  const std::string csvUtf8 = FormatModDifferences(Sample(), DiffFormat::Csv, "old.ufo", "new.ufo");
  EXPECT_EQ(csvUtf8.substr(0, csvUtf8.find("\r\n", csvUtf8.find("\r\n") + 2) + 2),
            "\xEF\xBB\xBFTable,Change,Definition,Key,Old,New,File\r\n"
            "units,changed,VEL_SCOUT,Description,Fast *scout*,Caf\xc3\xa9 <scout>,units\\VELSCOUT.FBI\r\n");
  const std::string json = FormatModDifferences(Sample(), DiffFormat::Json, "old.ufo", "new.ufo");
  // Empty cells are written as empty strings and not left out, so each object keeps the same keys.
  // The path's single backslash is doubled, as JSON requires.
  EXPECT_NE(json.find("{\"Table\":\"units\",\"Change\":\"added\",\"Definition\":\"VELNEW\",\"Key\":\"\",\"Old\":\"\","
                      "\"New\":\"\",\"File\":\"units\\\\VELNEW.FBI\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("Caf\xc3\xa9"), std::string::npos) << json;
}

TEST(FormatModDifferences, AChangeListToPublish) {
  // Names and values stand in running text, so their underscores, asterisks and angle brackets are
  // escaped. Paths stand in code spans, where a backslash would show, so they are left as they
  // are. The path with a backtick gets a double backtick as its fence, or the span would end
  // inside it. A missing old value reads *(none)*, and VELWRECK's change of file becomes a "moved
  // from" line.
  EXPECT_EQ(FormatModDifferences(Sample(), DiffFormat::Markdown, "mod_1.ufo", "mod_2.ufo"),
            "# Changes from mod\\_1.ufo to mod\\_2.ufo\n"
            "\n## Units\n\n"
            "- Changed **VEL\\_SCOUT** (`units\\VELSCOUT.FBI`)\n"
            "  - Description: Fast \\*scout\\* \xE2\x86\x92 Caf\xc3\xa9 \\<scout\\>\n"
            "  - MaxVelocity: *(none)* \xE2\x86\x92 2.5\n"
            "- Added **VELNEW** (`units\\VELNEW.FBI`)\n"
            "\n## Weapons\n\n"
            "- Removed **VEL\\_BEAM** (`weapons\\VELBEAMS.TDF`)\n"
            "\n## Corpses\n\n"
            "- Changed **VELWRECK** (`features\\corpses\\B.TDF`)\n"
            "  - moved from `features\\corpses\\A.TDF`\n"
            "\n## Other files\n\n"
            "- Added ``anims\\vel`walk.bin``\n");
  // Empty differences still give the title, followed by one sentence in place of the sections.
  EXPECT_EQ(FormatModDifferences({}, DiffFormat::Markdown, "a.ufo", "b.ufo"),
            "# Changes from a.ufo to b.ufo\n\nNo differences.\n");
}

}  // namespace
}  // namespace marrowick
