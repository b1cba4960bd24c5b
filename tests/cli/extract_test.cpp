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

// Lists regular files relative to the folder. They are sorted because directory iteration has no
// fixed order, and two lists are compared with ==. Folders are left out, so an empty one would go
// unnoticed.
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
  // Neither out nor nested exists yet, so the command has to create both levels.
  const fs::path out = Scratch("out/nested");
  const CliRun run = RunCli({"extract", archive, out.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // Comparing the whole lists catches extra files as well as missing ones; the loop below then
  // compares the contents.
  EXPECT_EQ(FilesBelow(out), FilesBelow(FixtureMod()));
  for (const fs::path& file : FilesBelow(FixtureMod())) {
    EXPECT_EQ(ReadFileBytes(out / file), ReadFileBytes(FixtureMod() / file)) << file;
  }
}

TEST_F(Extract, SkipsAndReportsEveryEntryWhosePathLeadsOutOfTheFolder) {
  const fs::path archive = Scratch("hostile.ufo");
  // Four ways out of the folder: a parent folder as a path part, an empty first part that makes
  // the path rooted, a drive prefix, and a slash hidden inside a single name. The two good entries
  // stand first and last, so skipping has to go on to the end.
  WriteFileBytes(archive, HandMadeArchive({
                              {{"good.txt"}, false, "kept\r\n"},
                              {{"..", "evil.txt"}, false, "parent\r\n"},
                              {{"", "rooted.txt"}, false, "root\r\n"},
                              {{"C:drive.txt"}, false, "drive\r\n"},
                              {{"../slash.txt"}, false, "slash\r\n"},
                              {{"sub", "fine.txt"}, false, "also kept\r\n"},
                          }));
  // Two levels below the scratch folder, so that a path climbing one level would land in a/b,
  // where the checks below can see it.
  const fs::path out = Scratch("a/b/out");
  const CliRun run = RunCli({"extract", archive.string(), out.string()});

  EXPECT_EQ(run.ExitCode, 1);
  for (const std::string skipped : {"..\\evil.txt", "\\rooted.txt", "C:drive.txt", "../slash.txt"}) {
    // Each line is searched for separately, so the order of the reports does not matter. The
    // entry's path is shown as the archive has it, with the separators unchanged.
    EXPECT_NE(run.Err.find("marrowick-cli: " + archive.string() + ": " + skipped +
                           ": skipped, its path would lead out of " + out.string() + "\n"),
              std::string::npos)
        << skipped << " in:\n"
        << run.Err;
  }
  EXPECT_EQ(ReadFileBytes(out / "good.txt"), "kept\r\n");
  EXPECT_EQ(ReadFileBytes(out / "sub" / "fine.txt"), "also kept\r\n");
  EXPECT_FALSE(fs::exists(Scratch("a/b/evil.txt")));
  EXPECT_FALSE(fs::exists(Scratch("a/b/slash.txt")));
  EXPECT_FALSE(fs::exists("/rooted.txt"));
  // The whole tree below a is listed, so a stray file under some unexpected name fails too.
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
  EXPECT_EQ(run.Err,
            "marrowick-cli: " + archive.string() + ": units\\BAD.FBI: chunk 0: chunk checksum does not match\n");
  // The folder itself must not exist, so damage has to be found before anything is created. That
  // differs from a path that leads outside, which costs just its own entry.
  EXPECT_FALSE(fs::exists(Scratch("out")));
}

TEST_F(Extract, ReportsAnEntryThatCouldNotBeWritten) {
  const std::string archive = PackedMod();
  const fs::path out = Scratch("out");
  // A plain file now has the name that the weapons folder needs.
  WriteFileBytes(out / "weapons", "a file where the weapons folder should go");
  const CliRun run = RunCli({"extract", archive, out.string()});
  EXPECT_EQ(run.ExitCode, 1);
  const std::string weapons = (out / "weapons").string();
  const std::string guns = (out / "weapons" / "GUNS.TDF").string();
  // One obstacle gives two lines. Creating the folder fails because a file has its name, then the
  // file below it fails because its parent is not a folder.
  EXPECT_EQ(run.Err, "marrowick-cli: " + weapons + ": could not be written (cannot create " + weapons +
                         ": File exists)\n" + "marrowick-cli: " + guns + ": could not be written (cannot create " +
                         guns + ": Not a directory)\n");
  // The failure stays with its own branch: the units are still written in full, even though the
  // command ends with 1.
  EXPECT_EQ(ReadFileBytes(out / "units" / "ALPHA.FBI"), ReadFileBytes(FixtureMod() / "units" / "ALPHA.FBI"));
}

TEST_F(Extract, RefusesAFolderThatIsAFile) {
  const std::string archive = PackedMod();
  WriteFileBytes(Scratch("taken"), "not a folder");
  const CliRun run = RunCli({"extract", archive, Scratch("taken").string()});
  EXPECT_EQ(run.ExitCode, 1);
  // Checks that the error starts with the path in the way, and leaves the wording of the cause
  // open.
  EXPECT_EQ(run.Err.rfind("marrowick-cli: " + Scratch("taken").string() + ": ", 0), 0u) << run.Err;
}

// A folder link already inside the extract folder is never written through: the
// entries below it are refused, and nothing lands where the link points.
TEST_F(Extract, NeverWritesThroughAFolderLinkInsideTheFolder) {
  const fs::path archive = Scratch("mod.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "VELSCOUT.FBI"}, false, "UnitNumber=1;\r\n"},
                              {{"weapons", "VEL_PULSE.TDF"}, false, "[VEL_PULSE]\r\n"},
                          }));
  const fs::path out = Scratch("out");
  const fs::path elsewhere = Scratch("elsewhere");
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  // The link points to a real, empty folder, so a write that followed it would succeed and leave a
  // file in elsewhere for the check below to find.
  fs::create_directory_symlink(elsewhere, out / "units");

  const CliRun run = RunCli({"extract", archive.string(), out.string()});
  EXPECT_EQ(run.ExitCode, 1);
  const std::string units = (out / "units").string();
  const std::string scout = units + "/VELSCOUT.FBI";
  // Both the units folder and the file below it are refused, and each line names units as the
  // link, even where the path that failed is longer.
  EXPECT_EQ(run.Err, "marrowick-cli: " + units + ": could not be written (cannot create " + units +
                         ": units is a symbolic link, which extraction does not follow)\n" + "marrowick-cli: " + scout +
                         ": could not be written (cannot create " + scout +
                         ": units is a symbolic link, which extraction does not follow)\n");
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // A link blocks just the entries below it; the weapons folder beside it is extracted as usual.
  EXPECT_EQ(ReadFileBytes(out / "weapons" / "VEL_PULSE.TDF"), "[VEL_PULSE]\r\n");
}

