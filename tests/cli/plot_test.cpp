// plot: the scatter plot of a packed table as SVG: well-formed, one circle per row
// plotted, the rows left out counted, and the mistakes that end the command.
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "xml_check.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// The part is the name of a folder below balance, such as "base" or "patch", whose files become
// one archive.
fs::path BalanceFixture(const std::string& part) { return fs::path(CLI_FIXTURES) / "balance" / part; }

// Counts matches that do not overlap, as each search starts after the end of the last match: "aa"
// is found once in "aaa". The part must not be empty, since an empty one matches again at the same
// position and the loop would not end.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Shared by the cases that succeed, the cases that fail and the test of --out, so that all of them
// plot the same two archives.
class PlotArchives : public CliTest {
 protected:
  // Base comes before patch, the order in which the tests hand them to the command. Each call
  // packs both again, so a test that needs the paths more than once keeps the result.
  std::vector<std::string> Archives() const {
    return {PackFolder(BalanceFixture("base"), "base.ufo"), PackFolder(BalanceFixture("patch"), "patch.ufo")};
  }
};

struct PlotCase {
  std::string name;
  std::vector<std::string> options;  // after "plot BASE PATCH"
  int circles;
  std::vector<std::string> texts;  // each once in the picture
  // Compared whole with standard error, so a case that leaves it out demands that nothing is
  // printed there.
  std::string err = {};            // what standard error says
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlotCase. Without it a failure would show the bytes of the struct instead of the case's name.
void PrintTo(const PlotCase& c, std::ostream* out) { *out << c.name; }

class Plot : public PlotArchives, public ::testing::WithParamInterface<PlotCase> {};

TEST_P(Plot, WritesAWellFormedPictureWithAPointPerRowPlotted) {
  std::vector<std::string> args{"plot"};
  for (const std::string& archive : Archives()) args.push_back(archive);
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, GetParam().err);
  const XmlCheck xml = CheckXml(run.Out);
  // Ends the test here when the XML is broken, because front() below is undefined on an empty list
  // of elements.
  ASSERT_EQ(xml.Error, "");
  EXPECT_EQ(xml.Elements.front(), "svg");
  // Counted among the parsed elements rather than in the text, so the word "circle" inside a title
  // or label does not add to it.
  EXPECT_EQ(std::count(xml.Elements.begin(), xml.Elements.end(), "circle"), GetParam().circles);
  // Exactly one match: a text drawn twice fails just as a missing one does.
  for (const std::string& text : GetParam().texts) EXPECT_EQ(Count(run.Out, text), 1) << text;
}

// The two archives give five units, and both scouts are among them: the patch's does not replace
// the base's. By default 3 are plotted and 2 left out; with UnitNumber in place of the cost, the
// brute's text no longer matters, which makes 4 and 1. Rows that a filter drops are not counted as
// left out, hence the plain "2 points". The literals with \xC3\x89 are split because the c of
// "claireur" is a hexadecimal digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plot,
    ::testing::Values(
        // Units by default: cost across, strength up, coloured by side. The peon has no
        // MaxDamage and the brute's cost is text: two rows left out.
        PlotCase{"UnitsByDefault",
                 {},
                 3,
                 {"<title>units: MaxDamage against BuildCostMetal</title>",
                  "<title>VELSCOUT: BuildCostMetal 44, MaxDamage 310, Side VEL</title>",
                  // The patch's scout under its own spelling; each side as its row spells it.
                  "<title>VelScout: BuildCostMetal 50, MaxDamage 280, Side VEL</title>",
                  "<title>VELWARDN: BuildCostMetal 120, MaxDamage 1450.5, Side vel</title>", ">VEL (3)</text>",
                  ">3 points; 2 rows left out (1 without a value, 1 not a number)</text>"}},
        PlotCase{"FilteredAndColouredByName",
                 {"--filter", "Side=vel MaxDamage<1000", "--color", "name"},
                 2,
                 {">2 points</text>", ">Name</text>", ">Wayfinder (1)</text>",
                  ">\xC3\x89"
                  "claireur (1)</text>",
                  "<title>VelScout: BuildCostMetal 50, MaxDamage 280, Name \xC3\x89"
                  "claireur</title>"}},
        PlotCase{"ColumnsNamed",
                 {"--x", "maxdamage", "--y=UnitNumber"},
                 4,
                 {"<title>units: UnitNumber against MaxDamage</title>",
                  "<title>ARMBRUTE: MaxDamage 900, UnitNumber 202, Side ARM</title>",
                  ">4 points; 1 row left out (1 without a value)</text>"}},
        // Weapons: Range against default; only the base's pulse and the lance have both.
        PlotCase{"Weapons",
                 {"--table", "weapons"},
                 2,
                 {"<title>weapons: default against Range</title>", "<title>VEL_LANCE: Range 1150, default 380</title>",
                  ">2 points; 2 rows left out (2 without a value)</text>"}},
        // A picture without points is written, and standard error says why.
        PlotCase{"NothingMatches",
                 {"--filter", "UnitNumber>1000"},
                 0,
                 {">0 points</text>"},
                 "marrowick-cli: plot: no point to draw: no definition of the units table matches --filter\n"},
        PlotCase{"NoRowHasNumbersInBoth",
                 {"--filter", "UnitName~ARM"},
                 0,
                 {">0 points; 2 rows left out (1 without a value, 1 not a number)</text>"},
                 "marrowick-cli: plot: no point to draw: none of the 2 rows has a number in both BuildCostMetal and "
                 "MaxDamage: 2 rows left out (1 without a value, 1 not a number)\n"},
        PlotCase{"NoDefinitionsInTheTable",
                 {"--table", "download", "--x", "Menu", "--y", "Button"},
                 0,
                 {">0 points</text>"},
                 "marrowick-cli: plot: no point to draw: the download table lists no definition\n"}),
    [](const auto& test) { return test.param.name; });

