// The CSV round trip: the CSV that the table writes is read back cell for cell, and an
// exported table with a few cells changed in a spreadsheet brings exactly those
// changes; lines that fit no definition, or more than one, are named and left alone.
#include "catalogue/changes/csv_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/changes/csv_reading.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/table_text.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/listing_fixture.h"
#include "tests/catalogue/rows_fixture.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::RowsFixture;
using testing_support::TestListing;

// Entries of records and recordLines belong together by index. Lines count from 1, and a record
// that spans several lines carries the number of its first.
struct CsvCase {
  std::string name;
  std::string bytes;
  std::vector<std::vector<std::string>> records;
  std::vector<int> recordLines;
  std::vector<int> problemLines = {};
};

// Without this, GoogleTest would print the raw parameter, whose bytes include quotes and line ends
// that are hard to read in a failure message.
void PrintTo(const CsvCase& c, std::ostream* out) { *out << c.name; }

class CsvReadingTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReadingTest, ReadsCellsAsBytes) {
  const CsvContent content = ReadCsv(GetParam().bytes);
  // Cells and line numbers are split into plain vectors so that one comparison checks count, order
  // and content, and a failure prints both sides.
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  for (const CsvRecord& record : content.Records) {
    records.push_back(record.Cells);
    lines.push_back(record.Line);
  }
  std::vector<int> problems;
  // Just the line of each problem is kept, so the wording of the reader's messages can change
  // without breaking these cases.
  for (const CsvLineProblem& problem : content.Problems) problems.push_back(problem.Line);
  EXPECT_EQ(records, GetParam().records);
  EXPECT_EQ(lines, GetParam().recordLines);
  EXPECT_EQ(problems, GetParam().problemLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReadingTest,
    ::testing::Values(CsvCase{"PlainCellsAndCrLf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                      CsvCase{"QuotedCommaQuoteAndLineEnds",
                              "k\r\n\"a,\"\"b\"\"\r\nc\"\r\n\"\"\r\n",
                              {{"k"}, {"a,\"b\"\r\nc"}, {""}},
                              {1, 2, 4}},
                      CsvCase{"EmptyCellsKeepTheirPlaces", ",x,\r\n", {{"", "x", ""}}, {1}},
                      CsvCase{"Latin1BytesStay", "Name\r\nM\xE9lo\xFF\r\n", {{"Name"}, {"M\xE9lo\xFF"}}, {1, 2}},
                      CsvCase{"LfAndCrAloneAndNoLastLineEnd", "a\nb\rc", {{"a"}, {"b"}, {"c"}}, {1, 2, 3}},
                      CsvCase{"AByteOrderMarkIsDropped", "\xEF\xBB\xBFkey\r\n", {{"key"}}, {1}},
                      CsvCase{"EmptyLinesAreSkipped", "a\r\n\r\nb\r\n", {{"a"}, {"b"}}, {1, 3}},
                      CsvCase{"AQuoteInsideAPlainCell", "a\r\nb\"c\r\nd\r\n", {{"a"}, {"d"}}, {1, 3}, {2}},
                      CsvCase{"TextAfterTheClosingQuote", "a\r\n\"b\"c,d\r\ne\r\n", {{"a"}, {"e"}}, {1, 3}, {2}},
                      CsvCase{"AQuoteNeverClosed", "a\r\n\"b,\r\nc\r\n", {{"a"}}, {1}, {2}}),
    CaseName());

// What the table writes as bytes, it reads back cell for cell.
TEST(CsvReading, ReadsBackWhatTheTableWrites) {
  RowsFixture rows({"Name", "Description", "ParentFile"});
  // The row holds what forces quoting: a comma, quotes and a line end inside cells. The byte \xE9
  // must come back as that single byte, which is why the table is written with
  // TableEncoding::Bytes.
  rows.Add({"VEL,SCOUT", "says \"hi\"\r\nthen \xE9", "a.ufo"});
  rows.Add({"", " blanks ", "b.ufo"});
  const CsvContent content = ReadCsv(FormatTable(rows.view, TableFormat::Csv, TableEncoding::Bytes));
  ASSERT_TRUE(content.Problems.empty());
  // The first record is the header, so a row of the view is found one record further on.
  ASSERT_EQ(content.Records.size(), 3u);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(content.Records[static_cast<std::size_t>(row) + 1].Cells[static_cast<std::size_t>(column)],
                rows.view.Row(row).Text(column));
}

const std::vector<std::string_view> UnitKeys{"UnitNumber", "UnitName", "Side", "BuildCostMetal", "MaxDamage"};
const std::vector<std::string_view> WeaponKeys{"ID", "SName", "Range"};

// The number sets the row's place, as UnitNumber is the first column and the listing sorts by it.
std::string Unit(const std::string& name, int number, const std::string& lines) {
  return "[UNITINFO]\r\n{\r\n\tUnitName=" + name + ";\r\n\tUnitNumber=" + std::to_string(number) + ";\r\n" + lines +
         "}\r\n";
}

// Replaces the first match only, so callers include neighbouring cells to pin down one line. A
// text that is not found fails the test and leaves the CSV as it was; otherwise a changed export
// format could let a test for no changes pass without having edited anything.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Two archives hold the same path units\VELSCOUT.FBI with the same UnitNumber, so a line has to be
// matched by archive as well as by path.
class CsvImportTest : public ::testing::Test {
 protected:
  CsvImportTest() {
    units_.Add("units\\VELSCOUT.FBI",
               Unit("VELSCOUT", 101, "\tSide=VEL;\r\n\tBuildCostMetal=44;\r\n\tMaxDamage=0.10;\r\n"), "/mods/base.ufo");
    units_.Add("units\\VELWARDN.FBI", Unit("VELWARDN", 102, "\tSide=VEL;\r\n\tbuildcostmetal= 120 ;\r\n"),
               "/mods/base.ufo");
    units_.Add("units\\ARMPEON.FBI", Unit("ARMPEON", 201, "\tSide=ARM;\r\n\tBuildCostMetal=55;\r\n"), "/mods/base.ufo");
    units_.Add("units\\VELSCOUT.FBI", Unit("VelScout", 101, "\tSide=VEL;\r\n\tBuildCostMetal=50;\r\n"),
               "/mods/patch.ufo");
    FillView(units_.view, units_.table(), false, NewEntriesPass, nullptr);
    // One file holds three sections. The first two share ID 41 and have names that differ only in
    // letter case, so neither the ID nor a caseless name tells them apart.
    weapons_.Add(
        "weapons\\VELBEAMS.TDF",
        "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n\trange=400;\r\n}\r\n[vel_pulse]\r\n{\r\n\tID=41;\r\n\trange=420;\r\n}\r\n"
        "[VEL_LANCE]\r\n{\r\n\tID=42;\r\n\trange=1150;\r\n}\r\n",
        "/mods/patch.ufo");
    FillView(weapons_.view, weapons_.table(), true, NewEntriesPass, nullptr);
  }

