// Keys beyond the tables' columns: list prints them when asked (--keys, --every-key),
// filters and sorts on them without printing them, plot and compare take them, and set
// and apply change them, a nested block's keys (DAMAGE.VTOL) inside the block.
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// A mod whose units and weapons hold keys that no column shows: MaxVelocity (twice in
// the scout, in other letter case in the warden), TurnRate, a [SOUNDS] block, [DAMAGE]
// targets; a unit without UnitNumber and a weapon without ID hold keys of their own.
fs::path KeysFixture() { return fs::path(CLI_FIXTURES) / "keys"; }

// The lines of text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The cells of a tab-separated line.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return cells;
    start = tab + 1;
  }
}

// The header's cells of count columns from column `from` on (all the rest without a
// count), and each row's cells of those columns.
std::vector<std::vector<std::string>> ColumnsFrom(const std::string& tsv, std::size_t from,
                                                  std::size_t count = std::string::npos) {
  std::vector<std::vector<std::string>> table;
  for (const std::string& line : Lines(tsv)) {
    const std::vector<std::string> cells = Cells(line);
    const std::size_t first = std::min(from, cells.size());
    const std::size_t last = std::min(count == std::string::npos ? cells.size() : first + count, cells.size());
    table.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(first),
                       cells.begin() + static_cast<std::ptrdiff_t>(last));
  }
  return table;
}

using Table = std::vector<std::vector<std::string>>;

constexpr std::size_t UnitColumns = 53;
constexpr std::size_t WeaponColumns = 14;

class Keys : public CliTest {
 protected:
  std::string Archive() const { return PackFolder(KeysFixture(), "keys.ufo"); }
};

