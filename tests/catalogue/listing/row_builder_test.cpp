/*
 * Checks how definition texts become listing rows: the lookup of a name=value line, the pass over
 * new entries, the refresh of edited entries, and files that can't be read. A test adds entries to
 * a TestListing, lets FillView or RefreshEntries build the rows, and reads the cells back from the
 * view. The table's Listed count carries state from one pass to the next, as a new-entries pass
 * begins where the last one stopped. An edit has to change an entry's Data and PFileSize before
 * the refresh that shows it.
 */
#include "catalogue/listing/row_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "store/tables/errors.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/listing_fixture.h"

namespace marrowick {
namespace {

using testing_support::CaseName;

using testing_support::Archive;
using testing_support::TestListing;
using Cells = std::map<std::string, std::string>;

// ---------------------------------------------------------------------------------
// The name=value lookup.

struct LookupCase {
  const char* name;
  // Lines as they stand after splitting, without semicolons or comments; their order matters,
  // since the first match is the answer.
  LineList lines;
  const char* key;
  std::string value;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ValueOfTest : public testing::TestWithParam<LookupCase> {};

TEST_P(ValueOfTest, FirstMatchingLine) { EXPECT_EQ(ValueOf(GetParam().lines, GetParam().key), GetParam().value); }

// The name ends at the first equals sign, so "a=b=c" gives "b=c", and a line without one never
// matches. A first match with an empty value still ends the search: "ID=" hides "ID=2". Bytes E9
// and C9 differ by the same bit as a small and a capital ASCII letter, yet must stay different
// names.
INSTANTIATE_TEST_SUITE_P(Lookups, ValueOfTest,
                         testing::Values(LookupCase{"Exact", {"ID=7"}, "ID", "7"},
                                         LookupCase{"IgnoresCase", {"FireStandOrders=1"}, "firestandorders", "1"},
                                         LookupCase{"FirstLineWins", {"id=1", "ID=2"}, "ID", "1"},
                                         LookupCase{"NoLine", {"Name=x"}, "ID", ""},
                                         LookupCase{"EmptyValue", {"ID=", "ID=2"}, "ID", ""},
                                         LookupCase{"KeyIsOnlyAPrefix", {"IDX=1", "ID=2"}, "ID", "2"},
                                         LookupCase{"NameLongerThanKey", {"XID=1"}, "ID", ""},
                                         LookupCase{"ValueHoldsEquals", {"a=b=c"}, "A", "b=c"},
                                         LookupCase{"NoEqualsNeverMatches", {"ID", "ID=3"}, "ID", "3"},
                                         LookupCase{"BlanksAreNotFolded", {"I D=1"}, "ID", ""},
                                         LookupCase{"OnlyAsciiLettersFold", {"\xE9=1", "\xC9=2"}, "\xC9", "2"},
                                         LookupCase{"CaseOfPunctuationKept", {"a_b=1", "A[B=2"}, "A_B", "1"}),
                         CaseName());

// The first key goes to the caption and the others to the sub-items, in the order of the keys and
// not of the lines. C has no line but still gets an empty sub-item, without which the cells of
// later columns would shift to the left.
TEST(FillItem, OneSubItemPerFurtherKey) {
  ReportRow row;
  FillItem(row, {"b=2", "a=1"}, {"A", "B", "C"});
  EXPECT_EQ(row.Caption, "1");
  EXPECT_EQ(row.SubItems, (LineList{"2", ""}));
}

// ---------------------------------------------------------------------------------
// The new-entries pass: definition texts in, rows out with every cell's text.

enum class Kind { Units, Weapons, Download, Corpses };

struct SourceFile {
  std::string path;
  std::string text;
};

// Names the cells that hold something; the test expects the cells left out here to be empty.
struct ExpectedRow {
  int file;     // index into the case's files; fills the three entry columns
  Cells cells;  // the other non-empty cells; an entry column given here overrides
};

struct RowCase {
  const char* name;
  Kind kind;
  std::vector<SourceFile> files;
  std::vector<ExpectedRow> rows;  // in the order of the first column
  // The rows held back for want of a first-column value, in file order: a unit's file
  // path, a section's name.
  std::vector<std::string> heldBack = {};
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// The columns of each kind of table, in their order in the view. The first one decides whether a
// row is listed or held back.
std::span<const std::string_view> KeysOf(Kind kind) {
  switch (kind) {
    case Kind::Units: return UnitFields;
    case Kind::Weapons: return WeaponFields;
    case Kind::Download: return DownloadFields;
    case Kind::Corpses: return CorpseFields;
  }
  // Reached just for a value outside the enum; without it such a call would run off the end of the
  // function.
  return {};
}

class NewEntriesPassTest : public testing::TestWithParam<RowCase> {};

// Runs one new-entries pass over the case's files and checks both views: the rows listed, cell by
// cell, and the rows held back.
TEST_P(NewEntriesPassTest, BuildsRows) {
  const RowCase& c = GetParam();
  TestListing listing(KeysOf(c.kind));
  std::vector<UnPacked*> slots;
  // The entries' addresses are kept to check below that each row points to the entry it was built
  // from.
  for (const SourceFile& file : c.files) slots.push_back(&listing.Add(file.path, file.text));

  ReportView heldBack;
  const FillReport report =
      FillView(listing.view, listing.table(), c.kind != Kind::Units, NewEntriesPass, nullptr, &heldBack);

  EXPECT_TRUE(report.Unread.empty());
  // Files without a row count as listed too, otherwise the next pass would read them again.
  EXPECT_EQ(listing.table().Listed, listing.table().Count);
  std::vector<std::string> heldBackNames;
  for (const auto& row : heldBack.Rows()) {
    EXPECT_TRUE(row->Unnumbered);
    EXPECT_EQ(row->Caption, "");
    // A unit's row has no section name, so the file's path identifies it.
    heldBackNames.push_back(c.kind == Kind::Units ? row->Data->UnpackedFile : row->SectionName);
  }
  EXPECT_EQ(heldBackNames, c.heldBack);
  // Stops the test if the counts differ, because the loop reads the view's rows by the index of
  // the expected ones.
  ASSERT_EQ(listing.view.RowCount(), static_cast<int>(c.rows.size()));
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ExpectedRow& expected = c.rows[i];
    const SourceFile& file = c.files[static_cast<std::size_t>(expected.file)];
    // Starts with an empty text for each column, so a cell that is filled when it shouldn't be
    // makes the comparison fail.
    Cells cells;
    for (int column = 0; column < listing.view.ColumnCount(); ++column) {
      cells[listing.view.Column(column).Caption] = "";
    }
    cells["ParentFile"] = Archive;
    cells["UnPackedFile"] = file.path;
    cells["PFileSize"] = std::to_string(file.text.size());
    // Written last, so that a case can replace the three entry columns. A definition with its own
    // "ParentFile=x" line must show x and not the archive.
    for (const auto& [key, text] : expected.cells) cells[key] = text;

    EXPECT_EQ(listing.Cells(static_cast<int>(i)), cells);
    EXPECT_EQ(listing.view.Row(static_cast<int>(i)).Data, slots[static_cast<std::size_t>(expected.file)]);
    // The first column's text is the caption, so there is one sub-item fewer than there are
    // columns, also when the cells are empty.
    EXPECT_EQ(listing.view.Row(static_cast<int>(i)).SubItems.size(),
              static_cast<std::size_t>(listing.view.ColumnCount() - 1));
  }
}

// Blanks around the values are deliberate input: "Name = Alpha Tank;" is expected as " Alpha
// Tank", and the tab before PULSE stays while the blank after it goes.
const char* const UnitText =
    "[UNITINFO]\r\n"
    "{\r\n"
    "\tUnitNumber=12;\r\n"
    "\tName = Alpha Tank;\r\n"
    "\tFireStandOrders=1;\r\n"
    "\tweapon1 =\tPULSE ;\r\n"
    "}\r\n";

// Rows are expected in text order of the first column, so 100 comes before 25 and 25 before 9. A
// value ends at its semicolon, whatever comment follows: "21684;//14456//15050" gives 21684. A
// nested block's default counts for the weapon around it, while a second nested block makes
// neither a row nor a held-back one. A section that is never closed is dropped altogether, where a
// closed one without its ID is held back.
INSTANTIATE_TEST_SUITE_P(
    Definitions, NewEntriesPassTest,
    testing::Values(
        RowCase{"UnitRow",
                Kind::Units,
                {{"units\\ALPHA.FBI", UnitText}},
                {{0,
                  {{"UnitNumber", "12"}, {"Name", " Alpha Tank"}, {"firestandorders", "1"}, {"Weapon1", "\tPULSE"}}}}},
        RowCase{"UnitWithoutUnitNumberIsHeldBack",
                Kind::Units,
                {{"units\\A.FBI", "[UNITINFO]\r\n{\r\nName=A;\r\n}\r\n"}},
                {},
                {"units\\A.FBI"}},
        RowCase{"UnitNumberInACommentIsNoUnitNumber",
                Kind::Units,
                {{"units\\A.FBI", "[UNITINFO]\r\n{\r\n//UnitNumber=3;\r\n/* UnitNumber=4; */\r\n}\r\n"}},
                {},
                {"units\\A.FBI"}},
        RowCase{"CommentsAfterValues",
                Kind::Units,
                {{"units\\A.FBI",
                  "[UNITINFO] // the walker\r\n{\r\n\tUnitNumber=7; // 6 before\r\n"
                  "\tBuildCostEnergy=21684;//14456//15050\r\n\tName = Vel Strider ;\t/* renamed */\r\n"
                  "\tSide=VEL;}\r\n"}},
                {{0, {{"UnitNumber", "7"}, {"BuildCostEnergy", "21684"}, {"Name", " Vel Strider"}, {"Side", "VEL"}}}}},
        RowCase{"NumbersSortAsText",
                Kind::Units,
                {{"units\\A.FBI", "UnitNumber=9;"},
                 {"units\\B.FBI", "UnitNumber=100;"},
                 {"units\\C.FBI", "UnitNumber=25;"}},
                {{1, {{"UnitNumber", "100"}}}, {2, {{"UnitNumber", "25"}}}, {0, {{"UnitNumber", "9"}}}}},
        RowCase{"EmptyFileAndDirectoryGiveNoRow",
                Kind::Units,
                {{"units\\EMPTY.FBI", ""}, {"units\\B.FBI", "UnitNumber=2;"}},
                {{1, {{"UnitNumber", "2"}}}}},
        RowCase{"UnitLineWinsOverEntryLine",
                Kind::Units,
                {{"units\\A.FBI", "UnitNumber=1;\r\nParentFile=x;\r\nunpackedfile=y;\r\n"}},
                {{0, {{"UnitNumber", "1"}, {"ParentFile", "x"}, {"UnPackedFile", "y"}}}}},
        RowCase{"TwoWeaponSections",
                Kind::Weapons,
                {{"weapons\\W.TDF",
                  "[B]\r\n{\r\n\tID=2;\r\n\tname=Beta;\r\n\tRange=600;\r\n}\r\n"
                  "[A]\r\n{\r\n\tID=1;\r\n\tname=Alpha;\r\n}\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "A"}, {"Name", "Alpha"}}},
                 {0, {{"ID", "2"}, {"SName", "B"}, {"Name", "Beta"}, {"Range", "600"}}}}},
        RowCase{"SectionWithoutIdIsHeldBack",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n[C]\r\n{\r\nname=c;\r\n}\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "A"}}}},
                {"C"}},
        RowCase{"HeaderWithACommentNamesTheWeapon",
                Kind::Weapons,
                {{"weapons\\W.TDF",
                  "[VEL_BOMB] // guided bomb\r\n\t{\r\n\tID=51;\r\n\tRange=230;//was 200\r\n"
                  "\t[DAMAGE]\r\n\t\t{\r\n\t\tdefault=900; // ouch\r\n\t\t}\r\n\t}\r\n"}},
                {{0, {{"ID", "51"}, {"SName", "VEL_BOMB"}, {"Range", "230"}, {"default", "900"}}}}},
        RowCase{
            "HeaderWithABrace",
            Kind::Corpses,
            {{"features\\corpses\\C.TDF", "[VELHUT_HEAP]{\r\n\tworld=ashworld;}\r\n[VELHUT_DEAD]\r\n{ metal=5; }\r\n"}},
            {{0, {{"SName", "VELHUT_DEAD"}, {"metal", "5"}}}, {0, {{"SName", "VELHUT_HEAP"}, {"World", "ashworld"}}}}},
        RowCase{"SectionInsideABlockCommentIsNotListed",
                Kind::Weapons,
                {{"weapons\\W.TDF", "/*\r\n[VEL_OLD]\r\n{\r\nID=12;\r\n}\r\n*/\r\n[VEL_NEW]\r\n{\r\nID=13;\r\n}\r\n"}},
                {{0, {{"ID", "13"}, {"SName", "VEL_NEW"}}}}},
        RowCase{"IdHiddenBehindACommentIsTheIdBeforeIt",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[A]\r\n{\r\nID=214;//not the real one\r\n}\r\n"}},
                {{0, {{"ID", "214"}, {"SName", "A"}}}}},
        RowCase{"SecondNestedBlockIsNoDefinition",
                Kind::Weapons,
                {{"weapons\\W.TDF",
                  "[W]\r\n{\r\nID=1;\r\n[DAMAGE]\r\n{\r\ndefault=5;\r\n}\r\n[EXTRA]\r\n{\r\nx=1;\r\n}\r\n}\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "W"}, {"default", "5"}}}}},
        RowCase{"TextAfterLastBraceGivesNoRow",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n[B]\r\n{\r\nID=2;\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "A"}}}}},
        RowCase{"WeaponWithoutIdBeforeANestedBlockIsHeldBack",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[VEL_NEEDLE]\r\n{\r\nname=needle;\r\n[DAMAGE]\r\n{\r\ndefault=5;\r\n}\r\n}\r\n"}},
                {},
                {"VEL_NEEDLE"}},
        RowCase{"NestedBlockEndsTheSection",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[W1]\r\n{\r\n\tID=1;\r\n\t[SUB]\r\n\t{\r\n\t\tdefault=100;\r\n\t}\r\n}\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "W1"}, {"default", "100"}}}}},
        RowCase{"BraceWithBlanksAndSemicolonEndsSection",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\n  } ;\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "A"}}}}},
        RowCase{"SectionLinesWinOverEntryLines",
                Kind::Weapons,
                {{"weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\nSName=mine;\r\nPFileSize=7;\r\n}\r\n"}},
                {{0, {{"ID", "1"}, {"SName", "mine"}, {"PFileSize", "7"}}}}},
        RowCase{"RowsOfTwoFiles",
                Kind::Weapons,
                {{"weapons\\X.TDF", "[X]\r\n{\r\nID=3;\r\n}\r\n"}, {"weapons\\Y.TDF", "[Y]\r\n{\r\nID=1;\r\n}\r\n"}},
                {{1, {{"ID", "1"}, {"SName", "Y"}}}, {0, {{"ID", "3"}, {"SName", "X"}}}}},
        RowCase{"DownloadEntry",
                Kind::Download,
                {{"download\\ALPHADL.TDF",
                  "[MENUENTRY1]\r\n{\r\nUNITMENU=ALPHACON;\r\nMENU=2;\r\nBUTTON=0;\r\nUNITNAME=ALPHA;\r\n}\r\n"}},
                {{0, {{"UnitMenu", "ALPHACON"}, {"Menu", "2"}, {"Button", "0"}, {"UnitName", "ALPHA"}}}}},
        RowCase{"Corpse",
                Kind::Corpses,
                {{"features\\corpses\\C.TDF",
                  "[alpha_dead]\r\n{\r\n\tworld=greenworld;\r\n\tfootprintX=2;\r\n\tmetal=45;\r\n}\r\n"}},
                {{0, {{"SName", "alpha_dead"}, {"World", "greenworld"}, {"footprintx", "2"}, {"metal", "45"}}}}},
        RowCase{"CorpseWithoutHeaderGivesNoRow",
                Kind::Corpses,
                {{"features\\corpses\\C.TDF", "{\r\n\tworld=greenworld;\r\n}\r\n"}},
                {}}),
    CaseName());

