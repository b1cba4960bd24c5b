// set and apply: many values changed at once, or brought back from a CSV, each archive
// rewritten once with exactly those values changed; --dry-run writes nothing; what is
// left out is named, and the command ends with 3 when the rest was written and with 1
// when nothing was; mistakes in the command end it with 2 before anything is read; and
// a change another program made after the archive was read is kept: two sets of
// different keys of one file both succeed, and a value both changed stays as the other
// program wrote it, named.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/write/archive_lock.h"
#include "archive/write/writer.h"
#include "cli_test_support.h"
#include "tests/support/line_end_variants.h"
#include "tests/support/rename_watch.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// The part is base or patch, each a folder that is packed to an archive of its own. The tests also
// read its files as the text from before a change.
fs::path BalanceFixture(const std::string& part) { return fs::path(CLI_FIXTURES) / "balance" / part; }

// A file of the balance fixture with some texts replaced, as a change should leave it.
std::string FixtureWith(const std::string& part, const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& replacements = {}) {
  // The replacements run in order, each on the text the one before it left, and each changes the
  // first place found. So a text to replace has to be long enough to be found first at the right
  // place: "=44;" rather than "44".
  std::string text = ReadFileBytes(BalanceFixture(part) / path);
  for (const auto& [from, to] : replacements) {
    const std::size_t at = text.find(from);
    // A text that is not found is reported here, since the expected file would otherwise equal the
    // unchanged one. The check does not leave the function, so the next line has to guard the
    // replace, which throws for npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The text with {base}, {patch} and {csv} standing for the paths of the test.
std::string Filled(std::string text, const std::map<std::string, std::string>& values) {
  // The search starts again from the front after each replacement, until the placeholder is gone.
  // A value that held its own placeholder would therefore never end the loop; the values here are
  // paths of the test. A placeholder may stand inside a longer text: "{base}x.csv" becomes the
  // archive's path followed by x.csv.
  for (const auto& [placeholder, value] : values)
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
      text.replace(at, placeholder.size(), value);
  return text;
}

// One run of the program and all that it should leave behind. The cases list the members by
// position, so their order here matters; changed has a default and can be left out by a case that
// writes nothing.
struct ChangeCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and hold only
  // what googletest allows there: letters, digits and underscores.
  std::string name;
  // The command line after the program's name, filled in just before the run, because the paths
  // are not known while the list of cases is built.
  std::vector<std::string> args;  // with {base}, {patch}, {csv}
  // apply: the CSV given, made from the export of `list --format csv` of the table.
  std::function<std::string(const std::string& exported)> csv;
  // A run with nothing to do, because the values already read as asked, counts as success and ends
  // with 0, as a dry run does. A run in which no asked change was possible ends with 1.
  int exitCode;
  // Compared whole, as err is, so a case that expects no message has to say so with an empty
  // string.
  std::string out;  // with {base}, {patch}
  std::string err;  // with {base}, {patch}, {csv}
  // The files that change, as "base:units/VELSCOUT.FBI" with their new text; an archive
  // none of whose files is named here stays byte for byte as it was.
  std::map<std::string, std::string> changed = {};
};

// googletest finds this function through the namespace of ChangeCase, and so names the case in its
// messages instead of printing the bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// CliTest gives the scratch folder and the ways to run the program, WithParamInterface the case.
// The suites below share the one test body and differ in their lists of cases.
class SetAndApply : public CliTest, public ::testing::WithParamInterface<ChangeCase> {};

// Packs both archives, makes the CSV if the case has one, notes the archives' bytes, runs the
// command once, and then compares the output, the content of the files and the number of rewrites
// with the case.
TEST_P(SetAndApply, ChangesExactlyTheValuesAsked) {
  const ChangeCase& c = GetParam();
  // Both archives are packed even for a case that names just one of them; the other then has to
  // stay as it was, like any archive without an expected change.
  const std::map<std::string, std::string> archives{{"base", PackFolder(BalanceFixture("base"), "base.ufo")},
                                                    {"patch", PackFolder(BalanceFixture("patch"), "patch.ufo")}};
  // {csv} has a path in every case, but a file lies there only if the case makes one.
  const std::map<std::string, std::string> paths{{"{base}", archives.at("base")},
                                                 {"{patch}", archives.at("patch")},
                                                 {"{csv}", Scratch("changes.csv").string()}};
  // The cases of set have a null function here, and so has the case of apply whose CSV must not
  // exist.
  if (c.csv) {
    // The table is guessed from the arguments: weapons if that word is among them, otherwise
    // units. A case with a CSV of a third table would get the export of the wrong one, so this
    // line has to grow with it.
    const std::string table = std::find(c.args.begin(), c.args.end(), "weapons") != c.args.end() ? "weapons" : "units";
    // The CSV comes from the program's own export and not from a stored file, because its lines
    // hold the archives' paths, which differ from run to run.
    const CliRun exported =
        RunCli({"list", archives.at("base"), archives.at("patch"), "--table", table, "--format", "csv"});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    // Filled also goes over the CSV, since a line that a case adds may name {base} as its archive.
    WriteFileBytes(Scratch("changes.csv"), Filled(c.csv(exported.Out), paths));
  }
  std::map<std::string, std::string> before;
  // Taken after packing and before the run. Comparing whole archives shows a rewrite even if it
  // left the content of all files the same but moved something in the archive.
  for (const auto& [name, path] : archives) before[name] = ReadFileBytes(path);
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(Filled(arg, paths));
  // Made after the archives are packed and the CSV is written, so that what it counts comes from
  // the command under test. It has to exist before the command starts, or the renames would be
  // missed.
  fixtures::RenameWatch watch(Scratch(""));

  const CliRun run = RunCli(args);

  EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err;
  EXPECT_EQ(run.Out, Filled(c.out, paths));
  EXPECT_EQ(run.Err, Filled(c.err, paths));
  // The expected count by file name, for instance base.ufo with 1. An archive that should not
  // change gets no entry at all, because an entry with 0 would not equal a map that lacks it.
  std::map<std::string, int> rewrites;
  for (const auto& [name, path] : archives) {
    bool touched = false;
    for (const auto& [file, text] : c.changed) {
      // The colon belongs to the prefix, so that one archive's name could begin another's without
      // a false match.
      if (!file.starts_with(name + ":")) continue;
      touched = true;
      // Cuts the archive's name and the colon: for "base:units/VELSCOUT.FBI" the name has 4
      // characters, so the path starts at 5. The text is read back through cat, which shows what
      // the saved archive holds.
      EXPECT_EQ(RunCli({"cat", path, file.substr(name.size() + 1)}).Out, text) << file;
    }
    if (touched) {
      // Set and not added up: two changed files in base still mean one rename onto base.ufo.
      rewrites[name + ".ufo"] = 1;
    } else {
      // Reached by dry runs, failed commands and archives that the command did not have to change.
      EXPECT_EQ(ReadFileBytes(path), before[name]) << name << " was written";
    }
  }
  // The maps are compared whole, so a second rewrite of one archive fails as much as a rewrite of
  // the wrong one. A dry run expects an empty map.
  EXPECT_EQ(watch.RenamesOnto(), rewrites) << "one rewrite per changed archive";
}

// Printed even when no row follows, as long as the command got as far as working out the changes.
// Mistakes in the command, or a filter that keeps nothing, leave the output empty instead.
const std::string ChangeHeader = "Definition\tKey\tOld\tNew\tFile\tArchive\n";

// The export of the units table with some cells changed.
std::function<std::string(const std::string&)> CsvWith(std::vector<std::pair<std::string, std::string>> replacements,
                                                       std::string extraLines = {}) {
  // Both are captured as copies, because the returned function is kept in the case and runs long
  // after the parameters are gone.
  return [replacements, extraLines](const std::string& exported) {
    std::string csv = exported;
    for (const auto& [from, to] : replacements) {
      const std::size_t at = csv.find(from);
      // Unlike FixtureWith, this passes over a text that is not in the export. The case then fails
      // later, when the change it expects is missing from the output.
      if (at != std::string::npos) csv.replace(at, from.size(), to);
    }
    // The added lines come straight after the export, so they count on its last line having a line
    // end, and they bring their own.
    return csv + extraLines;
  };
}

// How a spreadsheet saves the CSV it opened (the export's UTF-8, byte order mark first).
enum class Saved { Utf8WithTheMark, Utf8, Latin1 };

// UTF-8 text of characters up to U+00FF as Latin-1 bytes.
std::string Latin1Of(const std::string& utf8) {
  // The length can only stay or shrink, as two bytes of UTF-8 become one here and ASCII is copied.
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Taken as unsigned, because a plain char may be signed and would then never equal 0xC2 or
    // 0xC3.
    const auto c = static_cast<unsigned char>(utf8[i]);
    // These two lead bytes begin the characters from U+0080 to U+00FF. The second test keeps a
    // lead byte at the very end from reading past the text.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // The two low bits of the lead byte become the top bits, and the six bits of the next byte
      // follow: C3 89 gives C0 | 09 = C9, and C3 A2 gives C0 | 22 = E2. The ++i also steps over
      // the second byte, so that the loop does not copy it.
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      // ASCII ends up here, and so would the bytes of a character above U+00FF, unchanged. That is
      // why the case with such a character saves its CSV as UTF-8.
      bytes += static_cast<char>(c);
    }
  }
  return bytes;
}

