// An archive with a second folder whose name differs from the first only in letter
// case ("UNITS" beside "units"), which the game reads as one: list lists the files of
// both, set changes them, each in its own file, and check reports two files whose
// paths the game cannot tell apart.
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

// Shaped as mods are: a comment, keys in any case, a Latin-1 byte, CR LF, LF alone and
// CR alone; a unit without UnitNumber; two corpses folders, each level in other case.
const std::string Scout =
    "// the scout\r\n[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tmaxdamage=310; // hp\r\n}\r\n";
const std::string Warden =
    "[UNITINFO]\n{\n\tUnitName=VELWARDN;\n\tUnitNumber=102;\n\tName=P\xE2le Rat;\n"
    "\tMaxDamage = 1450 ;\n}\n";
const std::string Rat = "[UNITINFO]\r{\r\tUnitName=VELRAT;\r\tUnitNumber=103;\r\tMaxDamage=90;\r}\r";
const std::string Ghost = "[UNITINFO]\r\n{\r\n\tUnitName=VELGHOST;\r\n\tMaxDamage=1;\r\n}\r\n";
const std::string ScoutDead = "[VELSCOUT_DEAD]\r\n{\r\n\tdescription=Scout wreck;\r\n}\r\n";
const std::string WardenDead = "[VELWARDN_DEAD]\r\n{\r\n\tdescription=Warden wreck;\r\n}\r\n";

class FolderCase : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    archive_ = Scratch("case.ufo").string();
    WriteFileBytes(archive_, HandMadeArchive({
                                 {{"units", "VELSCOUT.FBI"}, false, Scout},
                                 {{"UNITS", "VELWARDN.FBI"}, false, Warden},
                                 {{"UNITS", "velscout.fbi"}, false, Rat},
                                 {{"UNITS", "VELGHOST.FBI"}, false, Ghost},
                                 {{"features", "corpses", "VELSCOUT_DEAD.TDF"}, false, ScoutDead},
                                 {{"Features", "CORPSES", "VELWARDN_DEAD.TDF"}, false, WardenDead},
                             }));
  }

  std::string archive_;
};

TEST_F(FolderCase, ListListsTheFilesOfEveryFolderOfTheName) {
  const CliRun units = RunCli({"list", archive_, "--all", "--format", "csv", "--bytes"});
  EXPECT_EQ(units.ExitCode, 0) << units.Err;
  for (const std::string row : {",VELGHOST,", "101,VELSCOUT,", "102,VELWARDN,P\xE2le Rat,", "103,VELRAT,"})
    EXPECT_NE(units.Out.find(row), std::string::npos) << row << " in\n" << units.Out;
  // Each file under its own folder's spelling.
  for (const std::string path : {"units\\VELSCOUT.FBI", "UNITS\\VELWARDN.FBI", "UNITS\\velscout.fbi"})
    EXPECT_NE(units.Out.find("," + path + ","), std::string::npos) << path << " in\n" << units.Out;

  const CliRun corpses = RunCli({"list", archive_, "--table", "corpses"});
  EXPECT_EQ(corpses.ExitCode, 0) << corpses.Err;
  EXPECT_NE(corpses.Out.find("VELSCOUT_DEAD\t"), std::string::npos) << corpses.Out;
  EXPECT_NE(corpses.Out.find("VELWARDN_DEAD\t"), std::string::npos) << corpses.Out;
}

// Files of both folders in one save; then the file whose path the scout's has in other
// letter case, found by its own spelling.
TEST_F(FolderCase, SetChangesEachFileInItsFolder) {
  const CliRun run = RunCli({"set", archive_, "--filter", "UnitName!=VELRAT", "MaxDamage+=1"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const CliRun rat = RunCli({"set", archive_, "--filter", "UnitName=VELRAT", "MaxDamage+=1"});
  EXPECT_EQ(rat.ExitCode, 0) << rat.Err;
  EXPECT_EQ(
      RunCli({"cat", archive_, "units/VELSCOUT.FBI"}).Out,
      "// the scout\r\n[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tmaxdamage=311; // hp\r\n}\r\n");
  EXPECT_EQ(RunCli({"cat", archive_, "UNITS/VELWARDN.FBI"}).Out,
            "[UNITINFO]\n{\n\tUnitName=VELWARDN;\n\tUnitNumber=102;\n\tName=P\xE2le Rat;\n\tMaxDamage = 1451 ;\n}\n");
  EXPECT_EQ(RunCli({"cat", archive_, "UNITS/velscout.fbi"}).Out,
            "[UNITINFO]\r{\r\tUnitName=VELRAT;\r\tUnitNumber=103;\r\tMaxDamage=91;\r}\r");
  // The unit without UnitNumber is not listed, so not changed; both folders stay.
  EXPECT_EQ(RunCli({"cat", archive_, "UNITS/VELGHOST.FBI"}).Out, Ghost);
  const std::string listed = RunCli({"ls", archive_}).Out;
  for (const std::string folder : {"d\t0\tunits\n", "d\t0\tUNITS\n", "d\t0\tFeatures\\CORPSES\n"})
    EXPECT_NE(listed.find(folder), std::string::npos) << folder << " in\n" << listed;
}

TEST_F(FolderCase, CheckReportsTwoFilesOfOnePathToTheGame) {
  const CliRun run = RunCli({"check", archive_});
  EXPECT_EQ(run.ExitCode, 3) << run.Err;
  EXPECT_NE(
      run.Out.find("Duplicate path\tVELRAT\tUnPackedFile\tUNITS\\velscout.fbi\tUNITS\\velscout.fbi\t" + archive_ +
                   "\tFile UNITS\\velscout.fbi has the path of units\\VELSCOUT.FBI in other letter case, both of " +
                   archive_ +
                   "; the game, which reads paths without regard to letter case, reads only one of "
                   "them.\n"),
      std::string::npos)
      << run.Out;
  EXPECT_EQ(run.Out.find("Duplicate path\tVELWARDN"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace marrowick::clitest
