// Computed columns on the command line: the built-in ones and formulas of --column,
// printed, filtered and sorted by, compared and plotted, at another build power; a
// formula that cannot be read is refused with the place of the mistake before anything
// is read; a value of a computed column cannot be set. The fixture mod holds two
// archives: a patch.ufo whose VEL_PULSE hides the base.hpi's, and whose VELSPIRE file
// hides the base's.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

fs::path Armoury() { return fs::path(CLI_FIXTURES) / "armoury"; }

// The number of cells that list prints for a unit before its computed columns. Cells count from 0,
// so the table's own are 0 to 52 and the first computed one is 53; a change in the units table's
// columns must change this number too.
constexpr std::size_t UnitColumns = 53;

// Keeps empty parts and returns at least one part, even for empty text. Text that ends in the
// separator gives an empty last part: "a;b;" split at ';' is "a", "b" and "". The tests below that
// count lines from the end rely on this.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // Without a further separator end is npos; the count then still reaches beyond the text, so
    // substr takes the rest.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

using Table = std::vector<std::vector<std::string>>;

// Each line's cells of the columns given (column 1 is a unit's UnitName).
Table Columns(const std::string& tsv, const std::vector<std::size_t>& columns) {
  Table table;
  for (const std::string& line : Split(tsv, '\n')) {
    // Drops the empty part after the last newline; a blank line elsewhere is dropped as well.
    if (line.empty()) continue;
    const std::vector<std::string> cells = Split(line, '\t');
    std::vector<std::string>& row = table.emplace_back();
    for (const std::size_t column : columns) row.push_back(column < cells.size() ? cells[column] : "<none>");
  }
  return table;
}

class Computed : public CliTest {
 protected:
  // Packs both folders anew at each call. The base goes first, and the expected rows have the
  // base's VELSPIRE before the patch's.
  std::vector<std::string> Archives() const {
    return {PackFolder(Armoury() / "base", "base.hpi"), PackFolder(Armoury() / "patch", "patch.ufo")};
  }

  // Puts the archives between the command and the options, so a case gives only what follows them.
  // It packs the archives again each time; a test that needs the same files for several runs calls
  // Archives once and RunCli itself.
  CliRun Run(const std::string& command, const std::vector<std::string>& options) const {
    std::vector<std::string> args{command};
    for (const std::string& archive : Archives()) args.push_back(archive);
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(args);
  }
};

struct ListCase {
  std::string name;
  std::vector<std::string> options;  // after "list ARCHIVES"
  std::vector<std::size_t> columns;  // the columns looked at
  // Starts with the header row, so the spelling of the column names is tested too: @dpspermetal is
  // printed as @DPSPerMetal.
  Table expected;
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name
// instead of the struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ComputedListed : public Computed, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ComputedListed, AreWhatAHandCalculationFromTheFilesGives) {
  const CliRun run = Run("list", GetParam().options);
  // Stops here when the run failed, so the program's own message is shown and not a mismatch of
  // tables.
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Columns(run.Out, GetParam().columns), GetParam().expected);
}

// Index of the first computed cell; First + 1 is the next one in printed order.
const std::size_t First = UnitColumns;

