// Help, version, usage errors (exit code 2) and a failing standard output.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

TEST(Help, ListsEveryCommandAndEndsWithCodeZero) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"list", "--help"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "");
    for (const std::string command : {"ls ARCHIVE", "cat ARCHIVE PATH", "list ARCHIVE...", "extract ARCHIVE FOLDER",
                                      "pack FOLDER ARCHIVE", "put ARCHIVE PATH FILE", "--version"}) {
      EXPECT_NE(run.Out.find(command), std::string::npos) << command;
    }
  }
}

TEST(Version, PrintsTheProjectVersion) {
  const CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "marrowick-cli " MARROWICK_VERSION "\n");
}

class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageErrors, EndWithCodeTwoAndAPointerToTheHelp) {
  const CliRun run = RunCli(GetParam());
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("marrowick-cli: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find("\nTry 'marrowick-cli --help'.\n"), std::string::npos) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
                      std::vector<std::string>{"ls"}, std::vector<std::string>{"ls", "a.ufo", "b.ufo"},
                      std::vector<std::string>{"cat", "a.ufo"}, std::vector<std::string>{"list"},
                      std::vector<std::string>{"extract", "a.ufo"}, std::vector<std::string>{"pack", "folder"},
                      std::vector<std::string>{"put", "a.ufo", "units/A.FBI"},
                      std::vector<std::string>{"ls", "a.ufo", "--table", "units"},
                      std::vector<std::string>{"ls", "-x", "a.ufo"},
                      std::vector<std::string>{"list", "a.ufo", "--table"},
                      std::vector<std::string>{"list", "a.ufo", "--table", "maps"},
                      std::vector<std::string>{"list", "a.ufo", "--format=xml"},
                      // The column is checked before any archive is read.
                      std::vector<std::string>{"list", "a.ufo", "--sort", "NoSuchKey"},
                      std::vector<std::string>{"list", "a.ufo", "--table", "download", "--sort", "ID"},
                      std::vector<std::string>{"pack", "folder", "a.ufo", "--compression", "lzma"}));

using Operands = CliTest;

TEST_F(Operands, AfterADoubleDashNothingIsAnOption) {
  const CliRun run = RunCli({"ls", "--", "--missing.ufo"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: cannot open --missing.ufo: No such file or directory\n");
}

TEST_F(Operands, AFailingStandardOutputEndsTheCommandWithCodeOne) {
  const CliRun run = RunCli({"ls", PackedMod()}, "/dev/full");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: standard output: No space left on device\n");
}

}  // namespace
}  // namespace marrowick::clitest
