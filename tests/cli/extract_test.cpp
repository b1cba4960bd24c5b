// extract: a packed mod into a folder, and what it refuses: paths that climb out of
// the folder, damaged entries, and destinations it cannot write.
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

using Extract = CliTest;

std::vector<fs::path> FilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder));
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(Extract, WritesEveryEntryIntoAFolderThatItCreates) {
  const std::string archive = PackedMod();
  const fs::path out = Scratch("out/nested");
  const CliRun run = RunCli({"extract", archive, out.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(FilesBelow(out), FilesBelow(FixtureMod()));
  for (const fs::path& file : FilesBelow(FixtureMod())) {
    EXPECT_EQ(ReadFileBytes(out / file), ReadFileBytes(FixtureMod() / file)) << file;
  }
}

TEST_F(Extract, SkipsAndReportsEveryEntryWhosePathLeadsOutOfTheFolder) {
  const fs::path archive = Scratch("hostile.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"good.txt"}, false, "kept\r\n"},
                              {{"..", "evil.txt"}, false, "parent\r\n"},
                              {{"", "rooted.txt"}, false, "root\r\n"},
                              {{"C:drive.txt"}, false, "drive\r\n"},
                              {{"../slash.txt"}, false, "slash\r\n"},
                              {{"sub", "fine.txt"}, false, "also kept\r\n"},
                          }));
  const fs::path out = Scratch("a/b/out");
  const CliRun run = RunCli({"extract", archive.string(), out.string()});

  EXPECT_EQ(run.ExitCode, 1);
  for (const std::string skipped : {"..\\evil.txt", "\\rooted.txt", "C:drive.txt", "../slash.txt"}) {
    EXPECT_NE(run.Err.find("marrowick-cli: " + archive.string() + ": " + skipped +
                           ": skipped, its path would lead out of " + out.string() + "\n"),
              std::string::npos)
        << skipped << " in:\n" << run.Err;
  }
  EXPECT_EQ(ReadFileBytes(out / "good.txt"), "kept\r\n");
  EXPECT_EQ(ReadFileBytes(out / "sub" / "fine.txt"), "also kept\r\n");
  EXPECT_FALSE(fs::exists(Scratch("a/b/evil.txt")));
  EXPECT_FALSE(fs::exists(Scratch("a/b/slash.txt")));
  EXPECT_FALSE(fs::exists("/rooted.txt"));
  EXPECT_EQ(FilesBelow(Scratch("a")), (std::vector<fs::path>{"b/out/good.txt", "b/out/sub/fine.txt"}));
}

TEST_F(Extract, WritesNothingFromAnArchiveWithADamagedEntry) {
  const fs::path archive = Scratch("damaged.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "GOOD.FBI"}, false, "UnitNumber=1;\r\n"},
                              {{"units", "BAD.FBI"}, false, "UnitNumber=2;\r\n", true},
                          }));
  const CliRun run = RunCli({"extract", archive.string(), Scratch("out").string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: " + archive.string() + ": units\\BAD.FBI: chunk 0: chunk checksum does not match\n");
  EXPECT_FALSE(fs::exists(Scratch("out")));
}

TEST_F(Extract, ReportsAnEntryThatCouldNotBeWritten) {
  const std::string archive = PackedMod();
  const fs::path out = Scratch("out");
  WriteFileBytes(out / "weapons", "a file where the weapons folder should go");
  const CliRun run = RunCli({"extract", archive, out.string()});
  EXPECT_EQ(run.ExitCode, 1);
  const std::string weapons = (out / "weapons").string();
  const std::string guns = (out / "weapons" / "GUNS.TDF").string();
  EXPECT_EQ(run.Err, "marrowick-cli: " + weapons + ": could not be written (cannot create " + weapons +
                         ": File exists)\n" + "marrowick-cli: " + guns + ": could not be written (cannot create " +
                         guns + ": Not a directory)\n");
  EXPECT_EQ(ReadFileBytes(out / "units" / "ALPHA.FBI"), ReadFileBytes(FixtureMod() / "units" / "ALPHA.FBI"));
}

TEST_F(Extract, RefusesAFolderThatIsAFile) {
  const std::string archive = PackedMod();
  WriteFileBytes(Scratch("taken"), "not a folder");
  const CliRun run = RunCli({"extract", archive, Scratch("taken").string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err.rfind("marrowick-cli: " + Scratch("taken").string() + ": ", 0), 0u) << run.Err;
}

}  // namespace
}  // namespace marrowick::clitest