// Both runs read the same packed archives, so a difference can only come from where the picture is
// written.
TEST_F(PlotArchives, WritesTheSameBytesToAFileAsToStandardOutput) {
  const std::vector<std::string> archives = Archives();
  const std::string file = Scratch("plot.svg").string();
  const CliRun toFile = RunCli({"plot", archives[0], archives[1], "--out", file});
  EXPECT_EQ(toFile.ExitCode, 0) << toFile.Err;
  EXPECT_EQ(toFile.Out, "");
  const CliRun toOutput = RunCli({"plot", archives[0], archives[1], "--out", "-"});
  EXPECT_EQ(toOutput.ExitCode, 0) << toOutput.Err;
  EXPECT_EQ(ReadFileBytes(file), toOutput.Out);
  // Again over the file it wrote: replaced whole.
  EXPECT_EQ(RunCli({"plot", archives[0], "--out", file, "--filter", "Side=ARM"}).ExitCode, 0);
  // The second plot has no circle, so a circle found here, or XML that is not well formed, would
  // be a remnant of the first picture.
  EXPECT_EQ(CheckXml(ReadFileBytes(file)).Error, "");
  EXPECT_EQ(Count(ReadFileBytes(file), "<circle "), 0);
}

struct PlotMistakeCase {
  std::string name;
  std::vector<std::string> options;  // after "plot BASE PATCH"
  // 2 when an option does not fit the tables, 1 when the output file cannot be created.
  int exitCode;
  // Includes its line break, as the test cuts standard error just after the first one.
  std::string error;  // the first line of standard error
};

void PrintTo(const PlotMistakeCase& c, std::ostream* out) { *out << c.name; }

class PlotMistake : public PlotArchives, public ::testing::WithParamInterface<PlotMistakeCase> {};

TEST_P(PlotMistake, EndsWithAMessageThatNamesTheMistakeAndWritesNothing) {
  const std::vector<std::string> archives = Archives();
  std::vector<std::string> args{"plot", archives[0], archives[1]};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, GetParam().exitCode);
  EXPECT_EQ(run.Out, "");
  // Whatever follows the first line is not compared. Without any line break, find gives npos, npos
  // + 1 wraps to 0, and the empty result differs from the expected line.
  EXPECT_EQ(run.Err.substr(0, run.Err.find('\n') + 1), GetParam().error);
  EXPECT_FALSE(fs::exists(Scratch("plot.svg")));
}

// A column with no number in any row kept is a mistake and ends with 2: the peon alone has no
// MaxDamage. With the brute kept as well, the column has a number, 900, and the run succeeds with
// an empty picture, as NoRowHasNumbersInBoth shows above.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotMistake,
    ::testing::Values(
        PlotMistakeCase{
            "UnknownColumn", {"--x", "Cost"}, 2, "marrowick-cli: plot: --x: the units table has no column 'Cost'\n"},
        PlotMistakeCase{"UnknownColourColumn",
                        {"--color", "Colour"},
                        2,
                        "marrowick-cli: plot: --color: the units table has no column 'Colour'\n"},
        PlotMistakeCase{"TextColumn",
                        {"--y", "Name"},
                        2,
                        "marrowick-cli: plot: --y: the units table's column 'Name' holds no number in the rows to "
                        "plot\n"},
        // Among the rows a filter keeps, a column may hold no number at all.
        PlotMistakeCase{"NoNumberAmongTheRowsKept",
                        {"--y", "MaxDamage", "--filter", "UnitName=ARMPEON"},
                        2,
                        "marrowick-cli: plot: --y: the units table's column 'MaxDamage' holds no number in the rows "
                        "to plot\n"},
        // No corpses at all: no column to choose.
        PlotMistakeCase{"NoRowsAndNoColumnNamed",
                        {"--table", "corpses"},
                        2,
                        "marrowick-cli: plot: the corpses table has no column that holds numbers in the rows to "
                        "plot; name one with --x\n"},
        PlotMistakeCase{"BadFilter",
                        {"--filter", "Cost<5"},
                        2,
                        "marrowick-cli: plot: --filter: unknown column 'Cost' in 'Cost<5'\n"},
        PlotMistakeCase{"FolderThatIsNotThere",
                        {"--out", "/nonexistent-folder/plot.svg"},
                        1,
                        "marrowick-cli: cannot create a file in /nonexistent-folder: No such file or directory\n"}),
    [](const auto& test) { return test.param.name; });

// The checker itself: each of these is refused.
TEST(CheckXml, RefusesWhatIsNotWellFormed) {
  // In order: crossed tags, an unquoted value, a repeated attribute, an entity XML does not
  // define, a bare "<", a byte that is not UTF-8, a control character raw and as a reference, two
  // roots, and a tag left open.
  for (const std::string bad :
       {"<svg><g></svg>", "<svg a=1/>", "<svg a=\"1\" a=\"2\"/>", "<svg>&nbsp;</svg>", "<svg>a < b</svg>",
        "<svg>\xE9</svg>", "<svg>\x01</svg>", "<svg>&#1;</svg>", "<svg/><svg/>", "<svg>"}) {
    EXPECT_NE(CheckXml(bad).Error, "") << bad;
  }
  // The counterpart: a checker that refused everything would pass the loop above. This one holds a
  // declaration, single quotes, a predefined entity, and the same letter as a reference and as
  // UTF-8.
  EXPECT_EQ(CheckXml("<?xml version=\"1.0\"?>\n<svg a='1'><t>&amp;&#233;\xC3\xA9</t><c/></svg>\n").Error, "");
}

}  // namespace
}  // namespace marrowick::clitest