TEST(NewEntriesPass, DirectorySlotGivesNoRowAndIsPassed) {
  TestListing listing(UnitFields);
  UnPacked& directory = listing.Add("units\\SUB", "");
  // The mark, not the empty text, is what makes this slot a directory.
  directory.IsDir = DirectoryMark;
  listing.Add("units\\A.FBI", "UnitNumber=1;");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  // Both slots are counted as passed although one gave no row.
  EXPECT_EQ(listing.table().Listed, 2);
  EXPECT_EQ(listing.view.RowCount(), 1);
}

TEST(NewEntriesPass, SecondPassListsOnlyNewEntries) {
  TestListing listing(UnitFields);
  listing.Add("units\\A.FBI", "UnitNumber=1;");
  // Gives no row in the first pass and must not be tried again in the second.
  listing.Add("units\\NONUMBER.FBI", "Name=n;");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  // The same path in another archive is an entry of its own and gets its own row.
  listing.Add("units\\A.FBI", "UnitNumber=2;", "/mods/beta.hpi");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);

  EXPECT_EQ(listing.table().Listed, 3);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"1", "2"}));
  // Column 50 of the unit table is ParentFile.
  EXPECT_EQ(listing.Column(50), (std::vector<std::string>{Archive, "/mods/beta.hpi"}));
}

