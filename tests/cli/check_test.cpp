// check: the problems of a packed mod in each format, and the exit codes that tell a
// clean mod, a mod with problems and archives that could not be read apart.
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// The check fixture: base is clean on its own; patch holds one problem of each kind,
// names in other letter case than base's, and copies of base's definitions. Packed as
// base.hpi and patch.ufo, the patch ranks above the base: the game uses its copies.
fs::path CheckFixture(const std::string& part) { return fs::path(CLI_FIXTURES) / "checkmod" / part; }

// text with every mark replaced by its value.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& marks) {
  // Marks are filled in the order given, so a value put in for one mark is searched again for the
  // marks after it. A mark must not be empty, because an empty one matches at every position and
  // the inner loop would never end.
  for (const auto& [mark, value] : marks) {
    // The search resumes behind the inserted value. A path that happens to contain its own mark is
    // therefore not expanded again, and the loop ends.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// Must stay above FormatCases, whose initializer reads it: globals of one source file are
// initialized in the order of their definition.
const std::string TsvHeader = "Kind\tDefinition\tKey\tValue\tFile\tArchive\tSentence\n";

class Check : public CliTest {
 protected:
  std::string Base() const { return PackFolder(CheckFixture("base"), "base.hpi"); }
  std::string Patch() const { return PackFolder(CheckFixture("patch"), "patch.ufo"); }
};

TEST_F(Check, FindsNothingInACleanModAndEndsWithCodeZero) {
  const std::string base = Base();
  const CliRun run = RunCli({"check", base});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // Even without a problem the TSV table has its header line, so empty output would fail here.
  // JSON has no header and comes out as an empty array.
  EXPECT_EQ(run.Out, TsvHeader);
  EXPECT_EQ(RunCli({"check", base, "--format", "json"}).Out, "[]\n");
}

TEST_F(Check, FindsEachProblemOnceAndEndsWithCodeThree) {
  const std::string base = Base();
  const std::string patch = Patch();
  const CliRun run = RunCli({"check", base, patch});
  EXPECT_EQ(run.ExitCode, 3) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string reason = " (a .ufo archive ranks above a .hpi archive).\n";
  const std::string used = " of <patch>; <patch>'s copy is the one the game uses" + reason;
  const std::string above = " of <patch>; <patch> ranks above <base>" + reason;
  EXPECT_EQ(
      run.Out,
      Filled(TsvHeader +
                 "Unknown weapon\tVELGHOST\tWeapon2\tVEL_NOPE\tunits\\VELGHOST.FBI\t<patch>\t"
                 "Unit \"VELGHOST\": Weapon2 names the weapon \"VEL_NOPE\", which no opened archive defines.\n"
                 "Unknown corpse\tVELGHOST\tCorpse\tvelghost_dead\tunits\\VELGHOST.FBI\t<patch>\t"
                 "Unit \"VELGHOST\": Corpse names the corpse \"velghost_dead\", which no opened archive defines.\n"
                 "Duplicate name\tVELSCOUT\tUnitName\tVELSCOUT\tunits\\VELSCOUT.FBI\t<base>\t"
                 "Unit \"VELSCOUT\" in units\\VELSCOUT.FBI of <base> repeats the unit of that name in "
                 "units\\VELSCOUT.FBI" +
                 used +
                 "Duplicate unit number\tVELSCOUT\tUnitNumber\t101\tunits\\VELSCOUT.FBI\t<base>\t"
                 "Unit \"VELSCOUT\" in units\\VELSCOUT.FBI of <base> has the same unit number 101 as unit "
                 "\"VELGHOST\" in units\\VELGHOST.FBI" +
                 above +
                 "Duplicate name\tVEL_PULSE\tSName\tVEL_PULSE\tweapons\\VELBEAMS.TDF\t<base>\t"
                 "Weapon \"VEL_PULSE\" in weapons\\VELBEAMS.TDF of <base> repeats the weapon of that name in "
                 "weapons\\GHOST.TDF" +
                 used +
                 "Duplicate weapon ID\tVEL_PULSE\tID\t41\tweapons\\VELBEAMS.TDF\t<base>\t"
                 "Weapon \"VEL_PULSE\" in weapons\\VELBEAMS.TDF of <base> has the same ID 41 as weapon "
                 "\"VEL_SHARD\" in weapons\\GHOST.TDF" +
                 above +
                 "Unknown unit\tMENUENTRY1\tUnitName\tVELWRAITH\tdownload\\VELGHOST.TDF\t<patch>\t"
                 "Build menu \"MENUENTRY1\": UnitName names the unit \"VELWRAITH\", which no opened archive "
                 "defines.\n"
                 "Unknown corpse\tvelscout_dead\tfeaturedead\tvelscout_heap\tfeatures\\corpses\\GHOST.TDF\t<patch>\t"
                 "Corpse \"velscout_dead\": featuredead names the corpse \"velscout_heap\", which no opened "
                 "archive defines.\n"
                 "Duplicate name\tVELSCOUT_DEAD\tSName\tVELSCOUT_DEAD\tfeatures\\corpses\\VELDEAD.TDF\t<base>\t"
                 "Corpse \"VELSCOUT_DEAD\" in features\\corpses\\VELDEAD.TDF of <base> repeats the corpse of "
                 "that name in features\\corpses\\GHOST.TDF" +
                 used,
             {{"<base>", base}, {"<patch>", patch}}));
}

// The same mod with its lines ending in LF alone, or in CR alone: every key is read, so
// the clean mod stays clean (no unit "has no UnitNumber") and the other holds the same
// problems, neither more nor fewer.
TEST_F(Check, FindsTheSameProblemsWhateverTheLineEnds) {
  const std::string base = Base();
  const std::string patch = Patch();
  const std::string withCrLf = RunCli({"check", base, patch}).Out;
  for (const auto& [name, lineEnd] : {std::pair{"lf", "\n"}, std::pair{"cr", "\r"}}) {
    SCOPED_TRACE(name);
    const std::string prefix = name;
    const std::string otherBase =
        PackFolder(CopyWithLineEnd(CheckFixture("base"), prefix + "-base", lineEnd), prefix + "-base.hpi");
    const std::string otherPatch =
        PackFolder(CopyWithLineEnd(CheckFixture("patch"), prefix + "-patch", lineEnd), prefix + "-patch.ufo");
    const CliRun clean = RunCli({"check", otherBase});
    EXPECT_EQ(clean.ExitCode, 0) << clean.Out;
    EXPECT_EQ(clean.Out, TsvHeader);
    const CliRun run = RunCli({"check", otherBase, otherPatch});
    EXPECT_EQ(run.ExitCode, 3) << run.Err;
    EXPECT_EQ(Filled(run.Out, {{otherBase, "<base>"}, {otherPatch, "<patch>"}}),
              Filled(withCrLf, {{base, "<base>"}, {patch, "<patch>"}}));
  }
}

// The duplicates are on the archive that ranks lower, in whatever order the archives
// are given.
TEST_F(Check, NamesTheLowerRankedArchiveForADuplicateWhateverTheOrderGiven) {
  const std::string base = Base();
  const std::string patch = Patch();
  const CliRun forwards = RunCli({"check", base, patch});
  const CliRun backwards = RunCli({"check", patch, base});
  EXPECT_EQ(backwards.ExitCode, 3) << backwards.Err;
  EXPECT_EQ(backwards.Out, forwards.Out);
  EXPECT_EQ(backwards.Out.find("Duplicate name\tVelScout"), std::string::npos) << backwards.Out;
}

// One problem whose value holds a quote, a comma and the byte 0xE9, in each format:
// in UTF-8 (csv with its byte order mark), and as the bytes with --bytes.
struct FormatCase {
  std::string Name;
  std::vector<std::string> Options;
  std::string Expected;  // "<ghost>" stands for the archive's path
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.Name; }

std::string GhostTsv(const std::string& e) {
  return TsvHeader + "Unknown weapon\tVELGHOST\tWeapon1\tVel \"Nope\", Mk2" + e + "\tunits\\VELGHOST.FBI\t<ghost>\t" +
         "Unit \"VELGHOST\": Weapon1 names the weapon \"Vel \"Nope\", Mk2" + e +
         "\", which no opened archive defines.\n";
}

const std::vector<FormatCase> FormatCases = {
    {"tsv", {"--format", "tsv"}, GhostTsv("\xC3\xA9")},
    {"tsvBytes", {"--bytes"}, GhostTsv("\xE9")},
    {"csv",
     {"--format", "csv"},
     "\xEF\xBB\xBFKind,Definition,Key,Value,File,Archive,Sentence\r\n"
     "Unknown weapon,VELGHOST,Weapon1,\"Vel \"\"Nope\"\", Mk2\xC3\xA9\",units\\VELGHOST.FBI,<ghost>,"
     "\"Unit \"\"VELGHOST\"\": Weapon1 names the weapon \"\"Vel \"\"Nope\"\", Mk2\xC3\xA9\"\", which no opened archive "
     "defines.\"\r\n"},
    {"json",
     {"--format", "json"},
     "[\n"
     R"({"Kind":"Unknown weapon","Definition":"VELGHOST","Key":"Weapon1","Value":"Vel \"Nope\", Mk2)"
     "\xC3\xA9"
     R"(","File":"units\\VELGHOST.FBI","Archive":"<ghost>","Sentence":"Unit \"VELGHOST\": Weapon1 names the )"
     R"(weapon \"Vel \"Nope\", Mk2)"
     "\xC3\xA9"
     R"(\", which no opened archive defines."})"
     "\n]\n"},
};