// Formulas use unrounded values: VELWARDN's @Score is 380 × 2250 / 310 = 2758.06, where the
// printed 7.26 would give 2758.8. The build power divides the build time: 6100 / 250 = 24.4,
// against 6100 / 100 = 61 without the option. A value that cannot be worked out is an empty cell,
// which the filter @Eff>7 drops and the numeric sort puts last: 6, 7.26, 8, empty. For the
// weapons, @PerRange is 100 / 380 = 0.263 and 120 / 250 = 0.48.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputedListed,
    ::testing::Values(
        // VELSCOUT: the patch's VEL_PULSE, 200 / 1, range 400; 200 / 40; 320 / 40; 1800 / 100.
        // VELWARDN: 200 + 20 × 3 / 0.5 + 10 × 3 × 2 / 1 = 380; ranges 400, 250, 600;
        //           380 / 310 = 1.226; 2250 / 310 = 7.258; 6100 / 100.
        // VELSPIRE of the base names no weapon that exists and costs no metal; the patch's
        //           fires VEL_BURST: 120, range 250; 120 / 150; 900 / 150; 7300 / 100.
        ListCase{"EveryBuiltInColumn",
                 {"--keys", "@DPS,@MaxRange,@dpspermetal,@HPPerMetal,@BuildSeconds"},
                 {1, First, First + 1, First + 2, First + 3, First + 4},
                 {{"UnitName", "@DPS", "@MaxRange", "@DPSPerMetal", "@HPPerMetal", "@BuildSeconds"},
                  {"VELSCOUT", "200", "400", "5", "8", "18"},
                  {"VELWARDN", "380", "600", "1.23", "7.26", "61"},
                  {"VELSPIRE", "", "", "", "", "5"},
                  {"VELSPIRE", "120", "250", "0.8", "6", "73"}}},
        ListCase{"AtAnotherBuildPower",
                 {"--keys", "@BuildSeconds", "--build-power", "250"},
                 {1, First},
                 {{"UnitName", "@BuildSeconds"},
                  {"VELSCOUT", "7.2"},
                  {"VELWARDN", "24.4"},
                  {"VELSPIRE", "2"},
                  {"VELSPIRE", "29.2"}}},
        // After --keys, in the order given; a key beyond the table's columns, and a
        // formula that uses another.
        ListCase{"FormulasOfYourOwn",
                 {"--column", "@Eff=MaxDamage/BuildCostMetal", "--keys", "@DPS", "--column",
                  "@Speed = MaxVelocity * 10", "--column", "@Score=@Eff*@DPS"},
                 {1, First, First + 1, First + 2, First + 3},
                 {{"UnitName", "@DPS", "@Eff", "@Speed", "@Score"},
                  {"VELSCOUT", "200", "8", "24", "1600"},
                  {"VELWARDN", "380", "7.26", "11", "2758.06"},
                  {"VELSPIRE", "", "", "", ""},
                  {"VELSPIRE", "120", "6", "", "720"}}},
        ListCase{"AFilterOnAFormula",
                 {"--column", "@Eff=MaxDamage/BuildCostMetal", "--filter", "@Eff>7"},
                 {1, First},
                 {{"UnitName", "@Eff"}, {"VELSCOUT", "8"}, {"VELWARDN", "7.26"}}},
        // A filter or sort on a computed column prints no column of it.
        ListCase{"AFilterOnABuiltInColumn",
                 {"--filter", "@DPS>=200"},
                 {1, First},
                 {{"UnitName", "<none>"}, {"VELSCOUT", "<none>"}, {"VELWARDN", "<none>"}}},
        ListCase{"SortedByAFormula",
                 {"--column", "@Eff=MaxDamage/BuildCostMetal", "--sort", "@eff", "--numeric"},
                 {1, First},
                 {{"UnitName", "@Eff"}, {"VELSPIRE", "6"}, {"VELWARDN", "7.26"}, {"VELSCOUT", "8"}, {"VELSPIRE", ""}}},
        // 100 for the base's VEL_PULSE, which the patch's hides; VEL_BLAST has no ID.
        ListCase{"TheWeapons",
                 {"--table", "weapons", "--keys", "@DPS", "--column", "@PerRange = @DPS / range"},
                 {1, 14, 15},
                 {{"SName", "@DPS", "@PerRange"},
                  {"VEL_PULSE", "100", "0.263"},
                  {"VEL_PULSE", "200", "0.5"},
                  {"VEL_BURST", "120", "0.48"},
                  {"VEL_SPREAD", "60", "0.1"}}}),
    [](const auto& test) { return test.param.name; });

