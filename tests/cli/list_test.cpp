// list: the tables of a packed mod in each format, sorted by a named column.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

// Splits TSV output into rows of cells.
Rows ParseTsv(const std::string& text) {
  Rows rows;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t lineEnd = text.find('\n', lineStart);
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    std::vector<std::string> cells;
    std::size_t cellStart = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', cellStart);
      cells.push_back(line.substr(cellStart, tab - cellStart));
      if (tab == std::string::npos) break;
      cellStart = tab + 1;
    }
    rows.push_back(cells);
    if (lineEnd == std::string::npos) break;
    lineStart = lineEnd + 1;
  }
  return rows;
}

// The cells of the column captioned key, from the first row after the header on.
std::vector<std::string> ColumnOf(const Rows& rows, const std::string& key) {
  std::vector<std::string> cells;
  if (rows.empty()) return cells;
  std::size_t column = 0;
  while (column < rows[0].size() && rows[0][column] != key) ++column;
  if (column == rows[0].size()) return {"no column " + key};
  for (std::size_t row = 1; row < rows.size(); ++row) cells.push_back(rows[row].at(column));
  return cells;
}

struct FormatCase {
  std::string Name;
  std::vector<std::string> Options;  // --format and --bytes
  std::string Expected;              // "ARCHIVE" and "SIZE" stand for the archive path and MENU.TDF's size
};

std::string Filled(std::string text, const std::string& archive, const std::string& size) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"ARCHIVE", archive}, {"SIZE", size}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// The build menus of the fixture: one cell with a comma, quotes and the byte 0xE9, one
// with a tab. The byte is the character U+00E9 in UTF-8, and as itself with --bytes;
// csv in UTF-8 starts with the byte order mark.
const std::vector<FormatCase> FormatCases = {
    {"tsv",
     {"--format", "tsv"},
     "UnitMenu\tMenu\tButton\tUnitName\tParentFile\tUnPackedFile\tPFileSize\n"
     "CAMP\t3\t0\tAlpha Scout\tARCHIVE\tdownload\\MENU.TDF\tSIZE\n"
     "FORGE\t2\t1\tBrute, \"Mk2\" \xC3\xA9\tARCHIVE\tdownload\\MENU.TDF\tSIZE\n"},
    {"tsvBytes",
     {"--bytes"},
     "UnitMenu\tMenu\tButton\tUnitName\tParentFile\tUnPackedFile\tPFileSize\n"
     "CAMP\t3\t0\tAlpha Scout\tARCHIVE\tdownload\\MENU.TDF\tSIZE\n"
     "FORGE\t2\t1\tBrute, \"Mk2\" \xE9\tARCHIVE\tdownload\\MENU.TDF\tSIZE\n"},
    {"csv",
     {"--format", "csv"},
     "\xEF\xBB\xBFUnitMenu,Menu,Button,UnitName,ParentFile,UnPackedFile,PFileSize\r\n"
     "CAMP,3,0,Alpha\tScout,ARCHIVE,download\\MENU.TDF,SIZE\r\n"
     "FORGE,2,1,\"Brute, \"\"Mk2\"\" \xC3\xA9\",ARCHIVE,download\\MENU.TDF,SIZE\r\n"},
    {"csvBytes",
     {"--format", "csv", "--bytes"},
     "UnitMenu,Menu,Button,UnitName,ParentFile,UnPackedFile,PFileSize\r\n"
     "CAMP,3,0,Alpha\tScout,ARCHIVE,download\\MENU.TDF,SIZE\r\n"
     "FORGE,2,1,\"Brute, \"\"Mk2\"\" \xE9\",ARCHIVE,download\\MENU.TDF,SIZE\r\n"},
    {"json",
     {"--format", "json", "--bytes"},
     "[\n"
     R"({"UnitMenu":"CAMP","Menu":"3","Button":"0","UnitName":"Alpha\tScout","ParentFile":"ARCHIVE",)"
     R"("UnPackedFile":"download\\MENU.TDF","PFileSize":"SIZE","hiddenBy":null},)"
     "\n"
     R"({"UnitMenu":"FORGE","Menu":"2","Button":"1","UnitName":"Brute, \"Mk2\" )"
     "\xC3\xA9"
     R"(","ParentFile":"ARCHIVE","UnPackedFile":"download\\MENU.TDF","PFileSize":"SIZE","hiddenBy":null})"
     "\n]\n"},
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.Name; }