TEST(NewEntriesPass, NothingNewStillFitsAndSorts) {
  TestListing listing(WeaponFields);
  listing.Add("weapons\\W.TDF", "[B]\r\n{\r\nID=1;\r\n}\r\n[A]\r\n{\r\nID=2;\r\n}\r\n");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  // The first pass sorts by ID, which puts B with 1 before A with 2.
  ASSERT_EQ(listing.Column(1), (std::vector<std::string>{"B", "A"}));

  // A changed sort column takes effect at the next pass, even one that has no entry to read. The
  // fit count is set back to 0 so that the check below sees that pass alone.
  listing.sortColumn = 1;
  listing.fitCalls = 0;
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  EXPECT_EQ(listing.Column(1), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(listing.fitCalls, listing.view.ColumnCount());
}

TEST(NewEntriesPass, SectionRowsKnowTheirPlaceAndHeaderInTheirFile) {
  // Places count every section of the file, also one that gave no row (no "ID") and
  // the lone "}" that closes a nested block.
  TestListing weapons(WeaponFields);
  weapons.Add("weapons\\W.TDF",
              "[A]\r\n{\r\nID=1;\r\n[SUB]\r\n{\r\ndefault=1;\r\n}\r\n}\r\n"
              "[NOID]\r\n{\r\nname=n;\r\n}\r\n"
              "[B]\r\n{\r\nID=2;\r\n}\r\n");
  weapons.Add("weapons\\X.TDF", "[C]\r\n{\r\nID=3;\r\n}\r\n");
  FillView(weapons.view, weapons.table(), true, NewEntriesPass, nullptr);
  std::vector<int> places;
  std::vector<std::string> names;
  for (int i = 0; i < weapons.view.RowCount(); ++i) {
    places.push_back(weapons.view.Row(i).Section);
    names.push_back(weapons.view.Row(i).SectionName);
  }
  EXPECT_EQ(weapons.Column(1), (std::vector<std::string>{"A", "B", "C"}));
  // In W.TDF, A is place 0, the brace left over after SUB is 1, NOID is 2 and B is 3. Counting
  // begins again at 0 in the next file.
  EXPECT_EQ(places, (std::vector<int>{0, 3, 0}));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

  // The header's name, also where the section's own "SName" line shows another.
  TestListing menus(DownloadFields);
  menus.Add("download\\M.TDF", "[MENUENTRY1]\r\n{\r\nUNITMENU=X;\r\nSName=other;\r\n}\r\n");
  FillView(menus.view, menus.table(), true, NewEntriesPass, nullptr);
  // SectionName identifies the section in its file, so a line within the section must not change
  // it.
  EXPECT_EQ(menus.view.Row(0).SectionName, "MENUENTRY1");

  TestListing units(UnitFields);
  units.Add("units\\A.FBI", "UnitNumber=1;");
  FillView(units.view, units.table(), false, NewEntriesPass, nullptr);
  // Units have no sections; -1 keeps their rows apart from a first section, which is 0.
  EXPECT_EQ(units.view.Row(0).Section, -1);
  EXPECT_EQ(units.view.Row(0).SectionName, "");
}

// A row reaches the view with its texts: what the listener hears of an appended row is
// what it shows.
TEST(NewEntriesPass, TellsTheListenerOfFilledRows) {
  // Remembers the index announced before an append and reads that row once the append is reported.
  // It reads one row per announcement, so two captions also show that the rows were announced one
  // at a time. Declared before the listing, it outlives the view that points to it.
  struct Recorder : ReportViewListener {
    void RowsAboutToBeAppended(int first, int) override { appending = first; }
    void RowsAppended() override { captions.push_back(view->Row(appending).Caption); }
    const ReportView* view = nullptr;
    int appending = -1;
    std::vector<std::string> captions;
  } recorder;
  TestListing listing(UnitFields);
  recorder.view = &listing.view;
  // Has to be set before the filling, as that is when the rows are appended.
  listing.view.SetListener(&recorder);
  listing.Add("units\\A.FBI", "UnitNumber=1;");
  listing.Add("units\\B.FBI", "UnitNumber=2;");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  EXPECT_EQ(recorder.captions, (std::vector<std::string>{"1", "2"}));
}

// Many entries are read on several threads; the rows come out in the order of the slots
// all the same, as one thread gives them.
TEST(NewEntriesPass, RowsOfManyEntriesComeInSlotOrder) {
  TestListing listing(WeaponFields);
  listing.sortColumn = 11;  // ParentFile: every row's is the same, so the sort keeps their order
  // Every file gives one listed row, A, and one without an ID, B, so the order is checked in both
  // views. Sorted by ID as text, 10 would come before 2 and the slot order would be lost.
  for (int i = 0; i < 500; ++i) {
    const std::string n = std::to_string(i);
    listing.Add("weapons\\W" + n + ".TDF",
                "[A" + n + "]\r\n{\r\nID=" + n + ";\r\n}\r\n[B" + n + "]\r\n{\r\nname=b;\r\n}\r\n");
  }
  ReportView heldBack;
  ASSERT_TRUE(FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr, &heldBack).Unread.empty());
  ASSERT_EQ(listing.view.RowCount(), 500);
  ASSERT_EQ(heldBack.RowCount(), 500);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(listing.view.Row(i).SectionName, "A" + std::to_string(i));
    EXPECT_EQ(heldBack.Row(i).SectionName, "B" + std::to_string(i));
    // The held-back section is the second in its file, and keeps that place although it stands in
    // another view than the first.
    EXPECT_EQ(heldBack.Row(i).Section, 1);
  }
}