// Only the header lines are compared, since the filter may drop rows and the sort may reorder
// them.
TEST_F(Computed, WithoutThemListPrintsWhatItPrintedBefore) {
  const CliRun plain = Run("list", {});
  const CliRun filtered = Run("list", {"--filter", "@DPS>0", "--sort", "@DPS"});
  ASSERT_EQ(filtered.ExitCode, 0) << filtered.Err;
  EXPECT_EQ(Split(filtered.Out, '\n').front(), Split(plain.Out, '\n').front());
  EXPECT_EQ(Split(plain.Out, '\n').front().find('@'), std::string::npos);
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> args;  // the archives are named "missing.ufo": nothing is read
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// Derives from CliTest and not from Computed, as these cases need no packed archives.
class ComputedRefused : public CliTest, public ::testing::WithParamInterface<RefusedCase> {};

// Exit code 2 shows that the command line was refused first: an archive that cannot be opened ends
// the command with 1, as the compare tests expect.
TEST_P(ComputedRefused, IsAUsageErrorBeforeAnythingIsRead) {
  const CliRun run = RunCli(GetParam().args);
  EXPECT_EQ(run.ExitCode, 2) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().message), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

// Places in a formula count from 1 and include the name, the '=' and the blanks. In
// '@Eff=MaxDamage/(BuildCostMetal' the text is 30 characters long, so the missing ')' is expected
// at 31, just past the end; in '@Eff = MaxDamage *' the '*' is character 18 and the value is
// missed at 19. The message for a circle names each step of it, and a build power is quoted only
// when it is no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputedRefused,
    ::testing::Values(
        RefusedCase{"AnUnclosedParenthesis",
                    {"list", "missing.ufo", "--column", "@Eff=MaxDamage/(BuildCostMetal"},
                    "list: --column: expected ')' at 31 in '@Eff=MaxDamage/(BuildCostMetal'"},
        RefusedCase{"AnOperatorWithoutAValue",
                    {"compare", "missing.ufo", "--column", "@Eff = MaxDamage *", "--table", "units", "A", "B"},
                    "compare: --column: expected a number, a key, '@Name', min, max or '(' at 19 in "
                    "'@Eff = MaxDamage *'"},
        RefusedCase{"NoName",
                    {"plot", "missing.ufo", "--column", "Eff=1"},
                    "plot: --column: expected '@' and the column's name at 1 in 'Eff=1'"},
        RefusedCase{"ABuiltInName",
                    {"list", "missing.ufo", "--column", "@DPS=1"},
                    "list: --column: @DPS is the name of a built-in column; choose another name"},
        RefusedCase{"ACircle",
                    {"list", "missing.ufo", "--column", "@A=@B", "--column", "@B=@A"},
                    "list: --column: @A uses @B, @B uses @A: a computed column cannot be worked out from itself"},
        RefusedCase{"ABuildPowerOfZero",
                    {"list", "missing.ufo", "--build-power", "0"},
                    "list: --build-power: the build power must be a number above 0, not 0"},
        RefusedCase{"ABuildPowerThatIsNoNumber",
                    {"list", "missing.ufo", "--build-power", "fast"},
                    "list: --build-power: the build power must be a number above 0, not 'fast'"},
        RefusedCase{"SettingAComputedColumn",
                    {"set", "missing.ufo", "@DPS*=2"},
                    "set: @DPS*=2: @DPS is computed from other keys, not a value in the file"}),
    [](const auto& test) { return test.param.name; });