class ListFormat : public CliTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ListFormat, PrintsTheBuildMenus) {
  const std::string archive = PackedMod();
  const std::string size = std::to_string(fs::file_size(FixtureMod() / "download" / "MENU.TDF"));
  std::vector<std::string> args{"list", archive, "--table", "download"};
  args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, Filled(GetParam().Expected, archive, size));
}

INSTANTIATE_TEST_SUITE_P(EachFormat, ListFormat, ::testing::ValuesIn(FormatCases),
                         [](const auto& test) { return test.param.Name; });

using List = CliTest;

TEST_F(List, PrintsOnlyAHeaderOrAnEmptyArrayWhenNothingIsListed) {
  fs::create_directories(Scratch("empty/maps"));
  const std::string archive = PackFolder(Scratch("empty"), "empty.ufo");
  EXPECT_EQ(RunCli({"list", archive, "--table", "download"}).Out,
            "UnitMenu\tMenu\tButton\tUnitName\tParentFile\tUnPackedFile\tPFileSize\n");
  EXPECT_EQ(RunCli({"list", archive, "--format", "json"}).Out, "[]\n");
}

struct TableCase {
  std::vector<std::string> Options;
  std::string Column;                 // the column whose cells are checked
  std::vector<std::string> Expected;  // that column, top to bottom
};

void PrintTo(const TableCase& c, std::ostream* out) {
  for (const std::string& option : c.Options) *out << option << ' ';
  *out << "-> " << c.Column;
}

class ListTable : public CliTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ListTable, ListsTheRowsInTheOrderOfTheSortColumn) {
  std::vector<std::string> args{"list", PackedMod()};
  args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ColumnOf(ParseTsv(run.Out), GetParam().Column), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTable,
    ::testing::Values(
        // Units by UnitNumber, as text; the unit without a UnitNumber gets no row.
        TableCase{{}, "UnitName", {"beta", "Gamma", "ALPHA"}},
        TableCase{{"--sort", "UnitName"}, "UnitName", {"ALPHA", "beta", "Gamma"}},
        // --all: the unit without a UnitNumber too, its first cell empty.
        TableCase{{"--all"}, "UnitName", {"GHOST", "beta", "Gamma", "ALPHA"}},
        TableCase{{"--all", "--numeric", "--sort", "UnitNumber"}, "UnitName", {"ALPHA", "Gamma", "beta", "GHOST"}},
        // A key typed in other letter case names the same column.
        TableCase{{"--sort=buildcostmetal"}, "BuildCostMetal", {"100", "25", "9"}},
        TableCase{{"--sort", "UnPackedFile", "--table", "units"}, "UnitNumber", {"9", "100", "25"}},
        // One row per section with an ID; a nested block ends its section's row.
        TableCase{{"--table", "weapons"}, "SName", {"GUN_B", "GUN_A"}},
        TableCase{{"--table", "weapons"}, "default", {"30", "12"}},
        TableCase{{"--table", "weapons", "--sort", "Name"}, "ID", {"7", "3"}},
        TableCase{{"--table", "corpses"}, "description", {"Alpha wreck"}},
        // --numeric: numbers by value, whatever column and however often it is given.
        TableCase{{"--numeric"}, "UnitName", {"ALPHA", "Gamma", "beta"}},
        TableCase{{"--sort", "BuildCostMetal", "--numeric"}, "BuildCostMetal", {"9", "25", "100"}},
        TableCase{{"--numeric", "--numeric", "--sort", "UnitNumber"}, "UnitNumber", {"9", "25", "100"}},
        // --filter: the rows that match every term, in the order of the sort.
        TableCase{{"--filter", "scout"}, "UnitName", {"ALPHA"}},
        TableCase{{"--filter", "BuildCostMetal<50"}, "UnitName", {"beta", "ALPHA"}},
        TableCase{{"--filter", "unitnumber>=25 Name~A", "--numeric"}, "UnitName", {"Gamma", "beta"}},
        TableCase{{"--filter", "Name=\"GAMMA TANK\""}, "UnitNumber", {"25"}},
        TableCase{{"--filter", "Name!=\"gamma tank\" beta"}, "UnitName", {"beta"}},
        TableCase{{"--filter", "UnitNumber>1000"}, "UnitName", {}},
        TableCase{{"--filter", ""}, "UnitName", {"beta", "Gamma", "ALPHA"}},
        TableCase{{"--table", "weapons", "--filter", "ID=7.0"}, "SName", {"GUN_A"}},
        // The menu's byte 0xE9, given in UTF-8 as a terminal gives it, or as the byte.
        TableCase{{"--table", "download", "--filter", "UnitName~\xC3\xA9"}, "UnitMenu", {"FORGE"}},
        TableCase{{"--table", "download", "--filter", "UnitName~\xE9"}, "UnitMenu", {"FORGE"}}));

