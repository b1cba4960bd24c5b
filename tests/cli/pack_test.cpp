// pack: the order of entries, and failures that must leave an existing archive as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

using Pack = CliTest;

TEST_F(Pack, AddsEntriesInCaseInsensitiveNameOrderWithFoldersBeforeTheirContents) {
  // a-z compare as A-Z, so "_" (after "Z") sorts after every letter.
  for (const std::string name : {"_x.txt", "b.txt", "C/d.txt", "A.txt", "C/B.txt"}) {
    WriteFileBytes(Scratch("folder/" + name), name + "\r\n");
  }
  const std::string archive = PackFolder(Scratch("folder"), "out.ufo");
  EXPECT_EQ(RunCli({"ls", archive}).Out,
            "f\t7\tA.txt\n"
            "f\t7\tb.txt\n"
            "d\t0\tC\n"
            "f\t9\tC\\B.txt\n"
            "f\t9\tC\\d.txt\n"
            "f\t8\t_x.txt\n");
}

TEST_F(Pack, LeavesOutTheArchiveItIsWritingWhenThatLiesInTheFolder) {
  WriteFileBytes(Scratch("folder/a.txt"), "a\r\n");
  const std::string archive = (Scratch("folder") / "self.ufo").string();
  for (int time = 0; time < 2; ++time) {
    const CliRun run = RunCli({"pack", Scratch("folder").string(), archive});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
  }
  EXPECT_EQ(RunCli({"ls", archive}).Out, "f\t3\ta.txt\n");
}

// Nor when the folder reaches it under another name: a link to it, or a second name of
// its file.
TEST_F(Pack, LeavesOutTheArchiveItIsWritingUnderAnyNameInTheFolder) {
  WriteFileBytes(Scratch("folder/a.txt"), "a\r\n");
  const fs::path archive = Scratch("out.ufo");
  ASSERT_EQ(RunCli({"pack", Scratch("folder").string(), archive.string()}).ExitCode, 0);
  fs::create_symlink(archive, Scratch("folder/link.ufo"));
  fs::create_hard_link(archive, Scratch("folder/second.ufo"));
  const CliRun run = RunCli({"pack", Scratch("folder").string(), archive.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RunCli({"ls", archive.string()}).Out, "f\t3\ta.txt\n");
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What a save or pack killed part way left beside an archive is never packed; the
// next pack beside it removes it once its process has ended. Nor is a writer's lock file.
TEST_F(Pack, LeavesOutTemporaryAndLockFilesAndRemovesTheTemporaryFilesOfEndedRuns) {
  WriteFileBytes(Scratch("folder/a.txt"), "a\r\n");
  const std::string orphan = ".marrowick-" + std::to_string(EndedProcess()) + "-0-4711.tmp";
  const std::string live = ".marrowick-" + std::to_string(::getpid()) + "-2-99.tmp";
  WriteFileBytes(Scratch("folder") / orphan, "half an archive");
  WriteFileBytes(Scratch("folder") / live, "an archive being written");
  // The lock file of a writer at work on another archive of the folder.
  WriteFileBytes(Scratch("folder") / ".other.ufo.marrowick-lock", "1234\nmarrowick-cli\nput\n");
  const std::string archive = (Scratch("folder") / "mod.ufo").string();

  const CliRun run = RunCli({"pack", Scratch("folder").string(), archive});

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RunCli({"ls", archive}).Out, "f\t3\ta.txt\n");
  EXPECT_FALSE(fs::exists(Scratch("folder") / orphan));
  EXPECT_TRUE(fs::exists(Scratch("folder") / live));
  EXPECT_TRUE(fs::exists(Scratch("folder") / ".other.ufo.marrowick-lock"));
}

struct FailureCase {
  std::string Name;
  std::function<void(const fs::path& folder)> Prepare;  // spoils the folder to pack
  std::string Cause;                                    // expected in the error line
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.Name; }

class PackFailure : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PackFailure, EndsWithCodeOneAndLeavesTheOldArchiveAsItWas) {
  const std::string archive = PackedMod();
  const std::string before = ReadFileBytes(archive);
  const fs::path folder = Scratch("folder");
  GetParam().Prepare(folder);

  const CliRun run = RunCli({"pack", folder.string(), archive});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err.rfind("marrowick-cli: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Cause), std::string::npos) << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  EXPECT_EQ(ReadFileBytes(archive), before);
  for (const auto& entry : fs::directory_iterator(Scratch(""))) {
    EXPECT_TRUE(entry.path() == archive || entry.path() == folder) << entry.path() << " was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackFailure,
    ::testing::Values(
        FailureCase{"MissingFolder", [](const fs::path&) {}, "No such file or directory"},
        FailureCase{"NamesDifferingOnlyInCase",
                    [](const fs::path& folder) {
                      WriteFileBytes(folder / "units" / "unit.fbi", "a");
                      WriteFileBytes(folder / "units" / "UNIT.FBI", "b");
                    },
                    "already in the archive"},
        FailureCase{"BackslashInAName", [](const fs::path& folder) { WriteFileBytes(folder / "a\\b.txt", "a"); },
                    "cannot hold \"\\\""},
        FailureCase{"FolderIsAFile", [](const fs::path& folder) { WriteFileBytes(folder, "x"); }, "not a folder"}),
    [](const auto& test) { return test.param.Name; });

TEST_F(Pack, ReportsAnArchiveThatCannotBeWritten) {
  WriteFileBytes(Scratch("folder/a.txt"), "a\r\n");
  const fs::path archive = Scratch("missing/out.ufo");
  const CliRun run = RunCli({"pack", Scratch("folder").string(), archive.string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err.rfind("marrowick-cli: " + archive.string() + ": ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find("No such file or directory"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(archive));
}

}  // namespace
}  // namespace marrowick::clitest