// A run knows a formula only from its own --column, so @Eff is unknown here and the message offers
// the built-in columns.
TEST_F(Computed, ThatTheTableLacksAreNamedWithThoseItHas) {
  const CliRun run = Run("list", {"--keys", "@Eff"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Err.find("list: --keys: the units table has no computed column '@Eff' (it has @DPS, @MaxRange, "
                         "@DPSPerMetal, @HPPerMetal, @BuildSeconds)"),
            std::string::npos)
      << run.Err;
  // Built-in columns belong to a table: units and weapons have @DPS, corpses do not.
  const CliRun corpses = Run("list", {"--table", "corpses", "--filter", "@DPS>1"});
  EXPECT_EQ(corpses.ExitCode, 2);
  EXPECT_NE(corpses.Err.find("unknown column '@DPS'"), std::string::npos) << corpses.Err;
}

TEST_F(Computed, AreComparedAfterTheTablesColumns) {
  const CliRun run = Run("compare", {"--table", "units", "VELSCOUT", "VELWARDN", "--keys", "@DPS", "--column",
                                     "@Eff=MaxDamage/BuildCostMetal"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::vector<std::string> lines = Split(run.Out, '\n');
  // size() is unsigned, so with fewer than 3 parts size() - 3 would wrap round to a huge index.
  ASSERT_GE(lines.size(), 3u);
  // The output ends with a newline, so the last part is empty and the two computed rows stand just
  // before it. Changes are against the first definition: 380 - 200 = 180, which is 90% of 200.
  EXPECT_EQ(lines[lines.size() - 3], "@DPS\tyes\t200\t380 (+180, +90%)");
  // 2250 / 310 - 320 / 40 = 7.258 - 8 = -0.742, which is 9.3% of 8.
  EXPECT_EQ(lines[lines.size() - 2], "@Eff\tyes\t8\t7.26 (-0.74, -9.3%)");
}

TEST_F(Computed, ArePlottedAndFilterTheRowsOfAChange) {
  const CliRun plot = Run("plot", {"--x", "@DPS", "--y", "@Eff", "--column", "@Eff=MaxDamage/BuildCostMetal"});
  ASSERT_EQ(plot.ExitCode, 0) << plot.Err;
  EXPECT_NE(plot.Out.find("VELWARDN: @DPS 380, @Eff 7.26"), std::string::npos) << plot.Out;

  // The limit is exactly VELSCOUT's @DPS, so >= must keep it. VELWARDN passes with 380, while the
  // VELSPIREs, with 120 and no value, drop out. Doubling the metal then gives 40 to 80 and 310 to
  // 620.
  const CliRun set = Run("set", {"--filter", "@DPS>=200", "BuildCostMetal*=2", "--dry-run"});
  ASSERT_EQ(set.ExitCode, 0) << set.Err;
  const Table changed = Columns(set.Out, {0, 2, 3});
  // The outer parentheses are needed: the preprocessor does not group by braces, so the commas
  // within the table would split it into several macro arguments.
  EXPECT_EQ(changed, (Table{{"Definition", "Old", "New"}, {"VELSCOUT", "40", "80"}, {"VELWARDN", "310", "620"}}));
}

// An export with computed columns comes back changing nothing; a computed cell edited
// in the spreadsheet is named as no value to set.
TEST_F(Computed, OfAnExportApplyNothingAndCannotBeSet) {
  // Packed once, so that list and both runs of apply work on the same files.
  const std::vector<std::string> archives = Archives();
  // Given to list and apply alike, so both know @Eff. It also puts a cell after @DPS, without
  // which the search for ",200," below would not match.
  const std::vector<std::string> formula{"--column", "@Eff=MaxDamage/BuildCostMetal"};
  std::vector<std::string> list{"list", archives[0], archives[1], "--keys", "@DPS", "--format", "csv"};
  list.insert(list.end(), formula.begin(), formula.end());
  const CliRun exported = RunCli(list);
  ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
  const fs::path csv = Scratch("units.csv");
  // Written as bytes, so the export's line ends reach apply unchanged.
  WriteFileBytes(csv, exported.Out);
  std::vector<std::string> apply{"apply", archives[0], archives[1], csv.string(), "--dry-run"};
  apply.insert(apply.end(), formula.begin(), formula.end());
  const CliRun unchanged = RunCli(apply);
  EXPECT_EQ(unchanged.ExitCode, 0) << unchanged.Err;
  // Computed cells left as exported count as no change, not as an attempt to set them.
  EXPECT_NE(unchanged.Err.find("nothing was changed"), std::string::npos) << unchanged.Err;

  // VELSCOUT's line: its @DPS of 200 made 999.
  std::string edited = exported.Out;
  const std::size_t scout = edited.find("VELSCOUT");
  // The commas on both sides match a whole cell, not the end of a longer number such as 1200. If
  // VELSCOUT is not found, scout is npos and this search fails too, so the one assertion covers
  // both.
  const std::size_t dps = edited.find(",200,", scout);
  ASSERT_NE(dps, std::string::npos);
  edited.replace(dps, 5, ",999,");
  WriteFileBytes(csv, edited);
  const CliRun refused = RunCli(apply);
  // 1 and not the 2 of a usage error: the mistake lies in the csv's contents, not in the command
  // line.
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Err.find("VELSCOUT: @DPS: @DPS is computed from other keys, not a value in the file"),
            std::string::npos)
      << refused.Err;
  // The second part is the empty text after the header's newline; a row for a change would make it
  // three.
  EXPECT_EQ(Split(refused.Out, '\n').size(), 2u) << refused.Out;  // the header alone
}

}  // namespace
}  // namespace marrowick::clitest