class CheckFormat : public Check, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CheckFormat, PrintsTheProblemsAsListPrintsATable) {
  WriteFileBytes(Scratch("ghost/units/VELGHOST.FBI"),
                 "[UNITINFO]\r\n{\r\n\tUnitName=VELGHOST;\r\n\tUnitNumber=102;\r\n"
                 "\tWeapon1=Vel \"Nope\", Mk2\xE9;\r\n}\r\n");
  const std::string base = Base();
  const std::string ghost = PackFolder(Scratch("ghost"), "ghost.ufo");
  std::vector<std::string> args{"check", base, ghost};
  args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, 3) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, Filled(GetParam().Expected, {{"<ghost>", ghost}}));
}

INSTANTIATE_TEST_SUITE_P(EachFormat, CheckFormat, ::testing::ValuesIn(FormatCases),
                         [](const auto& test) { return test.param.Name; });

// A new value needs its own branch in the test below as well as an entry in the instantiation;
// without a branch it would behave like MissingFile.
enum class Unreadable { MissingFile, NotAnArchive, DamagedEntry, LineTooLong };

struct UnreadableCase {
  std::string Name;
  Unreadable What;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.Name; }

class CheckUnreadable : public Check, public ::testing::WithParamInterface<UnreadableCase> {};

// What cannot be read is named on standard error and the rest is checked; code 1 wins
// over the problems that the other archives hold.
TEST_P(CheckUnreadable, ChecksTheRestAndEndsWithCodeOne) {
  // MissingFile has no branch of its own: nothing is written to this path, and that is the case.
  const fs::path bad = Scratch("bad.ufo");
  if (GetParam().What == Unreadable::NotAnArchive) WriteFileBytes(bad, "[UNITINFO]\r\n{\r\n}\r\n");
  // GOOD.FBI and BAD.FBI use names and numbers that the fixtures' expected rows don't contain, so
  // neither should add a row to the output.
  if (GetParam().What == Unreadable::DamagedEntry) {
    WriteFileBytes(bad, HandMadeArchive({
                            {{"units", "GOOD.FBI"}, false, "UnitName=GOOD;\r\nUnitNumber=1;\r\n"},
                            {{"units", "BAD.FBI"}, false, "UnitName=BAD;\r\nUnitNumber=2;\r\n", true},
                        }));
  }
  if (GetParam().What == Unreadable::LineTooLong) {
    // The 70000 characters follow without a line break, which makes them one single line.
    WriteFileBytes(bad, HandMadeArchive({
                            {{"units", "GOOD.FBI"}, false, "UnitName=GOOD;\r\nUnitNumber=1;\r\n"},
                            {{"units", "BAD.FBI"}, false, "UnitName=BAD;\r\n" + std::string(70000, 'x')},
                        }));
  }
  const CliRun clean = RunCli({"check", Base(), Patch()});
  // The bad archive stands in the middle, so the run has to carry on past it to reach patch, and
  // patch's duplicates must still be traced to base. Comparing with the run above works because
  // repeated packing gives the same paths.
  const CliRun run = RunCli({"check", Base(), bad.string(), Patch()});
  // The same archives without the bad one end with code 3, as the test of base and patch shows.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, clean.Out) << "the problems of the other archives, no more";
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(run.Err.rfind("marrowick-cli: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(bad.string()), std::string::npos) << run.Err;
  // Only in these two cases is there an entry to blame; in the others the message can name no more
  // than the archive. The entry's path is expected with a backslash between its parts.
  if (GetParam().What == Unreadable::DamagedEntry || GetParam().What == Unreadable::LineTooLong) {
    EXPECT_NE(run.Err.find("units\\BAD.FBI"), std::string::npos) << run.Err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckUnreadable,
                         ::testing::Values(UnreadableCase{"MissingFile", Unreadable::MissingFile},
                                           UnreadableCase{"NotAnArchive", Unreadable::NotAnArchive},
                                           UnreadableCase{"DamagedEntry", Unreadable::DamagedEntry},
                                           UnreadableCase{"LineTooLong", Unreadable::LineTooLong}),
                         [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace marrowick::clitest