// ---------------------------------------------------------------------------------
// The entry refresh after an edit.

TEST(EntryRefresh, ReplacesTheRowsOfOneWeaponFile) {
  TestListing listing(WeaponFields);
  UnPacked& edited = listing.Add("weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n[B]\r\n{\r\nID=2;\r\n}\r\n");
  listing.Add("weapons\\OTHER.TDF", "[O]\r\n{\r\nID=5;\r\n}\r\n");
  // The same path as the edited file but in another archive: its row must survive the refresh, so
  // path and archive have to match together.
  listing.Add("weapons\\W.TDF", "[BETA]\r\n{\r\nID=6;\r\n}\r\n", "/mods/beta.hpi");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  ASSERT_EQ(listing.view.RowCount(), 4);

  edited.Data = "[C]\r\n{\r\nID=3;\r\n}\r\n";
  // PFileSize is shown in a column of its own, so it has to follow the text before the rows are
  // built again.
  edited.PFileSize = static_cast<std::int32_t>(edited.Data.size());
  FillView(listing.view, listing.table(), true, EntryRefresh, &edited);

  // IDs 1 and 2 of the edited file are gone and 3 has come; 5 and 6 belong to entries that were
  // not refreshed.
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"3", "5", "6"}));
  EXPECT_EQ(listing.Cells(0), (Cells{{"ID", "3"},
                                     {"SName", "C"},
                                     {"Name", ""},
                                     {"model", ""},
                                     {"lineofsight", ""},
                                     {"Range", ""},
                                     {"reloadtime", ""},
                                     {"areaofeffect", ""},
                                     {"default", ""},
                                     {"energypershot", ""},
                                     {"metalpershot", ""},
                                     {"ParentFile", Archive},
                                     {"UnPackedFile", "weapons\\W.TDF"},
                                     {"PFileSize", std::to_string(edited.Data.size())}}));
  // A refresh reads an entry that was already listed, so it moves neither count.
  EXPECT_EQ(listing.table().Listed, 3);
  EXPECT_EQ(listing.table().Count, 3);
}