  // Both listings are built before the constructor body runs, so it can add files to them at once.
  // Each test gets a fresh pair.
  TestListing units_{UnitKeys};
  TestListing weapons_{WeaponKeys};
};

TEST_F(CsvImportTest, AnUnchangedExportChangesNothing) {
  for (TestListing* listing : {&units_, &weapons_}) {
    // The last argument names the table in messages. It stays "units" for the weapons too, which
    // makes no difference here because no message is expected.
    const CsvImportPreview preview =
        PreviewCsvImport(FormatTable(listing->view, TableFormat::Csv), listing->view, nullptr, "units");
    EXPECT_EQ(preview.outcome.sentence, "");
    EXPECT_TRUE(preview.Values.Changes.empty());
    EXPECT_TRUE(preview.Values.LeftOut.empty());
    EXPECT_TRUE(preview.Unmatched.empty());
    // This proves that the empty lists above come from lines that were matched and compared, not
    // from lines that were never read.
    EXPECT_EQ(preview.LinesMatched, listing->view.RowCount());
  }
}

// A spreadsheet drops the blanks around a value and writes 0.10 as 0.1: no change.
TEST_F(CsvImportTest, ASpreadsheetsOwnSpellingChangesNothing) {
  std::string csv = FormatTable(units_.view, TableFormat::Csv);
  // The export keeps the blank that stands before 120 in the file, and the edit removes it as a
  // spreadsheet would.
  csv = Replaced(csv, ", 120,", ",120,");
  // The edit also drops the leading zero, so 0.10 and .1 must be compared as numbers and not as
  // text.
  csv = Replaced(csv, ",0.10,", ",.1,");
  const CsvImportPreview preview = PreviewCsvImport(csv, units_.view, nullptr, "units");
  EXPECT_TRUE(preview.Values.Changes.empty());
  EXPECT_TRUE(preview.Values.Entries.empty());
}

TEST_F(CsvImportTest, AFewChangedCellsGiveExactlyThoseChanges) {
  std::string csv = FormatTable(units_.view, TableFormat::Csv);
  // The capital name and the old cost select the base's line, as the patch's scout is spelled
  // VelScout and costs 50.
  csv = Replaced(csv, "VELSCOUT,VEL,44,", "VELSCOUT,VEL,48,");      // the base's scout
  csv = Replaced(csv, "VELWARDN,VEL, 120,", "VELWARDN,ARM, 130,");  // two cells of the warden
  // A key that the definition lacks is exported as an empty cell, which is why two commas follow
  // 55. Filling that cell adds the key.
  csv = Replaced(csv, "ARMPEON,ARM,55,,", "ARMPEON,ARM,55,900,");   // a key the peon lacks
  csv = Replaced(csv, "VelScout,VEL,50", "VelScout,vel,50");        // letter case counts

  const CsvImportPreview preview = PreviewCsvImport(csv, units_.view, nullptr, "units");

  ASSERT_EQ(preview.outcome.sentence, "");
  EXPECT_TRUE(preview.Unmatched.empty());
  std::vector<std::string> changes;
  // Each change becomes one line of text, so a single comparison covers the archive, the key, both
  // values, the added mark and the order.
  for (const ValueChange& change : preview.Values.Changes)
    changes.push_back(change.Definition.Entry->ParentFile + " " + change.Definition.Name + " " + change.Key + ": " +
                      change.OldValue + " -> " + change.NewValue + (change.Added ? " (added)" : ""));
  // In the export's order: by UnitNumber, the base's scout before the patch's.
  EXPECT_EQ(changes, (std::vector<std::string>{"/mods/base.ufo VELSCOUT BuildCostMetal: 44 -> 48",
                                               "/mods/patch.ufo VelScout Side: VEL -> vel",
                                               "/mods/base.ufo VELWARDN Side: VEL -> ARM",
                                               "/mods/base.ufo VELWARDN BuildCostMetal:  120 -> 130",
                                               "/mods/base.ufo ARMPEON MaxDamage:  -> 900 (added)"}));
  // Five changes end in four entries, because the warden's two cells belong to one file.
  ASSERT_EQ(preview.Values.Entries.size(), 4u);
  // The blank typed before 130 in the CSV is dropped, while the blanks and the key's spelling in
  // the file stay as they were.
  EXPECT_EQ(preview.Values.Entries[2].After, Unit("VELWARDN", 102, "\tSide=ARM;\r\n\tbuildcostmetal= 130 ;\r\n"));
  EXPECT_EQ(preview.Values.Entries[3].After,
            Unit("ARMPEON", 201, "\tSide=ARM;\r\n\tBuildCostMetal=55;\r\n\tMaxDamage=900;\r\n"));
}

// In a sectioned table the section's name tells definitions apart, so the first
// column may change; two sections of one name, letter case aside, stay apart.
TEST_F(CsvImportTest, SectionsAreFoundByTheirNameThenTheirFirstColumn) {
  std::string csv = FormatTable(weapons_.view, TableFormat::Csv);
  // The ID changes from 42 to 43, so the line can no longer be found by its first column and has
  // to be matched by its section name.
  csv = Replaced(csv, "42,VEL_LANCE,1150", "43,VEL_LANCE,1200");
  csv = Replaced(csv, "41,vel_pulse,420", "41,vel_pulse,430");

  const CsvImportPreview preview = PreviewCsvImport(csv, weapons_.view, nullptr, "weapons");

  EXPECT_TRUE(preview.Unmatched.empty());
  // The lance gives two changes, ID and range, and the second pulse gives one. The first pulse
  // keeps its range of 400.
  ASSERT_EQ(preview.Values.Changes.size(), 3u);
  ASSERT_EQ(preview.Values.Entries.size(), 1u);
  EXPECT_EQ(preview.Values.Entries[0].After,
            "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n\trange=400;\r\n}\r\n[vel_pulse]\r\n{\r\n\tID=41;\r\n\trange=430;\r\n}\r\n"
            "[VEL_LANCE]\r\n{\r\n\tID=43;\r\n\trange=1200;\r\n}\r\n");
}

TEST_F(CsvImportTest, CellsThatAreNoValuesAreLeftOut) {
  std::string csv = FormatTable(weapons_.view, TableFormat::Csv);
  // The size is taken from the listing, so the search text below stays right when the fixture's
  // file changes length.
  const std::string size = std::to_string(weapons_.table().Files[0].PFileSize);
  csv = Replaced(csv, "42,VEL_LANCE,1150,/mods/patch.ufo,weapons\\VELBEAMS.TDF," + size,
                 "42,VEL_LANCE,1150,/mods/patch.ufo,weapons\\VELBEAMS.TDF,7");
  const CsvImportPreview preview = PreviewCsvImport(csv, weapons_.view, nullptr, "weapons");
  EXPECT_TRUE(preview.Values.Changes.empty());
  // Just the edited size is reported. Sizes that still agree with the table pass without a word,
  // or an unchanged export would be full of left-out cells.
  ASSERT_EQ(preview.Values.LeftOut.size(), 1u);
  EXPECT_EQ(preview.Values.LeftOut[0].Key, "PFileSize");
  EXPECT_EQ(preview.Values.LeftOut[0].Kind, LeftOutKind::NotEditable);
}

// Lines that cannot be matched are named with their line number and why; the others
// still apply.
TEST_F(CsvImportTest, NamesTheLinesItCannotMatch) {
  const std::string header = "UnitNumber,UnitName,Side,BuildCostMetal,MaxDamage,ParentFile,UnPackedFile,PFileSize\r\n";
  const std::string csv = header +
                          "101,VELSCOUT,VEL,45,0.10,/mods/base.ufo,units\\VELSCOUT.FBI,1\r\n"  // 2: applies
                          "1,X,VEL,1,,/mods/other.ufo,units\\X.FBI,1\r\n"                      // 3
                          "1,X,VEL,1,,/mods/base.ufo,units\\NONE.FBI,1\r\n"                    // 4
                          "1,X,VEL\r\n"                                                        // 5
                          "1,\"X,VEL,1,,/mods/base.ufo,units\\NONE.FBI,1\r\n";                 // 6
  const CsvImportPreview preview = PreviewCsvImport(csv, units_.view, nullptr, "units");
  ASSERT_EQ(preview.Unmatched.size(), 4u);
  EXPECT_EQ(preview.Unmatched[0].Line, 3);
  EXPECT_EQ(preview.Unmatched[0].Reason, "no open archive is /mods/other.ufo");
  EXPECT_EQ(preview.Unmatched[1].Line, 4);
  EXPECT_EQ(preview.Unmatched[1].Reason, "no units definition in units\\NONE.FBI in /mods/base.ufo");
  EXPECT_EQ(preview.Unmatched[2].Line, 5);
  EXPECT_EQ(preview.Unmatched[2].Reason, "3 cells where the header has 8");
  EXPECT_EQ(preview.Unmatched[3].Line, 6);
  ASSERT_EQ(preview.Values.Changes.size(), 1u);
  EXPECT_EQ(preview.Values.Changes[0].NewValue, "45");
  EXPECT_EQ(preview.LinesRead, 4);
  EXPECT_EQ(preview.LinesMatched, 1);
}

TEST_F(CsvImportTest, AmbiguousAndRepeatedLinesChangeNothing) {
  // Without its SName column, the two pulses of one ID cannot be told apart.
  const std::string ambiguous = "ID,Range,ParentFile,UnPackedFile\r\n41,500,/mods/patch.ufo,weapons\\VELBEAMS.TDF\r\n";
  CsvImportPreview preview = PreviewCsvImport(ambiguous, weapons_.view, nullptr, "weapons");
  ASSERT_EQ(preview.Unmatched.size(), 1u);
  EXPECT_EQ(preview.Unmatched[0].Reason,
            "2 definitions with ID '41' in weapons\\VELBEAMS.TDF in /mods/patch.ufo, so the line is ambiguous");
  EXPECT_TRUE(preview.Values.Changes.empty());

  // The two lines spell the path in different letter case but mean one file. They ask for
  // different costs, 45 and 46, so both are refused and each names the other's line.
  const std::string twice =
      "UnitName,BuildCostMetal,ParentFile,UnPackedFile\r\n"
      "VELSCOUT,45,/mods/base.ufo,units\\VELSCOUT.FBI\r\n"
      "VELSCOUT,46,/mods/base.ufo,units\\velscout.fbi\r\n";
  preview = PreviewCsvImport(twice, units_.view, nullptr, "units");
  ASSERT_EQ(preview.Unmatched.size(), 2u);
  EXPECT_EQ(preview.Unmatched[0].Reason, "the same definition as line 3");
  EXPECT_EQ(preview.Unmatched[1].Reason, "the same definition as line 2");
  EXPECT_TRUE(preview.Values.Changes.empty());
}

TEST_F(CsvImportTest, FindsTheArchiveByItsFileNameAndNamesColumnsTheTableLacks) {
  // The last column, without a key or a cell, is one that a spreadsheet added.
  const std::string csv =
      "UnitName,BuildCostMetal,MaxVelocity,ParentFile,UnPackedFile,\r\n"
      "VELSCOUT,45,2.5,elsewhere/base.ufo,units\\VELSCOUT.FBI,\r\n";
  const CsvImportPreview preview = PreviewCsvImport(csv, units_.view, nullptr, "units");
  EXPECT_TRUE(preview.Unmatched.empty());
  // The exact list also shows that the nameless last column is passed over without a message.
  EXPECT_EQ(preview.IgnoredColumns,
            std::vector<std::string>{"column 'MaxVelocity': the units table has no such column"});
  ASSERT_EQ(preview.Values.Changes.size(), 1u);
  // Both archives hold a scout at this path, so the entry's ParentFile shows that base.ufo was
  // picked by its file name despite the other folder.
  EXPECT_EQ(preview.Values.Changes[0].Definition.Entry->ParentFile, "/mods/base.ufo");
}

TEST_F(CsvImportTest, AFileWithoutTheColumnsThatIdentifyALineAppliesNothing) {
  // An empty sentence stands for success, as the tests above check; here the sentence names what
  // the header lacks.
  EXPECT_EQ(PreviewCsvImport("", units_.view, nullptr, "units").outcome.sentence,
            "the file holds no header line of column keys");
  EXPECT_EQ(PreviewCsvImport("UnitName,Side,UnPackedFile\r\nVELSCOUT,ARM,units\\VELSCOUT.FBI\r\n", units_.view, nullptr,
                             "units")
                .outcome.sentence,
            "the file has no ParentFile column, which tells which definition a line is about");
}

}  // namespace
}  // namespace marrowick