// The export edited as CsvWith edits it, then saved as the spreadsheet saves it.
std::function<std::string(const std::string&)> SavedAs(Saved saved,
                                                       std::vector<std::pair<std::string, std::string>> replacements) {
  // The edit runs before the change of encoding, so the replacements are always written in UTF-8,
  // as the export is, whatever the case saves at the end.
  return [saved, edit = CsvWith(std::move(replacements))](const std::string& exported) {
    const std::string Mark = "\xEF\xBB\xBF";
    // All three ways rest on this: the next line cuts three bytes without looking at them, and
    // would take the start of the header line if the export had no mark.
    EXPECT_TRUE(exported.starts_with(Mark));
    const std::string text = edit(exported).substr(Mark.size());
    // The text has no mark at this point, so the first case puts it back, and the other two differ
    // in their bytes just where a character is not ASCII.
    switch (saved) {
      case Saved::Utf8WithTheMark: return Mark + text;
      case Saved::Utf8: return text;
      case Saved::Latin1: return Latin1Of(text);
    }
    // Not reached for the three enumerators, which all return above; it gives the function a
    // result after the switch.
    return text;
  };
}

// A round trip through a spreadsheet, saved in each of its encodings: exactly the
// changed cells change, a new value with a Latin-1 character among them, and the
// names with one (the patch's "\xC9" "claireur") stay as they are.
ChangeCase RoundTrip(const std::string& name, Saved saved) {
  // The three ways of saving share one expected result. The output is UTF-8, while the files get
  // one byte a character: "p\xC3\xA2le" in the CSV is "p\xE2le" in the unit. The literals are
  // split before "claireur" because a hex escape takes in all hex digits that follow, and c is
  // one. Two of the changed files lie in base, so the test also expects them in one rewrite.
  return ChangeCase{name,
                    {"apply", "{base}", "{patch}", "{csv}"},
                    SavedAs(saved, {{"VELSCOUT,Wayfinder,,,,VEL,,,,44,310", "VELSCOUT,Wayfinder,,,,VEL,,,,46,310"},
                                    {"VelScout,\xC3\x89"
                                     "claireur,,,,VEL,,,,50,280",
                                     "VelScout,\xC3\x89"
                                     "claireur,,,,VEL,,,,50,290"},
                                    {"VELWARDN,Warden,", "VELWARDN,Warden p\xC3\xA2le,"}}),
                    0,
                    ChangeHeader +
                        "VELSCOUT\tBuildCostMetal\t44\t46\tunits\\VELSCOUT.FBI\t{base}\n"
                        "VelScout\tMaxDamage\t280\t290\tunits\\VELSCOUT.FBI\t{patch}\n"
                        "VELWARDN\tName\tWarden\tWarden p\xC3\xA2le\tunits\\VELWARDN.FBI\t{base}\n",
                    "",
                    {{"base:units/VELSCOUT.FBI", FixtureWith("base", "units/VELSCOUT.FBI", {{"=44;", "=46;"}})},
                     {"base:units/VELWARDN.FBI",
                      FixtureWith("base", "units/VELWARDN.FBI", {{"=Warden;", "=Warden p\xE2le;"}})},
                     {"patch:units/VELSCOUT.FBI", FixtureWith("patch", "units/VELSCOUT.FBI", {{"=280;", "=290;"}})}}};
}