TEST(EntryRefresh, MatchesPathsExactly) {
  TestListing listing(WeaponFields);
  UnPacked& edited = listing.Add("weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n");
  // Differs from the edited path in letter case alone. Paths compared without regard to case would
  // take this entry's row away with the other's, and nothing would build it again.
  listing.Add("weapons\\w.tdf", "[B]\r\n{\r\nID=2;\r\n}\r\n");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  FillView(listing.view, listing.table(), true, EntryRefresh, &edited);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"1", "2"}));
}

TEST(EntryRefresh, EmptySectionedFileLosesItsRows) {
  TestListing listing(WeaponFields);
  UnPacked& edited = listing.Add("weapons\\W.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n[B]\r\n{\r\nID=2;\r\n}\r\n");
  listing.Add("weapons\\OTHER.TDF", "[O]\r\n{\r\nID=5;\r\n}\r\n");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);

  // With no sections left there is nothing to make a row from, and the file vanishes from the
  // view. A unit file emptied in the same way keeps its row, as the unit refresh test below shows.
  edited.Data.clear();
  edited.PFileSize = 0;
  FillView(listing.view, listing.table(), true, EntryRefresh, &edited);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"5"}));
}

struct UnitRefreshCase {
  const char* name;
  std::string newText;
};

void PrintTo(const UnitRefreshCase& c, std::ostream* os) { *os << c.name; }