TEST_F(List, ListsTheDefinitionsOfEveryArchiveGiven) {
  const std::string first = PackedMod();
  const std::string second = PackFolder(FixtureMod(), "again.ufo");
  const CliRun run = RunCli({"list", first, second, "--table", "weapons"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const Rows rows = ParseTsv(run.Out);
  EXPECT_EQ(ColumnOf(rows, "ID"), (std::vector<std::string>{"3", "3", "7", "7"}));
  const std::vector<std::string> parents = ColumnOf(rows, "ParentFile");
  EXPECT_EQ(std::count(parents.begin(), parents.end(), first), 2);
  EXPECT_EQ(std::count(parents.begin(), parents.end(), second), 2);
}

// An archive is the file it is: named twice, or through a link, it is listed once.
TEST_F(List, ListsAnArchiveNamedTwiceOnce) {
  const std::string archive = PackedMod();
  const fs::path link = Scratch("link.ufo");
  fs::create_symlink(archive, link);
  const std::string otherSpelling = (Scratch(".") / "mod.ufo").string();
  const CliRun run = RunCli({"list", archive, otherSpelling, link.string(), "--table", "weapons"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const Rows rows = ParseTsv(run.Out);
  EXPECT_EQ(ColumnOf(rows, "ID"), (std::vector<std::string>{"3", "7"}));
  EXPECT_EQ(ColumnOf(rows, "ParentFile"), (std::vector<std::string>{archive, archive}));
}

// A file that cannot be read costs only itself: every other file and archive is listed,
// the file is named on standard error, and the command ends with code 1.
TEST_F(List, ListsEverythingButAFileThatCannotBeRead) {
  WriteFileBytes(Scratch("bad/units/LONG.FBI"),
                 "UnitName=VELLONG;\r\nUnitNumber=9;\r\nName=" + std::string(70000, 'x'));
  WriteFileBytes(Scratch("bad/units/FINE.FBI"), "UnitName=VELFINE;\r\nUnitNumber=8;\r\n");
  const std::string bad = PackFolder(Scratch("bad"), "bad.ufo");
  const std::string good = PackedMod();
  const CliRun run = RunCli({"list", bad, good});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(ColumnOf(ParseTsv(run.Out), "UnitName"), (std::vector<std::string>{"beta", "Gamma", "VELFINE", "ALPHA"}));
  EXPECT_EQ(run.Err, "marrowick-cli: Range check error: a line longer than 65,535 characters in units\\LONG.FBI of " +
                         bad + "; not listed\n");
}

// Writes count unit files, VELU<first> and on, into folder's units.
void WriteUnits(const fs::path& folder, int first, int count) {
  for (int unit = first; unit < first + count; ++unit) {
    const std::string n = std::to_string(unit);
    WriteFileBytes(folder / "units" / ("VELU" + n + ".FBI"),
                   "[UNITINFO]\r\n{\r\n\tUnitName=VELU" + n + ";\r\n\tUnitNumber=" + n + "; // generated\r\n}\r\n");
  }
}

// No table has a fixed size: 1,500 units of one archive and 700 of another are all
// listed, none hidden (no two share a path or a name).
TEST_F(List, ListsTheUnitsOfArchivesLargerTogetherThanAnyFixedTable) {
  WriteUnits(Scratch("a"), 0, 1500);
  WriteUnits(Scratch("b"), 1500, 700);
  const std::string a = PackFolder(Scratch("a"), "a.ufo", {"--compression", "none"});
  const std::string b = PackFolder(Scratch("b"), "b.hpi", {"--compression", "none"});
  const CliRun run = RunCli({"list", a, b, "--format", "json"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const CliRun tsv = RunCli({"list", a, b, "--numeric"});
  const std::vector<std::string> numbers = ColumnOf(ParseTsv(tsv.Out), "UnitNumber");
  ASSERT_EQ(numbers.size(), 2200u);
  EXPECT_EQ(numbers.front(), "0");
  EXPECT_EQ(numbers[1499], "1499");
  EXPECT_EQ(numbers.back(), "2199");
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 2202) << "one line a row between the brackets";
  EXPECT_EQ(run.Out.find("\"hiddenBy\":\""), std::string::npos);
}

// An archive that cannot be read costs only itself: the archives before and after it
// are listed, it is named on standard error, and the command ends with code 1.
TEST_F(List, ListsTheArchivesBesideOneThatCannotBeRead) {
  WriteUnits(Scratch("a"), 0, 3);
  WriteUnits(Scratch("b"), 3, 2);
  const std::string a = PackFolder(Scratch("a"), "a.ufo");
  const std::string b = PackFolder(Scratch("b"), "b.hpi");
  const fs::path bad = Scratch("bad.ufo");
  WriteFileBytes(bad, "PK\x03\x04 a zip file, not an archive of the game");
  const CliRun run = RunCli({"list", a, bad.string(), b, "--numeric"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(ColumnOf(ParseTsv(run.Out), "UnitName"),
            (std::vector<std::string>{"VELU0", "VELU1", "VELU2", "VELU3", "VELU4"}));
  EXPECT_EQ(run.Err, "marrowick-cli: Could not open " + bad.string() + ": the file is not a Veldrane archive\n");
}

// json gives each row "hiddenBy": the archive whose copy the game uses instead (by
// kind, .ufo over .hpi, whatever the order given; the same path, or the same name in
// another file), or null. tsv and csv stay as they were.
TEST_F(List, TellsWhichArchiveHidesEachRowInJsonOnly) {
  WriteFileBytes(Scratch("base/units/VELSCOUT.FBI"),
                 "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=1;\r\n}\r\n");
  WriteFileBytes(Scratch("base/units/VELWARDN.FBI"),
                 "[UNITINFO]\r\n{\r\n\tUnitName=VELWARDN;\r\n\tUnitNumber=2;\r\n}\r\n");
  WriteFileBytes(Scratch("base/units/VELLONE.FBI"),
                 "[UNITINFO]\r\n{\r\n\tUnitName=VELLONE;\r\n\tUnitNumber=3;\r\n}\r\n");
  WriteFileBytes(Scratch("mod/units/velscout.fbi"),  // the same path, in other letter case
                 "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=5;\r\n}\r\n");
  WriteFileBytes(Scratch("mod/units/WARDEN2.FBI"),  // the same name in another file
                 "[UNITINFO]\r\n{\r\n\tUnitName=velwardn ;\r\n\tUnitNumber=4;\r\n}\r\n");
  const std::string mod = PackFolder(Scratch("mod"), "mod.ufo");
  const std::string base = PackFolder(Scratch("base"), "base.hpi");
  const auto hiddenBy = [](const std::string& json) {
    std::vector<std::string> found;
    for (std::size_t at = json.find("\"UnitName\":\""); at != std::string::npos;
         at = json.find("\"UnitName\":\"", at + 1)) {
      const std::size_t name = at + 12;
      const std::size_t hidden = json.find("\"hiddenBy\":", name) + 11;
      found.push_back(json.substr(name, json.find('"', name) - name) + " " +
                      json.substr(hidden, json.find('}', hidden) - hidden));
    }
    return found;
  };
  const std::vector<std::string> expected = {"VELSCOUT \"" + mod + "\"", "VELWARDN \"" + mod + "\"", "VELLONE null",
                                             "velwardn null", "VELSCOUT null"};
  for (const auto& archives : {std::vector<std::string>{base, mod}, std::vector<std::string>{mod, base}}) {
    const CliRun run = RunCli({"list", archives[0], archives[1], "--format", "json", "--numeric"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(hiddenBy(run.Out), expected) << run.Out;
  }
  for (const char* format : {"tsv", "csv"}) {
    EXPECT_EQ(RunCli({"list", base, mod, "--format", format}).Out.find("hidden"), std::string::npos) << format;
  }
}

}  // namespace
}  // namespace marrowick::clitest