// The last case changes one cell to hold a euro sign, and that stops everything: no row, no write,
// exit 1. The message points at the character and not at the start of its cell: "VELWARDN,Warden "
// has 16 characters, so column 21 leaves four in front of it on that line. The lambda at the end
// takes each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheet, SetAndApply,
    ::testing::Values(
        RoundTrip("SavedAsUtf8WithTheMark", Saved::Utf8WithTheMark), RoundTrip("SavedAsUtf8", Saved::Utf8),
        RoundTrip("SavedAsLatin1", Saved::Latin1),
        ChangeCase{"ACharacterThatOneByteCannotHold",
                   {"apply", "{base}", "{patch}", "{csv}"},
                   SavedAs(Saved::Utf8, {{"VELWARDN,Warden,", "VELWARDN,Warden \xE2\x82\xAC,"}}),
                   1,
                   "",
                   "marrowick-cli: {csv}: line 4, column 21 holds '\xE2\x82\xAC' (U+20AC), a character that a "
                   "definition cannot hold: its files have one byte a character; nothing was applied\n"}),
    [](const auto& test) { return test.param.name; });

// The products are written as whole numbers here: 44 * 1.1 = 48.4 gives 48, 50 gives 55 and 120
// gives 132. The blanks around 120 stay in the file, and Side=VEL also keeps the warden, whose
// side is written vel. Assignments work in order on the value before them: 900 - 100 = 800, then *
// 2 = 1600, with a row for each step but only the last value in the file. A key that a unit lacks
// can be set, which adds a line before the closing brace, but not added to or multiplied.
INSTANTIATE_TEST_SUITE_P(
    Set, SetAndApply,
    ::testing::Values(
        ChangeCase{"MultipliesEveryRowTheFilterKeeps",
                   {"set", "{base}", "{patch}", "--filter", "Side=VEL", "BuildCostMetal*=1.1"},
                   nullptr,
                   0,
                   ChangeHeader + "VELSCOUT\tBuildCostMetal\t44\t48\tunits\\VELSCOUT.FBI\t{base}\n"
                                  "VelScout\tBuildCostMetal\t50\t55\tunits\\VELSCOUT.FBI\t{patch}\n"
                                  "VELWARDN\tBuildCostMetal\t 120\t132\tunits\\VELWARDN.FBI\t{base}\n",
                   "",
                   {{"base:units/VELSCOUT.FBI", FixtureWith("base", "units/VELSCOUT.FBI", {{"=44;", "=48;"}})},
                    {"base:units/VELWARDN.FBI", FixtureWith("base", "units/VELWARDN.FBI", {{"= 120 ;", "= 132 ;"}})},
                    {"patch:units/VELSCOUT.FBI", FixtureWith("patch", "units/VELSCOUT.FBI", {{"=50;", "=55;"}})}}},
        ChangeCase{"DryRunPrintsTheChangesAndWritesNothing",
                   {"set", "{base}", "{patch}", "--filter", "Side=VEL", "BuildCostMetal*=1.1", "--dry-run"},
                   nullptr,
                   0,
                   ChangeHeader + "VELSCOUT\tBuildCostMetal\t44\t48\tunits\\VELSCOUT.FBI\t{base}\n"
                                  "VelScout\tBuildCostMetal\t50\t55\tunits\\VELSCOUT.FBI\t{patch}\n"
                                  "VELWARDN\tBuildCostMetal\t 120\t132\tunits\\VELWARDN.FBI\t{base}\n",
                   ""},
        ChangeCase{"SeveralAssignmentsInOrder",
                   {"set", "{base}", "--filter", "Side=ARM", "MaxDamage-=100", "maxdamage*=2", "Name=Grunt", "--format",
                    "csv"},
                   nullptr,
                   3,
                   "\xEF\xBB\xBF"
                   "Definition,Key,Old,New,File,Archive\r\n"
                   "ARMPEON,Name,Peon,Grunt,units\\ARMPEON.FBI,{base}\r\n"
                   "ARMBRUTE,MaxDamage,900,800,units\\ARMBRUTE.FBI,{base}\r\n"
                   "ARMBRUTE,MaxDamage,800,1600,units\\ARMBRUTE.FBI,{base}\r\n"
                   "ARMBRUTE,Name,Brute,Grunt,units\\ARMBRUTE.FBI,{base}\r\n",
                   "marrowick-cli: {base}: units\\ARMPEON.FBI: ARMPEON: MaxDamage: no value to add to; left as it is\n"
                   "marrowick-cli: {base}: units\\ARMPEON.FBI: ARMPEON: MaxDamage: no value to multiply; left as it "
                   "is\n",
                   {{"base:units/ARMPEON.FBI", FixtureWith("base", "units/ARMPEON.FBI", {{"Peon", "Grunt"}})},
                    {"base:units/ARMBRUTE.FBI",
                     FixtureWith("base", "units/ARMBRUTE.FBI", {{"=900;", "=1600;"}, {"Brute", "Grunt"}})}}},
        ChangeCase{"SetGivesAKeyToADefinitionWithoutIt",
                   {"set", "{base}", "--filter", "UnitName=ARMPEON", "MaxDamage=400"},
                   nullptr,
                   0,
                   ChangeHeader + "ARMPEON\tMaxDamage\t\t400\tunits\\ARMPEON.FBI\t{base}\n",
                   "",
                   {{"base:units/ARMPEON.FBI",
                     FixtureWith("base", "units/ARMPEON.FBI", {{"=55;\r\n}", "=55;\r\n\tMaxDamage=400;\r\n}"}})}}},
        ChangeCase{"AValueThatIsNoNumberIsNamedAndTheRestSaved",
                   {"set", "{base}", "--filter", "Side=ARM", "BuildCostMetal+=5"},
                   nullptr,
                   3,
                   ChangeHeader + "ARMPEON\tBuildCostMetal\t55\t60\tunits\\ARMPEON.FBI\t{base}\n",
                   "marrowick-cli: {base}: units\\ARMBRUTE.FBI: ARMBRUTE: BuildCostMetal: 'lots' is not a number; "
                   "left as it is\n",
                   {{"base:units/ARMPEON.FBI", FixtureWith("base", "units/ARMPEON.FBI", {{"=55;", "=60;"}})}}},
        ChangeCase{"TwoSectionsOfOneFileInOneRewrite",
                   {"set", "{patch}", "--table", "weapons", "Range=600"},
                   nullptr,
                   0,
                   ChangeHeader + "VEL_PULSE\tRange\t400\t600\tweapons\\VELBEAMS.TDF\t{patch}\n"
                                  "vel_pulse\tRange\t420\t600\tweapons\\VELBEAMS.TDF\t{patch}\n",
                   "",
                   {{"patch:weapons/VELBEAMS.TDF",
                     FixtureWith("patch", "weapons/VELBEAMS.TDF", {{"=400;", "=600;"}, {"=420;", "=600;"}})}}},
        // Values and filters on the command line are UTF-8, each character one byte of
        // the definition; an argument that is not UTF-8 is such bytes already.
        ChangeCase{"AValueAndAFilterInUtf8",
                   {"set", "{patch}", "--filter",
                    "Name=\xC3\x89"
                    "claireur",
                    "Name=P\xC3\xA2le Rat"},
                   nullptr,
                   0,
                   ChangeHeader + "VelScout\tName\t\xC3\x89"
                                  "claireur\tP\xC3\xA2le Rat\tunits\\VELSCOUT.FBI\t{patch}\n",
                   "",
                   {{"patch:units/VELSCOUT.FBI", FixtureWith("patch", "units/VELSCOUT.FBI",
                                                             {{"=\xC9"
                                                               "claireur;",
                                                               "=P\xE2le Rat;"}})}}},
        ChangeCase{"AValueAndAFilterInLatin1",
                   {"set", "{patch}", "--filter",
                    "Name=\xC9"
                    "claireur",
                    "Name=P\xE2le Rat"},
                   nullptr,
                   0,
                   ChangeHeader + "VelScout\tName\t\xC3\x89"
                                  "claireur\tP\xC3\xA2le Rat\tunits\\VELSCOUT.FBI\t{patch}\n",
                   "",
                   {{"patch:units/VELSCOUT.FBI", FixtureWith("patch", "units/VELSCOUT.FBI",
                                                             {{"=\xC9"
                                                               "claireur;",
                                                               "=P\xE2le Rat;"}})}}},
        ChangeCase{"ANegativeValue",
                   {"set", "{base}", "--filter", "UnitName=VELSCOUT", "MaxDamage=-5"},
                   nullptr,
                   0,
                   ChangeHeader + "VELSCOUT\tMaxDamage\t310\t-5\tunits\\VELSCOUT.FBI\t{base}\n",
                   "",
                   {{"base:units/VELSCOUT.FBI", FixtureWith("base", "units/VELSCOUT.FBI", {{"=310;", "=-5;"}})}}},
        // Nothing that could be written: 1, and the archive stays as it was.
        ChangeCase{"NoValueCouldBeChanged",
                   {"set", "{base}", "--filter", "UnitName=ARMBRUTE", "BuildCostMetal+=5"},
                   nullptr,
                   1,
                   ChangeHeader,
                   "marrowick-cli: {base}: units\\ARMBRUTE.FBI: ARMBRUTE: BuildCostMetal: 'lots' is not a number; "
                   "left as it is\n"},
        // Nothing to change is a failure that says why, and nothing is written.
        ChangeCase{"AKeyNoDefinitionHolds",
                   {"set", "{base}", "MaxDamge=5"},
                   nullptr,
                   1,
                   "",
                   "marrowick-cli: set: no definition of the units table has the key 'MaxDamge'; nothing was "
                   "changed\n"},
        ChangeCase{"AFilterThatKeepsNoDefinition",
                   {"set", "{base}", "--filter", "Side=ARN", "MaxDamage=5"},
                   nullptr,
                   1,
                   "",
                   "marrowick-cli: set: no definition of the units table matches --filter; nothing was changed\n"},
        ChangeCase{"ATableWithoutDefinitions",
                   {"set", "{base}", "--table", "corpses", "metal*=2"},
                   nullptr,
                   1,
                   "",
                   "marrowick-cli: set: the corpses table lists no definition; nothing was changed\n"},
        // Values that read so already: nothing to do, and said so.
        ChangeCase{"EveryValueReadsSoAlready",
                   {"set", "{base}", "--filter", "UnitName=VELSCOUT", "MaxDamage=310"},
                   nullptr,
                   0,
                   ChangeHeader,
                   "marrowick-cli: set: nothing was changed: every value already reads so\n"},
        ChangeCase{"AnArchiveThatCannotBeOpened",
                   {"set", "{base}", "none.ufo", "--filter", "UnitName=VELSCOUT", "MaxDamage=1"},
                   nullptr,
                   3,
                   ChangeHeader + "VELSCOUT\tMaxDamage\t310\t1\tunits\\VELSCOUT.FBI\t{base}\n",
                   "marrowick-cli: Could not open none.ufo: the file does not exist\n",
                   {{"base:units/VELSCOUT.FBI", FixtureWith("base", "units/VELSCOUT.FBI", {{"=310;", "=1;"}})}}}),
    [](const auto& test) { return test.param.name; });

