// Help, version, usage errors (exit code 2) and a failing standard output.
#include <ostream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

// Runs the command line program through RunCli and checks the exit code, standard output and
// standard error that each run leaves. Requests for help or the version end with 0 and print to
// standard output. A mistake in the arguments ends with 2, leaves standard output empty and is
// named on standard error, while a failure met in carrying out a valid command ends with 1. The
// two parameterised suites pair argument lists with fragments to look for, so a new case is
// usually just a new row in their tables.
TEST(Help, ListsEveryCommandAndEndsWithCodeZero) {
  // Only the first element spells out its type: the list's element type is deduced from it, and
  // {"-h"} is then converted to match.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "");
    for (const std::string command :
         {"ls ARCHIVE", "cat ARCHIVE PATH", "list ARCHIVE...", "check ARCHIVE...", "extract ARCHIVE FOLDER",
          "pack FOLDER ARCHIVE", "put ARCHIVE PATH FILE", "add ARCHIVE PATH FILE", "rm ARCHIVE PATH...",
          "mv ARCHIVE OLD NEW", "mkdir ARCHIVE PATH", "duplicate ARCHIVE...", "diff OLD NEW", "--version"}) {
      // A fragment may stand anywhere in the help, so layout and descriptions can change without
      // touching this list. On failure the missing command is printed.
      EXPECT_NE(run.Out.find(command), std::string::npos) << command;
    }
  }
}

struct CommandHelpCase {
  std::vector<std::string> Args;
  std::vector<std::string> Shown;  // what the command's help names
};

// A case shows as its command line in the test's name, the same in every run.
void PrintTo(const CommandHelpCase& c, std::ostream* out) {
  // Without this function googletest would print the struct's raw bytes, which hold pointers that
  // differ between runs.
  for (const std::string& arg : c.Args) *out << arg << ' ';
}

class CommandHelp : public ::testing::TestWithParam<CommandHelpCase> {};

// Each row must start with the command's name, since the first argument also decides which text
// must be absent.
TEST_P(CommandHelp, ShowsThatCommandsOperandsAndOptions) {
  const CliRun run = RunCli(GetParam().Args);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
  for (const std::string& shown : GetParam().Shown) EXPECT_NE(run.Out.find(shown), std::string::npos) << shown;
  // Only that command: the program's list of commands is not repeated.
  const std::string other = GetParam().Args.front() == "ls" ? "pack FOLDER ARCHIVE" : "ls ARCHIVE";
  // The help of ls itself contains "ls ARCHIVE", so its row looks for the pack line instead. Both
  // texts are ones that the program's own help is required to contain, so finding one here would
  // mean that the list was printed again.
  EXPECT_EQ(run.Out.find(other), std::string::npos) << run.Out;
}

// In the list row --help follows an operand, so help must be recognised there too. The last
// fragment of the diff row contains a line break and therefore fixes where that text wraps.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandHelp,
    ::testing::Values(
        CommandHelpCase{{"ls", "--help"}, {"marrowick-cli ls", "ARCHIVE"}},
        CommandHelpCase{{"cat", "-h"}, {"marrowick-cli cat", "ARCHIVE PATH"}},
        CommandHelpCase{{"list", "a.ufo", "--help"},
                        {"marrowick-cli list", "ARCHIVE...", "--table", "units|weapons|download|corpses", "--sort",
                         "--numeric", "--filter EXPR", "BuildCostEnergy<1000", "--format", "tsv|csv|json"}},
        CommandHelpCase{{"check", "--help"},
                        {"marrowick-cli check", "ARCHIVE...", "--format", "tsv|csv|json", "Weapon1",
                         "3 problems found"}},
        CommandHelpCase{{"extract", "--help"}, {"marrowick-cli extract", "ARCHIVE FOLDER"}},
        CommandHelpCase{{"pack", "--help"},
                        {"marrowick-cli pack", "FOLDER ARCHIVE", "--compression", "lz77|zlib|none"}},
        CommandHelpCase{{"put", "--help"}, {"marrowick-cli put", "ARCHIVE PATH FILE", "first compressed entry"}},
        CommandHelpCase{{"add", "--help"}, {"marrowick-cli add", "ARCHIVE PATH FILE", "--replace", "--if-unchanged"}},
        CommandHelpCase{{"duplicate", "--help"}, {"marrowick-cli duplicate", "--table", "UnitNumber", "--into"}},
        CommandHelpCase{{"diff", "--help"},
                        {"marrowick-cli diff", "OLD NEW", "tsv|csv|json|markdown", "1 something differs",
                         "3 an\narchive or a file could not be read"}}));

// MARROWICK_VERSION must expand to a string literal, because the three pieces are joined at
// compile time. The comparison covers the whole output, its final newline included.
TEST(Version, PrintsTheProjectVersion) {
  const CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "marrowick-cli " MARROWICK_VERSION "\n");
}

