// compare: definitions side by side from packed archives, a unit of a base archive
// against the same unit in a patch, and the mistakes that end the command.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// The balance fixture: a base archive and a patch that changes the scout (its name in
// other letter case, a Latin-1 byte in its Name, no SightDistance) and defines the
// pulse weapon twice. patch.ufo ranks above base.ufo (the later name), so the game uses
// the patch's copies, and the patch's weapon file hides the base's of the same path.
fs::path BalanceFixture(const std::string& part) { return fs::path(CLI_FIXTURES) / "balance" / part; }

// The lines of text that start with one of the prefixes, in order.
std::string LinesStartingWith(const std::string& text, const std::vector<std::string>& prefixes) {
  std::string lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    for (const std::string& prefix : prefixes) {
      if (line.starts_with(prefix)) {
        lines += line;
        break;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

struct CompareCase {
  std::string name;
  std::vector<std::string> options;   // after "compare BASE PATCH"
  std::vector<std::string> prefixes;  // the lines looked at
  std::string expected;
};

void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.name; }

// The base and the patch, packed.
class BalanceArchives : public CliTest {
 protected:
  std::vector<std::string> Archives() const {
    return {PackFolder(BalanceFixture("base"), "base.ufo"), PackFolder(BalanceFixture("patch"), "patch.ufo")};
  }
};

class Compare : public BalanceArchives, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Compare, PrintsTheKeysOfTheDefinitionsNamed) {
  std::vector<std::string> args{"compare"};
  for (const std::string& archive : Archives()) args.push_back(archive);
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(LinesStartingWith(run.Out, GetParam().prefixes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Compare,
    ::testing::Values(
        // One name that both archives define brings the copy the game uses: the patch's.
        CompareCase{"TheCopyTheGameUses",
                    {"--table", "units", "VELSCOUT", "VELWARDN"},
                    {"Key", "UnitName", "BuildCostMetal"},
                    "Key\tDiffers\tVelScout\tVELWARDN\n"
                    "UnitName\tyes\tVelScout\tVELWARDN\n"
                    "BuildCostMetal\tyes\t50\t120 (+70, +140%)\n"},
        // A name of which every copy is hidden still brings them: here the lance, whose
        // file the patch's hides; and the patch's two sections of the pulse weapon.
        CompareCase{"HiddenCopiesOnlyWhereNoneIsUsed",
                    {"--table", "weapons", "VEL_LANCE", "vel_pulse"},
                    {"Key", "Range"},
                    "Key\tDiffers\tVEL_LANCE\tVEL_PULSE (patch.ufo: weapons\\VELBEAMS.TDF, section 1)\t"
                    "vel_pulse (patch.ufo: weapons\\VELBEAMS.TDF, section 2)\n"
                    "Range\tyes\t1150\t400 (-750, -65%)\t420 (-730, -63%)\n"},
        // With --every-copy one name that both archives define brings both definitions,
        // base first.
        CompareCase{"UnitOfBaseAndPatch",
                    {"--table", "units", "VELSCOUT", "--every-copy"},
                    {"Key", "UnitName", "Name\t", "Side", "BuildCostMetal", "MaxDamage", "SightDistance"},
                    "Key\tDiffers\tVELSCOUT (base.ufo)\tVelScout (patch.ufo)\n"
                    "UnitName\tno\tVELSCOUT\tVelScout\n"
                    "Name\tyes\tWayfinder\t\xC3\x89"
                    "claireur\n"
                    "Side\tno\tVEL\tVEL\n"
                    "BuildCostMetal\tyes\t44\t50 (+6, +14%)\n"
                    "MaxDamage\tyes\t310\t280 (-30, -9.7%)\n"
                    "SightDistance\tyes\t560\t\n"},
        // Names in any letter case, in the order given; blanks around a cell dropped.
        CompareCase{"TwoUnitsOfOneArchive",
                    {"--table", "units", "velwardn", "ARMBRUTE"},
                    {"Key", "Side", "BuildCostMetal", "MaxDamage"},
                    "Key\tDiffers\tVELWARDN\tARMBRUTE\n"
                    "Side\tyes\tvel\tARM\n"
                    "BuildCostMetal\tyes\t120\tlots\n"
                    "MaxDamage\tyes\t1450.5\t900 (-550.5, -38%)\n"},
        CompareCase{"OnlyTheKeysThatDiffer",
                    {"--differing", "--every-copy", "--table", "units", "VELSCOUT"},
                    {"Key", "UnitNumber", "UnitName", "Name\t", "Side", "BuildCostMetal", "MaxDamage", "SightDistance",
                     "UnPackedFile"},
                    "Key\tDiffers\tVELSCOUT (base.ufo)\tVelScout (patch.ufo)\n"
                    "Name\tyes\tWayfinder\t\xC3\x89"
                    "claireur\n"
                    "BuildCostMetal\tyes\t44\t50 (+6, +14%)\n"
                    "MaxDamage\tyes\t310\t280 (-30, -9.7%)\n"
                    "SightDistance\tyes\t560\t\n"},
        // --bytes: the byte 0xC9 as it is.
        CompareCase{"TheBytesAsTheyAre",
                    {"--table", "units", "VELSCOUT", "--every-copy", "--bytes"},
                    {"Name\t"},
                    "Name\tyes\tWayfinder\t\xC9"
                    "claireur\n"},
        // A weapon that the patch defines twice: each section is a definition.
        CompareCase{
            "SectionsOfOneFile",
            {"--table", "weapons", "VEL_PULSE", "--every-copy", "--format", "csv"},
            {"\xEF\xBB\xBFKey", "Name,", "Range"},
            "\xEF\xBB\xBFKey,Differs,VEL_PULSE (base.ufo),\"VEL_PULSE (patch.ufo: weapons\\VELBEAMS.TDF, section 1)\","
            "\"vel_pulse (patch.ufo: weapons\\VELBEAMS.TDF, section 2)\"\r\n"
            "Name,yes,Pulse Emitter,Pulse Emitter,Pulse Emitter Mk2\r\n"
            "Range,yes,380,\"400 (+20, +5.3%)\",\"420 (+40, +11%)\"\r\n"},
        CompareCase{"Json",
                    {"--table", "weapons", "VEL_LANCE", "vel_pulse", "--differing", "--every-copy", "--format", "json"},
                    {"{\"Key\":\"Range\"", "{\"Key\":\"default\""},
                    "{\"Key\":\"Range\",\"Differs\":\"yes\",\"VEL_LANCE\":\"1150\",\"VEL_PULSE (base.ufo)\":"
                    "\"380 (-770, -67%)\",\"VEL_PULSE (patch.ufo: weapons\\\\VELBEAMS.TDF, section 1)\":"
                    "\"400 (-750, -65%)\",\"vel_pulse (patch.ufo: weapons\\\\VELBEAMS.TDF, section 2)\":"
                    "\"420 (-730, -63%)\"},\n"
                    "{\"Key\":\"default\",\"Differs\":\"yes\",\"VEL_LANCE\":\"380\",\"VEL_PULSE (base.ufo)\":"
                    "\"42 (-338, -89%)\",\"VEL_PULSE (patch.ufo: weapons\\\\VELBEAMS.TDF, section 1)\":\"\","
                    "\"vel_pulse (patch.ufo: weapons\\\\VELBEAMS.TDF, section 2)\":\"\"},\n"}),
    [](const auto& test) { return test.param.name; });

TEST_F(BalanceArchives, ComparePrintsThePathsOfTheArchives) {
  const std::vector<std::string> archives = Archives();
  const CliRun run = RunCli({"compare", archives[0], archives[1], "--table", "units", "VELSCOUT", "--every-copy"});
  EXPECT_EQ(LinesStartingWith(run.Out, {"ParentFile"}), "ParentFile\tyes\t" + archives[0] + "\t" + archives[1] + "\n");
}

struct MistakeCase {
  std::string name;
  std::vector<std::string> options;  // after "compare BASE PATCH"
  int exitCode;
  std::string error;  // the first line of standard error
  // Whether the definitions that could be read are compared all the same (an archive
  // that cannot be opened is named, and the rest is compared).
  bool comparesTheRest = false;
};

void PrintTo(const MistakeCase& c, std::ostream* out) { *out << c.name; }

class CompareMistake : public BalanceArchives, public ::testing::WithParamInterface<MistakeCase> {};

// Usage errors end with 2, a name that no archive defines with 1; nothing is printed.
// An archive that cannot be opened ends with 1 after the rest is compared.
TEST_P(CompareMistake, EndsWithAMessageThatNamesTheMistake) {
  const std::vector<std::string> archives = Archives();
  std::vector<std::string> args{"compare", archives[0], archives[1]};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, GetParam().exitCode);
  if (GetParam().comparesTheRest) {
    EXPECT_EQ(run.Out.rfind("Key\tDiffers\tVELSCOUT (base.ufo)\tVelScout (patch.ufo)\n", 0), 0u) << run.Out;
  } else {
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(run.Err.substr(0, run.Err.find('\n') + 1), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareMistake,
    ::testing::Values(
        MistakeCase{"UnknownNames",
                    {"--table", "units", "VELSCOUT", "VELNOPE", "velgone"},
                    1,
                    "marrowick-cli: no definition in the units table is named 'VELNOPE', 'velgone'\n"},
        MistakeCase{"OneDefinition",
                    {"--table", "units", "VELWARDN"},
                    2,
                    "marrowick-cli: compare: the names given match 1 definition; compare takes 2 to 8 definitions\n"},
        MistakeCase{"NoNames",
                    {"--table", "units"},
                    2,
                    "marrowick-cli: compare: name the definitions to compare after --table TABLE\n"},
        MistakeCase{"NoTable", {"VELSCOUT"}, 2, "marrowick-cli: compare: --table is required\n"},
        MistakeCase{"UnknownTable",
                    {"--table", "unit", "VELSCOUT"},
                    2,
                    "marrowick-cli: compare: --table: unit not in {units,weapons,download,corpses}\n"},
        // Operands after "--" are archives again, whatever they are called.
        MistakeCase{"NameAfterTheOptionsEnd",
                    {"--every-copy", "--table", "units", "VELSCOUT", "--", "VELWARDN"},
                    1,
                    "marrowick-cli: Could not open VELWARDN: the file does not exist\n",
                    true}),
    [](const auto& test) { return test.param.name; });

TEST_F(BalanceArchives, CompareTakesNoMoreThanEightDefinitions) {
  for (int unit = 0; unit < 9; ++unit) {
    WriteFileBytes(Scratch("many/units/VELU" + std::to_string(unit) + ".FBI"),
                   "[UNITINFO]\r\n{\r\n\tUnitName=VELU;\r\n\tUnitNumber=" + std::to_string(300 + unit) + ";\r\n}\r\n");
  }
  const std::string archive = PackFolder(Scratch("many"), "many.ufo");
  const CliRun run = RunCli({"compare", archive, "--table", "units", "VELU"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.substr(0, run.Err.find('\n') + 1),
            "marrowick-cli: compare: the names given match 9 definitions; compare takes 2 to 8 definitions\n");
  fs::remove(Scratch("many/units/VELU8.FBI"));
  const CliRun eight = RunCli({"compare", PackFolder(Scratch("many"), "eight.ufo"), "--table", "units", "VELU"});
  EXPECT_EQ(eight.ExitCode, 0) << eight.Err;
  EXPECT_EQ(LinesStartingWith(eight.Out, {"UnitNumber"}),
            "UnitNumber\tyes\t300\t301 (+1, +0.3%)\t302 (+2, +0.7%)\t303 (+3, +1.0%)\t304 (+4, +1.3%)\t"
            "305 (+5, +1.7%)\t306 (+6, +2.0%)\t307 (+7, +2.3%)\n");
}

}  // namespace
}  // namespace marrowick::clitest