struct ListCase {
  std::string name;
  std::vector<std::string> options;       // after "list ARCHIVE"
  std::size_t from;                       // the first column looked at
  Table expected;                         // the header and rows from that column on
  std::size_t count = std::string::npos;  // how many columns are looked at; all without
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class KeysListed : public Keys, public ::testing::WithParamInterface<ListCase> {};

TEST_P(KeysListed, PrintsTheKeysAskedForAfterTheTablesColumns) {
  std::vector<std::string> args{"list", Archive()};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(ColumnsFrom(run.Out, GetParam().from, GetParam().count), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysListed,
    ::testing::Values(
        // Spelled as the definitions first spell them; the scout's first MaxVelocity wins.
        ListCase{"KeysInTheOrderAsked",
                 {"--keys", "turnrate, MAXVELOCITY,UnitName"},
                 UnitColumns,
                 {{"TurnRate", "MaxVelocity"}, {"620", "2.4"}, {"300", "1.1"}, {"", "6.8"}}},
        // Every key of the units listed, in the order the archive's files first give
        // them; the ghost without UnitNumber is not listed, nor is its CloakCost.
        ListCase{"EveryKey",
                 {"--every-key"},
                 UnitColumns,
                 {{"MaxVelocity", "CanFly", "TurnRate", "Acceleration", "MovementClass", "SOUNDS.select", "EnergyMake"},
                  {"2.4", "", "620", "0.12", "VEL_WALKER", "vscout1", ""},
                  {"1.1", "", "300", "", "", "", "2.5"},
                  {"6.8", "1", "", "", "", "", ""}}},
        ListCase{"EveryKeyOfEveryDefinition",
                 {"--every-key", "--all", "--keys", "TurnRate"},
                 UnitColumns,
                 {{"TurnRate", "MaxVelocity", "CloakCost", "CanFly", "Acceleration", "MovementClass", "SOUNDS.select",
                   "EnergyMake"},
                  {"", "3", "40", "", "", "", "", ""},
                  {"620", "2.4", "", "", "0.12", "VEL_WALKER", "vscout1", ""},
                  {"300", "1.1", "", "", "", "", "", "2.5"},
                  {"", "6.8", "", "1", "", "", "", ""}}},
        ListCase{"DamageTargetsByTheirBlock",
                 {"--table", "weapons", "--keys", "damage.VTOL,DAMAGE.VELHAWK,burst"},
                 WeaponColumns,
                 {{"DAMAGE.VTOL", "DAMAGE.VELHAWK", "burst"}, {"40", "", "3"}, {"", "20", ""}}},
        // A filter and a sort on keys print no column of them.
        ListCase{"FilterAndSortOnKeysWithoutTheirColumns",
                 {"--filter", "MaxVelocity>2 CanFly!=1", "--sort", "turnrate", "--numeric"},
                 0,
                 {{"UnitNumber", "UnitName"}, {"101", "VELSCOUT"}},
                 2},
        ListCase{"SortOnAKeyOfANestedBlock",
                 {"--table", "weapons", "--sort", "DAMAGE.VELHAWK"},
                 0,
                 {{"ID", "SName"}, {"41", "VEL_PULSE"}, {"42", "VEL_LANCE"}},
                 2}),
    [](const auto& test) { return test.param.name; });

TEST_F(Keys, AFilterOrSortOnAKeyPrintsWhatAPlainListPrints) {
  const std::string archive = Archive();
  const CliRun plain = RunCli({"list", archive});
  const CliRun sorted = RunCli({"list", archive, "--sort", "MaxVelocity", "--filter", "TurnRate>0"});
  ASSERT_EQ(sorted.ExitCode, 0) << sorted.Err;
  EXPECT_EQ(Lines(sorted.Out).front(), Lines(plain.Out).front());
  EXPECT_EQ(ColumnsFrom(sorted.Out, 1).size(), 3u);  // the header and the two units with a TurnRate
}

TEST_F(Keys, JsonKeysEachRowByTheKeysAskedForToo) {
  const CliRun run =
      RunCli({"list", Archive(), "--keys", "CanFly", "--filter", "UnitName=VELHAWK", "--format", "json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Out.find(R"("Name":"Faucon )"
                         "\xC3\xA9l\xC3\xA9gant\""),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find(R"("PFileSize":"174","CanFly":"1","hiddenBy":null})"), std::string::npos) << run.Out;
}

struct MistakeCase {
  std::string name;
  std::vector<std::string> args;  // ARCHIVE stands for the archive
  std::string error;              // the first line of standard error
};

void PrintTo(const MistakeCase& c, std::ostream* out) { *out << c.name; }

class KeyMistake : public Keys, public ::testing::WithParamInterface<MistakeCase> {};

// A key that no definition holds is a usage error, once the archives are read.
TEST_P(KeyMistake, EndsWithCodeTwo) {
  const std::string archive = Archive();
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "ARCHIVE" ? archive : arg);
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Lines(run.Err).front(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMistake,
    ::testing::Values(MistakeCase{"Sort",
                                  {"list", "ARCHIVE", "--sort", "MaxVelocty"},
                                  "marrowick-cli: list: the units table has no column 'MaxVelocty'"},
                      MistakeCase{"Keys",
                                  {"list", "ARCHIVE", "--keys", "TurnRate,Rnage"},
                                  "marrowick-cli: list: --keys: the units table has no column 'Rnage'"},
                      MistakeCase{"Filter",
                                  {"list", "ARCHIVE", "--filter", "Rnage>1 TurnRate>1"},
                                  "marrowick-cli: list: --filter: unknown column 'Rnage' in 'Rnage>1'"},
                      // A key of one table is no key of another.
                      MistakeCase{"AKeyOfAnotherTable",
                                  {"list", "ARCHIVE", "--table", "weapons", "--keys", "MaxVelocity"},
                                  "marrowick-cli: list: --keys: the weapons table has no column 'MaxVelocity'"},
                      MistakeCase{"PlotAxis",
                                  {"plot", "ARCHIVE", "--x", "MaxVelocty"},
                                  "marrowick-cli: plot: --x: the units table has no column 'MaxVelocty'"},
                      MistakeCase{"CompareKeys",
                                  {"compare", "ARCHIVE", "--keys", "Rnage", "--table", "units", "VELSCOUT", "VELHAWK"},
                                  "marrowick-cli: compare: --keys: the units table has no column 'Rnage'"}),
    [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------------------
// plot and compare.

int Circles(const std::string& svg) {
  int count = 0;
  for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) ++count;
  return count;
}

TEST_F(Keys, PlotsAnyKeyAndWithAllTheDefinitionsWithoutANumberToo) {
  const std::string archive = Archive();
  const CliRun speed = RunCli({"plot", archive, "--x", "MaxVelocity", "--y", "TurnRate", "--color", "CanFly"});
  ASSERT_EQ(speed.ExitCode, 0) << speed.Err;
  EXPECT_EQ(Circles(speed.Out), 2);  // the hawk has no TurnRate
  EXPECT_NE(speed.Out.find("<title>VELSCOUT: MaxVelocity 2.4, TurnRate 620, CanFly (no value)</title>"),
            std::string::npos);

  // Only the ghost, which has no UnitNumber, holds a CloakCost.
  const CliRun listed = RunCli({"plot", archive, "--x", "MaxVelocity", "--y", "CloakCost"});
  EXPECT_EQ(listed.ExitCode, 2);
  EXPECT_EQ(Lines(listed.Err).front(),
            "marrowick-cli: plot: --y: the units table's column 'CloakCost' holds no number in the rows to plot");
  const CliRun all = RunCli({"plot", archive, "--all", "--x", "MaxVelocity", "--y", "CloakCost"});
  ASSERT_EQ(all.ExitCode, 0) << all.Err;
  EXPECT_EQ(Circles(all.Out), 1);
  EXPECT_NE(all.Out.find("<title>VELGHOST: MaxVelocity 3, CloakCost 40"), std::string::npos);
}

TEST_F(Keys, ComparesTheKeysAskedFor) {
  const std::string archive = Archive();
  const std::vector<std::string> compare{"compare", archive, "--table", "units", "VELSCOUT", "VELWARDN"};
  const auto linesOf = [&](std::vector<std::string> options) {
    std::vector<std::string> args = compare;
    args.insert(args.begin() + 2, options.begin(), options.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return Lines(run.Out);
  };
  const std::vector<std::string> plain = linesOf({});
  EXPECT_EQ(plain.size(), 1 + UnitColumns);
  EXPECT_EQ(plain.back(), "PFileSize\tyes\t296\t196 (-100, -34%)");

  const std::vector<std::string> asked = linesOf({"--keys", "TurnRate,CanFly"});
  // CanFly neither of the two holds: it says nothing about them.
  EXPECT_EQ(std::vector<std::string>(asked.begin() + 1 + UnitColumns, asked.end()),
            std::vector<std::string>{"TurnRate\tyes\t620\t300 (-320, -52%)"});

  const std::vector<std::string> every = linesOf({"--every-key", "--differing"});
  const std::vector<std::string> expected{
      "MaxVelocity\tyes\t2.4\t1.1 (-1.3, -54%)", "TurnRate\tyes\t620\t300 (-320, -52%)", "Acceleration\tyes\t0.12\t",
      "MovementClass\tyes\tVEL_WALKER\t",        "SOUNDS.select\tyes\tvscout1\t",        "EnergyMake\tyes\t\t2.5"};
  ASSERT_GE(every.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(every.end() - static_cast<std::ptrdiff_t>(expected.size()), every.end()),
            expected);
}

// ---------------------------------------------------------------------------------
// set and apply.

// The fixture's text of file with the given texts replaced, each once.
std::string FixtureWith(const std::string& file, const std::vector<std::pair<std::string, std::string>>& replacements) {
  std::string text = ReadFileBytes(KeysFixture() / file);
  for (const auto& [from, to] : replacements) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(Keys, SetChangesADamageTargetInsideItsBlockAndAddsItWhereTheBlockLacksIt) {
  const std::string archive = Archive();
  const CliRun run = RunCli({"set", archive, "--table", "weapons", "DAMAGE.vtol=50"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out,
            "Definition\tKey\tOld\tNew\tFile\tArchive\n"
            "VEL_PULSE\tDAMAGE.VTOL\t40\t50\tweapons\\VELBEAMS.TDF\t" +
                archive +
                "\n"
                "VEL_LANCE\tDAMAGE.VTOL\t\t50\tweapons\\VELBEAMS.TDF\t" +
                archive + "\n");
  EXPECT_EQ(RunCli({"cat", archive, "weapons/VELBEAMS.TDF"}).Out,
            FixtureWith("weapons/VELBEAMS.TDF", {{"\t\tVTOL=40;\r\n", "\t\tVTOL=50;\r\n"},
                                                 {"\t\tVELHAWK=20;\r\n", "\t\tVELHAWK=20;\r\n\t\tVTOL=50;\r\n"}}));
  // As the table now reads it.
  const CliRun listed = RunCli({"list", archive, "--table", "weapons", "--keys", "DAMAGE.VTOL"});
  EXPECT_EQ(ColumnsFrom(listed.Out, WeaponColumns), (Table{{"DAMAGE.VTOL"}, {"50"}, {"50"}}));
}

TEST_F(Keys, SetLeavesADefinitionWithoutTheBlockAsItIsAndSaysWhy) {
  const std::string archive = Archive();
  const std::string before = ReadFileBytes(archive);
  const CliRun run = RunCli({"set", archive, "--table", "weapons", "--all", "--filter", "ID=\"\"", "DAMAGE.VTOL=5"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: " + archive +
                         ": weapons\\VELBEAMS.TDF: VEL_NOID: DAMAGE.VTOL: the definition has no [DAMAGE] block to "
                         "hold VTOL; add it on the Edit Page; left as it is\n");
  EXPECT_EQ(ReadFileBytes(archive), before);
}

TEST_F(Keys, SetMultipliesAKeyAsEachDefinitionSpellsItAndOnlyItsFirstValue) {
  const std::string archive = Archive();
  const CliRun run = RunCli({"set", archive, "MAXVELOCITY*=2"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RunCli({"cat", archive, "units/VELSCOUT.FBI"}).Out,
            FixtureWith("units/VELSCOUT.FBI", {{"MaxVelocity=2.4;", "MaxVelocity=4.8;"}}));
  EXPECT_EQ(RunCli({"cat", archive, "units/VELWARDN.FBI"}).Out,
            FixtureWith("units/VELWARDN.FBI", {{"maxvelocity=1.1;", "maxvelocity=2.2;"}}));
  EXPECT_EQ(RunCli({"cat", archive, "units/VELHAWK.FBI"}).Out,
            FixtureWith("units/VELHAWK.FBI", {{"MaxVelocity=6.8;", "MaxVelocity=13.6;"}}));
  EXPECT_EQ(RunCli({"cat", archive, "units/VELGHOST.FBI"}).Out, ReadFileBytes(KeysFixture() / "units/VELGHOST.FBI"));
}

TEST_F(Keys, ApplyBringsBackAnExportOfEveryKey) {
  const std::string archive = Archive();
  const CliRun exported = RunCli({"list", archive, "--every-key", "--format", "csv"});
  ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
  std::string csv = exported.Out;
  const std::string hawk = "VELHAWK.FBI,174,6.8,1";
  ASSERT_NE(csv.find(hawk), std::string::npos) << csv;
  csv.replace(csv.find(hawk), hawk.size(), "VELHAWK.FBI,174,7.25,1");
  WriteFileBytes(Scratch("units.csv"), csv);
  const CliRun run = RunCli({"apply", archive, Scratch("units.csv").string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "Definition\tKey\tOld\tNew\tFile\tArchive\n"
            "VELHAWK\tMaxVelocity\t6.8\t7.25\tunits\\VELHAWK.FBI\t" +
                archive + "\n");
  EXPECT_EQ(RunCli({"cat", archive, "units/VELHAWK.FBI"}).Out,
            FixtureWith("units/VELHAWK.FBI", {{"MaxVelocity=6.8;", "MaxVelocity=7.25;"}}));
}

}  // namespace
}  // namespace marrowick::clitest