class UnitRefreshTest : public testing::TestWithParam<UnitRefreshCase> {};

// A new unit without a UnitNumber would not be listed, but one that loses its number in an edit
// stays in view. Its caption becomes empty, which sorts before "2", so it is still row 0.
TEST_P(UnitRefreshTest, UnitKeepsARowWithAnEmptyCaption) {
  TestListing listing(UnitFields);
  UnPacked& edited = listing.Add("units\\A.FBI", "UnitNumber=1;\r\nName=a;");
  listing.Add("units\\B.FBI", "UnitNumber=2;");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);

  edited.Data = GetParam().newText;
  edited.PFileSize = static_cast<std::int32_t>(edited.Data.size());
  FillView(listing.view, listing.table(), false, EntryRefresh, &edited);

  ASSERT_EQ(listing.view.RowCount(), 2);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"", "2"}));
  EXPECT_EQ(listing.view.Row(0).Data, &edited);
  // The entry columns come from the entry and not from its text, so they are filled even when the
  // whole text was deleted.
  EXPECT_EQ(listing.Cells(0)["PFileSize"], std::to_string(edited.Data.size()));
  EXPECT_EQ(listing.Cells(0)["UnPackedFile"], "units\\A.FBI");
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UnitRefreshTest,
    testing::Values(UnitRefreshCase{"NumberDeleted", "Name=a;"}, UnitRefreshCase{"TextDeleted", ""}), CaseName());