// Names that differ only in letter case are both reported; each keeps its own bytes, and
// where the folder takes them for one name the later one does not overwrite the first.
TEST_F(Extract, ReportsNamesThatDifferOnlyInLetterCase) {
  const fs::path archive = Scratch("mod.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "VELSCOUT.FBI"}, false, "UnitNumber=1;\r\n"},
                              {{"units", "velscout.fbi"}, false, "UnitNumber=2;\r\n"},
                          }));
  const fs::path out = Scratch("out");
  const CliRun run = RunCli({"extract", archive.string(), out.string()});
  // The clash of names is a warning: it goes to standard error while the status stays 0, because
  // both entries could be written.
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "marrowick-cli: " + archive.string() +
                         ": units\\VELSCOUT.FBI and units\\velscout.fbi: the names differ only in letter case\n");
  // These two checks need a file system that tells letter case apart. On one that does not, both
  // paths would open the same file, which cannot hold both numbers.
  EXPECT_EQ(ReadFileBytes(out / "units" / "VELSCOUT.FBI"), "UnitNumber=1;\r\n");
  EXPECT_EQ(ReadFileBytes(out / "units" / "velscout.fbi"), "UnitNumber=2;\r\n");
}

// Two entries that land on one file (here a name that holds "/"; on a folder that
// ignores letter case, names that differ only in case): the first is kept and the later
// one is reported, not written over it.
TEST_F(Extract, NeverWritesOneEntryOverAnotherOfTheSameArchive) {
  const fs::path archive = Scratch("mod.ufo");
  // The first entry is a file inside a folder, the second a single name with a slash in it. The
  // archive sees two different names, but both become units/VELSCOUT.FBI on disk.
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "VELSCOUT.FBI"}, false, "UnitNumber=1;\r\n"},
                              {{"units/VELSCOUT.FBI"}, false, "UnitNumber=2;\r\n"},
                          }));
  const fs::path out = Scratch("out");
  const CliRun run = RunCli({"extract", archive.string(), out.string()});
  // Here an entry was not written, so the command ends with 1, unlike the warning about letter
  // case.
  EXPECT_EQ(run.ExitCode, 1);
  const std::string scout = (out / "units" / "VELSCOUT.FBI").string();
  EXPECT_EQ(run.Err, "marrowick-cli: " + scout + ": could not be written (cannot write " + scout +
                         ": another entry of the archive was written there already)\n");
  EXPECT_EQ(ReadFileBytes(out / "units" / "VELSCOUT.FBI"), "UnitNumber=1;\r\n");
}

}  // namespace
}  // namespace marrowick::clitest