// Mistakes in the command: exit 2, and nothing is read or written.
INSTANTIATE_TEST_SUITE_P(
    Usage, SetAndApply,
    ::testing::Values(
        ChangeCase{"NotANumberToMultiplyBy",
                   {"set", "{base}", "MaxDamage*=twice"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: MaxDamage*=twice: the value to multiply by must be a number, not 'twice'\n"
                   "Try 'marrowick-cli --help'.\n"},
        ChangeCase{"TheArchivesPath",
                   {"set", "{base}", "ParentFile=x.ufo"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: ParentFile=x.ufo: ParentFile is the archive's path, not a value in the "
                   "file\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"ASectionsName",
                   {"set", "{base}", "--table", "weapons", "SName=VEL_BEAM"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: SName=VEL_BEAM: SName is the name in the section's header, which other "
                   "definitions refer to; rename it on the Edit Page\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"AValueWithASemicolon",
                   {"set", "{base}", "Name=a;b"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: Name=a;b: the value holds \";\", which would end it there\n"
                   "Try 'marrowick-cli --help'.\n"},
        ChangeCase{
            "ACharacterThatOneByteCannotHold",
            {"set", "{base}", "Name=5 \xE2\x82\xAC"},
            nullptr,
            2,
            "",
            "marrowick-cli: set: Name=5 \xE2\x82\xAC: the value holds '\xE2\x82\xAC' (U+20AC), a character that a "
            "definition cannot hold: its files have one byte a character\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{
            "AFilterWithACharacterThatOneByteCannotHold",
            {"set", "{base}", "--filter", "Name~\xE2\x82\xAC", "MaxDamage=5"},
            nullptr,
            2,
            "",
            "marrowick-cli: set: --filter holds '\xE2\x82\xAC' (U+20AC), a character that a definition cannot hold: "
            "its files have one byte a character\nTry 'marrowick-cli --help'.\n"},
        // An operator typed twice or the wrong way round.
        ChangeCase{"AnEqualsSignTwice",
                   {"set", "{base}", "MaxDamage==5"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: MaxDamage==5: the value '=5' starts with '=', which looks like a mistyped "
                   "operator (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"APlusAfterTheEqualsSign",
                   {"set", "{base}", "MaxDamage=+5"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: MaxDamage=+5: the value '+5' starts with '+', which looks like a mistyped "
                   "operator (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"ATimesAfterTheEqualsSign",
                   {"set", "{base}", "MaxDamage= *=2"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: MaxDamage= *=2: the value '*=2' starts with '*', which looks like a mistyped "
                   "operator (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"AMinusOperatorAfterTheEqualsSign",
                   {"set", "{base}", "MaxDamage=-=5"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: MaxDamage=-=5: the value '-=5' starts with '-', which looks like a mistyped "
                   "operator (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"AnArchiveAfterTheAssignments",
                   {"set", "MaxDamage=5", "{base}"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: '{base}' is no assignment (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N); archives "
                   "come before the assignments\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"NoAssignment",
                   {"set", "{base}", "{patch}"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: set: no assignment given (KEY=VALUE, KEY+=N, KEY-=N or KEY*=N)\n"
                   "Try 'marrowick-cli --help'.\n"},
        ChangeCase{
            "ABadFilter",
            {"set", "{base}", "--filter", "Cost<", "MaxDamage=5"},
            nullptr,
            2,
            "",
            "marrowick-cli: set: --filter: malformed term 'Cost<': no value after '<'\nTry 'marrowick-cli --help'.\n"},
        ChangeCase{"ApplyWithoutACsv",
                   {"apply", "{base}"},
                   nullptr,
                   2,
                   "",
                   "marrowick-cli: apply: name the archives, then the CSV file\nTry 'marrowick-cli --help'.\n"}),
    [](const auto& test) { return test.param.name; });

// A cell counts as changed by its value and not by its blanks: the warden's " 120" becomes "120"
// in the second case, and just the change from 1450.5 to 1500 is listed. A line that fits no
// definition is named by its number in the CSV and does not hold back the others, so that case
// ends with 3. The last case makes no CSV and names a path at which no file lies, and the message
// gives the system's own reason.
INSTANTIATE_TEST_SUITE_P(
    Apply, SetAndApply,
    ::testing::Values(
        ChangeCase{"AnUnchangedExportChangesNothing",
                   {"apply", "{base}", "{patch}", "{csv}"},
                   CsvWith({}),
                   0,
                   ChangeHeader,
                   "marrowick-cli: apply: nothing was changed: no cell of {csv} differs from its definition\n"},
        ChangeCase{"ChangedCellsAreTheChanges",
                   {"apply", "{base}", "{patch}", "{csv}"},
                   CsvWith({{"VELSCOUT,Wayfinder,,,,VEL,,,,44,310", "VELSCOUT,Wayfinder,,,,VEL,,,,46,310"},
                            {"VELWARDN,Warden,,,,vel,,,, 120,1450.5", "VELWARDN,Warden,,,,vel,,,,120,1500"}}),
                   0,
                   ChangeHeader + "VELSCOUT\tBuildCostMetal\t44\t46\tunits\\VELSCOUT.FBI\t{base}\n"
                                  "VELWARDN\tMaxDamage\t1450.5\t1500\tunits\\VELWARDN.FBI\t{base}\n",
                   "",
                   {{"base:units/VELSCOUT.FBI", FixtureWith("base", "units/VELSCOUT.FBI", {{"=44;", "=46;"}})},
                    {"base:units/VELWARDN.FBI", FixtureWith("base", "units/VELWARDN.FBI", {{"=1450.5;", "=1500;"}})}}},
        ChangeCase{"ApplyDryRunWritesNothing",
                   {"apply", "{base}", "{patch}", "{csv}", "--dry-run"},
                   CsvWith({{"VelScout,\xC3\x89"
                             "claireur,,,,VEL,,,,50",
                             "VelScout,\xC3\x89"
                             "claireur,,,,ARM,,,,50"}}),
                   0,
                   ChangeHeader + "VelScout\tSide\tVEL\tARM\tunits\\VELSCOUT.FBI\t{patch}\n",
                   ""},
        ChangeCase{"ALineThatFitsNothingIsNamedAndTheRestApplied",
                   {"apply", "{base}", "{patch}", "--table", "weapons", "{csv}"},
                   CsvWith({{",1150,", ",1200,"}}, "43,VEL_SPARK,Spark,,,100,,,,,,{base},weapons\\VELSPARK.TDF,9\r\n"),
                   3,
                   ChangeHeader + "VEL_LANCE\tRange\t1150\t1200\tweapons\\VELBEAMS.TDF\t{base}\n",
                   "marrowick-cli: {csv}: line 6: no weapons definition in weapons\\VELSPARK.TDF in {base}; not "
                   "applied\n",
                   {{"base:weapons/VELBEAMS.TDF",
                     FixtureWith("base", "weapons/VELBEAMS.TDF", {{"=1150;", "=1200;"}})}}},
        ChangeCase{"ACsvThatCannotBeRead",
                   {"apply", "{base}", "{base}x.csv"},
                   nullptr,
                   1,
                   "",
                   "marrowick-cli: cannot open {base}x.csv: No such file or directory\n"}),
    [](const auto& test) { return test.param.name; });

// A mod whose lines end in LF alone, or in CR alone, changes as the same mod with CR LF
// does: the same values, the same new line for a key a unit lacks, and every line end of
// every file as it was.
TEST_F(CliTest, SetKeepsTheLineEndsOfEachFile) {
  // CR LF is what the fixture has and what the cases above cover. These are the two other line
  // ends, each with an archive of its own.
  for (const auto& [name, lineEnd] : {std::pair{"lf", "\n"}, std::pair{"cr", "\r"}}) {
    // Adds lf or cr to each failure message, as the checks are the same lines for both.
    SCOPED_TRACE(name);
    // The line ends are changed in a copy of the folder before packing, so the archive holds them
    // as if the mod had been written so.
    const std::string archive =
        PackFolder(CopyWithLineEnd(BalanceFixture("base"), name, lineEnd), std::string(name) + ".ufo");
    // With the base alone, the filter keeps two units. The patch's VelScout, which other cases
    // change too, is not in play.
    const CliRun run = RunCli({"set", archive, "--filter", "Side=VEL", "BuildCostMetal*=1.1"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, ChangeHeader + "VELSCOUT\tBuildCostMetal\t44\t48\tunits\\VELSCOUT.FBI\t" + archive + "\n" +
                           "VELWARDN\tBuildCostMetal\t 120\t132\tunits\\VELWARDN.FBI\t" + archive + "\n");
    // Works on the archive that the first command has just rewritten, so the checks below see the
    // result of two saves, one after the other. This one has to write a whole new line, whose end
    // must come from the file and not from a fixed CR LF.
    const CliRun added = RunCli({"set", archive, "--filter", "UnitName=ARMPEON", "MaxDamage=400"});
    EXPECT_EQ(added.ExitCode, 0) << added.Err;

    // The texts are replaced first and the line ends changed after that, because the replacements
    // are written with CR LF and are looked for in the fixture as it is. The other way round,
    // "=55;\r\n}" would not be found.
    const auto expected = [&](const std::string& path, const std::vector<std::pair<std::string, std::string>>& to) {
      return fixtures::WithLineEnd(FixtureWith("base", path, to), lineEnd);
    };
    EXPECT_EQ(RunCli({"cat", archive, "units/VELSCOUT.FBI"}).Out, expected("units/VELSCOUT.FBI", {{"=44;", "=48;"}}));
    EXPECT_EQ(RunCli({"cat", archive, "units/VELWARDN.FBI"}).Out,
              expected("units/VELWARDN.FBI", {{"= 120 ;", "= 132 ;"}}));
    // The new line stands between the old last line and the brace. After the change of line ends
    // it has to end as its neighbours do.
    EXPECT_EQ(RunCli({"cat", archive, "units/ARMPEON.FBI"}).Out,
              expected("units/ARMPEON.FBI", {{"=55;\r\n}", "=55;\r\n\tMaxDamage=400;\r\n}"}}));
    // No command changed this unit, but the archive around it was written twice; its text must
    // come through both saves as it was.
    EXPECT_EQ(RunCli({"cat", archive, "units/ARMBRUTE.FBI"}).Out, expected("units/ARMBRUTE.FBI", {}));
  }
}

// A value ends at its ";": what follows it on the line, blanks or another statement, is
// no part of the value, and a change keeps the ";" and all of it.
TEST_F(CliTest, SetKeepsTheSemicolonAfterAValueAndWhatFollowsIt) {
  // Three shapes in one weapon: a tab after the semicolon, two statements and a comment on one
  // line, and a value in a nested section with two tabs after it.
  const std::string before =
      "[VEL_SHARD]\r\n\t{\r\n\tID=43;\r\n\trange=400;\t\r\n\tburst=3; reloadtime=2; // two\r\n"
      "\t[DAMAGE]\r\n\t\t{\r\n\t\tdefault=155;\t\t\r\n\t\t}\r\n\t}\r\n";
  WriteFileBytes(Scratch("tabbed/weapons/VELSHARD.TDF"), before);
  // The folder holds this one file, so the filter can be left out of the command: the weapons
  // table has a single definition.
  const std::string archive = PackFolder(Scratch("tabbed"), "tabbed.ufo");

  // The three operators each meet one of the shapes. The last key lies in the nested DAMAGE
  // section and is given without naming that section.
  const CliRun run = RunCli({"set", archive, "--table", "weapons", "range*=1.1", "reloadtime+=1", "default=160"});

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // 400 * 1.1 = 440 and 2 + 1 = 3. The first key is printed as Range although both the command and
  // the file write range. The old values come without the tabs, which shows where the value was
  // taken to end.
  EXPECT_EQ(run.Out, ChangeHeader + "VEL_SHARD\tRange\t400\t440\tweapons\\VELSHARD.TDF\t" + archive + "\n" +
                         "VEL_SHARD\treloadtime\t2\t3\tweapons\\VELSHARD.TDF\t" + archive + "\n" +
                         "VEL_SHARD\tdefault\t155\t160\tweapons\\VELSHARD.TDF\t" + archive + "\n");
  // Apart from the three numbers this is the text from above: the keys keep their spelling in the
  // file, and burst=3, the tabs and the comment stay in place.
  EXPECT_EQ(RunCli({"cat", archive, "weapons/VELSHARD.TDF"}).Out,
            "[VEL_SHARD]\r\n\t{\r\n\tID=43;\r\n\trange=440;\t\r\n\tburst=3; reloadtime=3; // two\r\n"
            "\t[DAMAGE]\r\n\t\t{\r\n\t\tdefault=160;\t\t\r\n\t\t}\r\n\t}\r\n");
}

// The base archive written by "another program" while it holds the lock, with the
// warden given another text.
void WriteWhileHeld(const archive::ArchiveLock& held, const std::string& warden) {
  // The archive is built from the fixture's files and not from the archive on disk, so it has the
  // same content as the one packed by the test, apart from the warden.
  archive::ArchiveWriter writer;
  for (const auto& entry : fs::recursive_directory_iterator(BalanceFixture("base"))) {
    // The walk also gives the folders themselves, which have no bytes to add.
    if (!entry.is_regular_file()) continue;
    std::string path = fs::relative(entry.path(), BalanceFixture("base")).string();
    // The archive's paths have backslashes, while the path on disk has slashes. This has to come
    // before the next line, which compares with the backslash form.
    std::replace(path.begin(), path.end(), '/', '\\');
    // The one file that differs. All others are taken over, since leaving one out would look to
    // set as if the other program had deleted it.
    const std::string text = path == "units\\VELWARDN.FBI" ? warden : ReadFileBytes(entry.path());
    // A failed ASSERT leaves this function but not the test that called it, and it needs a
    // function that returns void. The text is copied to a vector of bytes, which the writer takes
    // in place of a string.
    ASSERT_TRUE(writer
                    .AddFile(path,
                             std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                                                    reinterpret_cast<const std::byte*>(text.data()) + text.size()))
                    .ok());
  }
  // The write goes through the lock that the caller already holds. The lock stays with the caller,
  // who decides when the waiting program may go on.
  ASSERT_TRUE(writer.WriteTo(held).ok());
}

// Another program changes a unit after set read the archive and before it writes: set
// waits for that writer, and makes its changes on the text it wrote. The warden's new
// text lacks the key set changes: that value stays as the other program wrote it and is
// named; the other unit's change is written, and set ends with 3.
TEST_F(CliTest, SetKeepsAChangeMadeMeanwhile) {
  // Base alone, so that Side=VEL keeps two units: one that the other program changes and one that
  // it leaves alone.
  const std::string archive = PackFolder(BalanceFixture("base"), "base.ufo");
  // Held in an optional so that it can be let go in the middle of the test, before the scope ends.
  // It has to be taken before set starts, or set could be done before the other program writes.
  std::optional<archive::ArchiveLock> held(HoldLock(archive));

  CliProcess set({"set", archive, "--filter", "Side=VEL", "BuildCostMetal*=2"});
  // The message is the sign that set has come to its turn to write and is held up there. Writing
  // earlier could let set read the new text from the start, and then there would be no change made
  // meanwhile to test.
  ASSERT_TRUE(set.WaitForErr("is being written by marrowick save", std::chrono::seconds(20)));
  // The new text has neither BuildCostMetal nor Side. The filter would no longer keep this unit,
  // but set chose it from what it had read before.
  const std::string elsewhere = "[UNITINFO]\r\n{\r\n\tUnitName=VELWARDN;\r\n\tUnitNumber=102;\r\n}\r\n";
  WriteWhileHeld(*held, elsewhere);
  // Has to come before Finish: set waits for the lock and Finish waits for set, so neither would
  // end while this test still held it.
  held.reset();
  const CliRun run = set.Finish();

  EXPECT_EQ(run.ExitCode, 3) << run.Err;
  // Looked for inside the text and not compared whole, because the message about waiting is there
  // as well.
  EXPECT_NE(run.Err.find("marrowick-cli: " + archive +
                         ": units\\VELWARDN.FBI: VELWARDN: BuildCostMetal: another program took the key out since it "
                         "was read; left as it is\n"),
            std::string::npos)
      << run.Err;
  // Nothing of the warden's old text may come back: set has to start from the file as it is now
  // and not from the copy it read.
  EXPECT_EQ(RunCli({"cat", archive, "units/VELWARDN.FBI"}).Out, elsewhere);
  // 44 * 2 = 88. The file was written by the other program too, but with its old text, so the
  // change still fits.
  EXPECT_EQ(RunCli({"cat", archive, "units/VELSCOUT.FBI"}).Out,
            FixtureWith("base", "units/VELSCOUT.FBI", {{"=44;", "=88;"}}));
}

// Two sets of different keys of one unit, started together: both read the archive
// before either writes (another writer holds it meanwhile), then take their turns, and
// the second makes its change on what the first wrote. Both succeed; the unit keeps
// both values.
TEST_F(CliTest, TwoSetsOfDifferentKeysOfOneFileBothSucceed) {
  // Both commands change VELSCOUT, so they meet in one file and not just in one archive; a save of
  // the whole file as first read would lose the other's value.
  const std::string archive = PackFolder(BalanceFixture("base"), "base.ufo");
  // A third writer, the test itself, keeps both commands from writing until both have read.
  std::optional<archive::ArchiveLock> held(HoldLock(archive));
  CliProcess cost({"set", archive, "--filter", "UnitName=VELSCOUT", "BuildCostMetal=50"});
  CliProcess damage({"set", archive, "--filter", "UnitName=VELSCOUT", "MaxDamage=999"});
  // Both must be seen waiting before the lock is let go. If just one were, it could write before
  // the other had read, and the test would pass without the case it is for.
  ASSERT_TRUE(cost.WaitForErr("waiting for it to finish", std::chrono::seconds(20)));
  ASSERT_TRUE(damage.WaitForErr("waiting for it to finish", std::chrono::seconds(20)));
  // Which of the two gets the lock first is left open, and the checks below hold for either order.
  held.reset();
  // The order of these two calls is no order of the writes; each just waits for its own process to
  // end and collects its output.
  const CliRun first = cost.Finish();
  const CliRun second = damage.Finish();

  // A plain 0 for both: a different key changed meanwhile is no conflict, unlike the key taken out
  // in the test before, which ends with 3.
  EXPECT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_EQ(second.ExitCode, 0) << second.Err;
  // Both replacements in one text: 44 became 50 and 310 became 999. If the second save had used
  // its old copy, one of the two would read as before.
  EXPECT_EQ(RunCli({"cat", archive, "units/VELSCOUT.FBI"}).Out,
            FixtureWith("base", "units/VELSCOUT.FBI", {{"=44;", "=50;"}, {"=310;", "=999;"}}));
}

}  // namespace
}  // namespace marrowick::clitest