// ---------------------------------------------------------------------------------
// Several entries refreshed at once, after a batch change: their rows are built again
// as one refresh each would build them, with one fit and one sort for all.

void SetText(UnPacked& entry, const std::string& text) {
  // Sets the text and the size together, as the PFileSize column shows the stored number and
  // doesn't measure the text.
  entry.Data = text;
  entry.PFileSize = static_cast<std::int32_t>(text.size());
}

TEST(RefreshEntries, RebuildsTheRowsOfEveryEntryGivenOnce) {
  TestListing listing(WeaponFields);
  UnPacked& first = listing.Add("weapons\\A.TDF", "[A1]\r\n{\r\nID=1;\r\n}\r\n[A2]\r\n{\r\nID=2;\r\n}\r\n");
  listing.Add("weapons\\B.TDF", "[B]\r\n{\r\nID=5;\r\n}\r\n");
  UnPacked& third = listing.Add("weapons\\C.TDF", "[C]\r\n{\r\nID=7;\r\n}\r\n");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  // The IDs are 1, 2, 5 and 7, so row 2 is B, the file that is not refreshed. Its address is kept
  // to see that the row object itself survives.
  const ReportRow* untouched = &listing.view.Row(2);
  const int fits = listing.fitCalls;

  SetText(first, "[A1]\r\n{\r\nID=3;\r\n}\r\n");
  SetText(third, "[C]\r\n{\r\nID=8;\r\n}\r\n[D]\r\n{\r\nID=9;\r\n}\r\n");
  std::vector<UnPacked*> entries{&third, &first, &third};  // given twice: refreshed once
  const FillReport report = RefreshEntries(listing.view, listing.table(), true, entries, nullptr);

  EXPECT_TRUE(report.Unread.empty());
  // File A shrinks from two rows to one, 3, and file C grows from one to two, 8 and 9. Given
  // twice, C must not appear twice.
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"3", "5", "8", "9"}));
  EXPECT_EQ(listing.Column(1), (std::vector<std::string>{"A1", "B", "C", "D"}));
  EXPECT_EQ(&listing.view.Row(1), untouched);  // the rows of other files stay as they are
  // D is the second section of its file, so its place is 1.
  EXPECT_EQ(listing.view.Row(3).Section, 1);
  EXPECT_EQ(listing.fitCalls - fits, listing.view.ColumnCount());  // one fit of each column
}

TEST(RefreshEntries, UnitsWithoutANumberStayWhereTheyWere) {
  TestListing listing(UnitFields);
  ReportView heldBack;
  // The view for held-back rows needs the same columns as the listing, otherwise its rows' cells
  // could not be read by the same column numbers.
  for (int i = 0; i < listing.view.ColumnCount(); ++i) heldBack.AddColumn() = listing.view.Column(i);
  UnPacked& listed = listing.Add("units\\A.FBI", "UnitNumber=1;\r\nName=a;");
  UnPacked& unlisted = listing.Add("units\\B.FBI", "Name=b;");
  UnPacked& numbered = listing.Add("units\\C.FBI", "Name=c;");
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr, &heldBack);
  ASSERT_EQ(listing.view.RowCount(), 1);
  ASSERT_EQ(heldBack.RowCount(), 2);

  // A listed unit that loses its number keeps its row in the view, as an edit of it
  // does; a held-back unit stays held back unless it gains a number.
  SetText(listed, "Name=a2;");
  SetText(unlisted, "Name=b2;");
  SetText(numbered, "UnitNumber=3;\r\nName=c;");
  std::vector<UnPacked*> entries{&listed, &unlisted, &numbered};
  RefreshEntries(listing.view, listing.table(), false, entries, &heldBack);

  // A stays with an empty caption, and C has moved over from the held-back view because it gained
  // the number 3.
  ASSERT_EQ(listing.view.RowCount(), 2);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"", "3"}));
  EXPECT_EQ(listing.view.Row(0).Data, &listed);
  ASSERT_EQ(heldBack.RowCount(), 1);
  EXPECT_EQ(heldBack.Row(0).Data, &unlisted);
  // The held-back row was built again too: column 2, Name, shows the new text.
  EXPECT_EQ(heldBack.Row(0).Text(2), "b2");
}