struct UsageErrorCase {
  std::vector<std::string> Args;
  std::string Named;  // what the message names: the mistake or the command it concerns
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct.
void PrintTo(const UsageErrorCase& c, std::ostream* out) { *out << c.Named; }

class UsageErrors : public ::testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageErrors, EndWithCodeTwoAndAPointerToTheHelp) {
  const CliRun run = RunCli(GetParam().Args);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  // A search with rfind from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(run.Err.rfind("marrowick-cli: ", 0), 0u) << run.Err;
  // The leading newline requires the pointer to stand on a line of its own below the message. It
  // names the general help even when the command was recognised.
  EXPECT_NE(run.Err.find("\nTry 'marrowick-cli --help'.\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Named), std::string::npos) << run.Err;
}

// Rows such as "cat: " fix only the command concerned, others the wording too. Options take their
// value either as the next argument or after "=". Known columns depend on the table: ID is refused
// as a sort key for download, yet in the weapons filter "ID=3 UnitNumber=3" the message names
// UnitNumber.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageErrorCase{{}, "no command given"}, UsageErrorCase{{"frobnicate"}, "unknown command 'frobnicate'"},
        UsageErrorCase{{"--frobnicate"}, "unknown option '--frobnicate'"}, UsageErrorCase{{"ls"}, "ls: "},
        UsageErrorCase{{"ls", "a.ufo", "b.ufo"}, "ls: surplus operand 'b.ufo'"},
        UsageErrorCase{{"cat", "a.ufo"}, "cat: "}, UsageErrorCase{{"list"}, "list: "},
        UsageErrorCase{{"extract", "a.ufo"}, "extract: "}, UsageErrorCase{{"pack", "folder"}, "pack: "},
        UsageErrorCase{{"put", "a.ufo", "units/A.FBI"}, "put: "},
        UsageErrorCase{{"ls", "a.ufo", "--table", "units"}, "ls: unknown option '--table'"},
        // After "--" an argument is an operand, however it looks.
        UsageErrorCase{{"ls", "a.ufo", "--", "-x"}, "ls: surplus operand '-x'"},
        UsageErrorCase{{"ls", "-x", "a.ufo"}, "ls: unknown option '-x'"},
        UsageErrorCase{{"list", "a.ufo", "--table"}, "--table"},
        UsageErrorCase{{"list", "a.ufo", "--table", "maps"}, "maps"},
        UsageErrorCase{{"list", "a.ufo", "--format=xml"}, "xml"},
        // A name that is no column of the table and no key of its
        // definitions (a.ufo holds none).
        UsageErrorCase{{"list", "a.ufo", "--sort", "NoSuchKey"}, "NoSuchKey"},
        UsageErrorCase{{"list", "a.ufo", "--table", "download", "--sort", "ID"}, "'ID'"},
        UsageErrorCase{{"pack", "folder", "a.ufo", "--compression", "lzma"}, "lzma"},
        // The filter is read with the window's messages; one that cannot
        // be read for another reason than a name is refused before any archive.
        UsageErrorCase{{"list", "a.ufo", "--filter"}, "--filter"},
        UsageErrorCase{{"list", "a.ufo", "--filter", "Cost<5"}, "list: --filter: unknown column 'Cost' in 'Cost<5'"},
        UsageErrorCase{{"list", "a.ufo", "--table", "weapons", "--filter", "ID=3 UnitNumber=3"},
                       "list: --filter: unknown column 'UnitNumber'"},
        UsageErrorCase{{"list", "a.ufo", "--filter", "UnitNumber==3"}, "list: --filter: malformed term"},
        UsageErrorCase{{"list", "a.ufo", "--filter", "Name=\"open"}, "list: --filter: malformed term"},
        UsageErrorCase{{"list", "a.ufo", "--numeric=maybe"}, "maybe"}, UsageErrorCase{{"check"}, "check: "},
        UsageErrorCase{{"check", "a.ufo", "--format", "xml"}, "xml"},
        UsageErrorCase{{"check", "a.ufo", "--table", "units"}, "check: unknown option '--table'"}));

using Operands = CliTest;

// Code 1 rather than 2 shows that the name was accepted as an operand and the command failed only
// on opening the archive.
TEST_F(Operands, AfterADoubleDashNothingIsAnOption) {
  const CliRun run = RunCli({"ls", "--", "--missing.ufo"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: Could not open --missing.ufo: the file does not exist\n");
}

// The output must start with the UTF-8 byte order mark and a comma-separated heading, so csv won
// over the earlier json. The escape \xBF ends before the "U" because that is no hexadecimal digit.
TEST_F(Operands, AnOptionGivenTwiceKeepsItsLastValue) {
  const CliRun run = RunCli({"list", PackedMod(), "--format", "json", "--format", "csv"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("\xEF\xBB\xBFUnitNumber,", 0), 0u) << run.Out;
}

// On Linux each write to /dev/full fails with ENOSPC, whose system text ends the expected message.
// The archive itself is readable, so only the printing can fail.
TEST_F(Operands, AFailingStandardOutputEndsTheCommandWithCodeOne) {
  const CliRun run = RunCli({"ls", PackedMod()}, "/dev/full");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: standard output: No space left on device\n");
}

}  // namespace
}  // namespace marrowick::clitest