// ---------------------------------------------------------------------------------
// A file with a line too long to hold gets no row and is reported; every other file of
// the pass is listed.

const std::string TooLongLine = "Name=" + std::string(70000, 'x');

TEST(RowBuilderFailure, UnitPassSkipsTheFileAndListsTheOthers) {
  TestListing listing(UnitFields);
  listing.Add("units\\B.FBI", "UnitNumber=2;\r\nName=b;");
  // Lists B first, so the failing pass starts from a view that already holds a row.
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr, nullptr);
  listing.Add("units\\A.FBI", "UnitNumber=1;\r\nName=z;");
  // The number in front of the long line is readable, yet the file must give no row at all. The
  // long line has 5 + 70,000 characters, above the limit of 65,535.
  UnPacked& broken = listing.Add("units\\LONG.FBI", "UnitNumber=3;\r\n" + TooLongLine);
  listing.Add("units\\C.FBI", "UnitNumber=0;");

  listing.sortColumn = 2;  // by Name
  listing.fitCalls = 0;
  // Passing the held-back argument, even as null, chooses the form that returns the unread files
  // in its report; the form without it throws.
  const FillReport report = FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr, nullptr);

  ASSERT_EQ(report.Unread.size(), 1u);
  EXPECT_EQ(report.Unread[0].Entry, &broken);
  EXPECT_EQ(report.Unread[0].Message,
            "Range check error: a line longer than 65,535 characters in units\\LONG.FBI of " + broken.ParentFile);
  // The unread file is counted as passed along with the others.
  EXPECT_EQ(listing.table().Listed, listing.table().Count);
  // C has no Name and comes first with an empty cell, then b from the earlier pass and z from A.
  EXPECT_EQ(listing.Column(2), (std::vector<std::string>{"", "b", "z"}));
  EXPECT_GT(listing.fitCalls, 0) << "the columns are fitted to what was listed";

  // The next pass begins after it: the file is not read again.
  EXPECT_TRUE(FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr, nullptr).Unread.empty());
  EXPECT_EQ(listing.view.RowCount(), 3);
}

TEST(RowBuilderFailure, SectionedPassListsTheFilesAfterTheUnreadOne) {
  TestListing listing(WeaponFields);
  listing.Add("weapons\\A.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n[B]\r\n{\r\nID=2;\r\n}\r\n");
  // Section L is complete before the long line begins, but a file is taken whole or not at all, so
  // ID 3 must not appear.
  listing.Add("weapons\\LONG.TDF", "[L]\r\n{\r\nID=3;\r\n}\r\n" + TooLongLine);
  listing.Add("weapons\\C.TDF", "[C]\r\n{\r\nID=4;\r\n}\r\n");
  const FillReport report = FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr, nullptr);
  ASSERT_EQ(report.Unread.size(), 1u);
  EXPECT_EQ(report.Unread[0].Entry->UnpackedFile, "weapons\\LONG.TDF");
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"1", "2", "4"}));
}

// The form without held-back rows still raises the range error, once the pass is done.
TEST(RowBuilderFailure, PlainFormRaisesAfterListingTheOthers) {
  TestListing listing(WeaponFields);
  // Stands before the good file, so the row of C shows that the error waited until the pass was
  // over.
  listing.Add("weapons\\LONG.TDF", TooLongLine);
  listing.Add("weapons\\C.TDF", "[C]\r\n{\r\nID=4;\r\n}\r\n");
  EXPECT_THROW(FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr), RangeError);
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"4"}));
  // The throw doesn't undo the progress: both files count as listed, and a later pass won't meet
  // the unread one again.
  EXPECT_EQ(listing.table().Listed, 2);
}

TEST(RowBuilderFailure, RefreshLeavesTheOldRowsRemoved) {
  TestListing listing(WeaponFields);
  UnPacked& edited = listing.Add("weapons\\A.TDF", "[A]\r\n{\r\nID=1;\r\n}\r\n");
  listing.Add("weapons\\B.TDF", "[B]\r\n{\r\nID=2;\r\n}\r\n");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);

  // The entry was readable when first listed and fails just at the refresh.
  edited.Data = TooLongLine;
  edited.PFileSize = static_cast<std::int32_t>(edited.Data.size());
  const FillReport report = FillView(listing.view, listing.table(), true, EntryRefresh, &edited, nullptr);
  EXPECT_EQ(report.Unread.size(), 1u);
  // The refresh takes the old row out and has nothing to put in its place, so ID 1 is gone while
  // the other file's row stays.
  EXPECT_EQ(listing.Column(0), (std::vector<std::string>{"2"}));
}

}  // namespace
}  // namespace marrowick
