// refs: what a definition names and what names it, on the two archives of the armoury
// fixture, in the three formats; the copies that the game does not use are left out.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// The folder that holds the unpacked content of both archives, in its subfolders base and patch.
fs::path Armoury() { return fs::path(CLI_FIXTURES) / "armoury"; }

// Packs both archives anew for each test and gives the tests a short way to run refs over the
// pair.
class Refs : public CliTest {
 protected:
  // This override takes the place of CliTest's own SetUp, so it has to call that one itself, and
  // does so before PackFolder is used.
  void SetUp() override {
    CliTest::SetUp();
    base_ = PackFolder(Armoury() / "base", "base.hpi");
    patch_ = PackFolder(Armoury() / "patch", "patch.ufo");
  }

  // Puts both archives in front of the options, base first, so a test gives just the table, the
  // names and the format.
  CliRun Run(const std::vector<std::string>& options) const {
    std::vector<std::string> args{"refs", base_, patch_};
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(args);
  }

  // The paths as PackFolder returns them. The Archive column shows the same text, so the expected
  // outputs are joined from them.
  std::string base_;
  std::string patch_;
};

// The first line of the default format, with tabs between the columns. A run that fails prints not
// even this line.
const std::string Header = "Definition\tRelation\tKey\tTable\tName\tFile\tArchive\n";

TEST_F(Refs, FollowsAUnitsReferencesAndItsBuildMenus) {
  // The first name is typed in lower case and still finds VELSCOUT; the output shows the
  // definition's spelling, not the typed one.
  const CliRun run = Run({"--table", "units", "velscout", "VELWARDN"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // The whole text is compared, so a missing, extra or moved row fails. Rows for what a unit names
  // come before rows for what uses it. The undefined corpse leaves File and Archive empty and does
  // not change the exit code.
  EXPECT_EQ(run.Out, Header + "VELSCOUT\tnames\tExplodeAs\tweapons\tVEL_BLAST\tweapons\\VELBEAMS.TDF\t" + base_ +
                         "\n"
                         "VELSCOUT\tnames\tCorpse\tcorpses\tVELSCOUT_DEAD\tfeatures\\corpses\\VELDEAD.TDF\t" +
                         base_ +
                         "\n"
                         // The patch's copy, which the game uses.
                         "VELSCOUT\tnames\tWeapon1\tweapons\tVEL_PULSE\tweapons\\PATCHWPN.TDF\t" +
                         patch_ +
                         "\n"
                         "VELSCOUT\tused by\tUnitName\tdownload\tMENUENTRY1\tdownload\\VELMENU.TDF\t" +
                         base_ +
                         "\n"
                         // A corpse that no archive defines.
                         "VELWARDN\tnames\tCorpse\tcorpses\tVELWARDN_DEAD\t\t\n"
                         "VELWARDN\tnames\tWeapon1\tweapons\tVEL_PULSE\tweapons\\PATCHWPN.TDF\t" +
                         patch_ +
                         "\n"
                         "VELWARDN\tnames\tWeapon2\tweapons\tvel_burst\tweapons\\VELBEAMS.TDF\t" +
                         base_ +
                         "\n"
                         "VELWARDN\tnames\tWeapon3\tweapons\tVEL_SPREAD\tweapons\\VELBEAMS.TDF\t" +
                         base_ +
                         "\n"
                         "VELWARDN\tused by\tUnitMenu\tdownload\tMENUENTRY1\tdownload\\VELMENU.TDF\t" +
                         base_ +
                         "\n"
                         "VELWARDN\tused by\tUnitMenu\tdownload\tMENUENTRY2\tdownload\\VELMENU.TDF\t" +
                         base_ + "\n");
}

TEST_F(Refs, TellsWhichUnitsUseAWeaponListedOrNot) {
  // VELGHOST has no UnitNumber; the base's VELSPIRE, whose file the patch's hides, names
  // VEL_MISSING, and the patch's VEL_BURST.
  const CliRun pulse = Run({"--table", "weapons", "VEL_PULSE"});
  ASSERT_EQ(pulse.ExitCode, 0) << pulse.Err;
  // File and Archive tell where the unit lies, not the weapon: the rows show the base although the
  // VEL_PULSE in use comes from the patch.
  EXPECT_EQ(pulse.Out, Header + "VEL_PULSE\tused by\tWeapon1\tunits\tVELGHOST\tunits\\VELGHOST.FBI\t" + base_ +
                           "\n"
                           "VEL_PULSE\tused by\tWeapon1\tunits\tVELSCOUT\tunits\\VELSCOUT.FBI\t" +
                           base_ +
                           "\n"
                           "VEL_PULSE\tused by\tWeapon1\tunits\tVELWARDN\tunits\\VELWARDN.FBI\t" +
                           base_ + "\n");
  const CliRun burst = Run({"--table", "weapons", "VEL_BURST"});
  ASSERT_EQ(burst.ExitCode, 0) << burst.Err;
  // VELSPIRE is there once, from the patch. A row for the base's copy would mean that a hidden
  // file was read as well.
  EXPECT_EQ(burst.Out, Header + "VEL_BURST\tused by\tWeapon1\tunits\tVELSPIRE\tunits\\VELSPIRE.FBI\t" + patch_ +
                           "\n"
                           "VEL_BURST\tused by\tWeapon2\tunits\tVELWARDN\tunits\\VELWARDN.FBI\t" +
                           base_ + "\n");
}

TEST_F(Refs, PrintsCsvAndJson) {
  // csv as list prints it: in UTF-8 with the byte order mark, and with --bytes as the
  // definitions' bytes.
  const std::string csvLines =
      "Definition,Relation,Key,Table,Name,File,Archive\r\n"
      "VELSCOUT_DEAD,names,featuredead,corpses,velscout_heap,features\\corpses\\VELDEAD.TDF," +
      base_ +
      "\r\n"
      "VELSCOUT_DEAD,used by,Corpse,units,VELSCOUT,units\\VELSCOUT.FBI," +
      base_ + "\r\n";
  // VELSCOUT_DEAD stands in the middle of a chain, from VELSCOUT to it and on to velscout_heap, so
  // one name gives a row of both relations.
  const CliRun csv = Run({"--table", "corpses", "VELSCOUT_DEAD", "--format", "csv"});
  ASSERT_EQ(csv.ExitCode, 0) << csv.Err;
  EXPECT_EQ(csv.Out, "\xEF\xBB\xBF" + csvLines);
  const CliRun csvBytes = Run({"--table", "corpses", "VELSCOUT_DEAD", "--format", "csv", "--bytes"});
  ASSERT_EQ(csvBytes.ExitCode, 0) << csvBytes.Err;
  // The definitions' text in these rows is ASCII, so with --bytes just the three bytes of the mark
  // are gone.
  EXPECT_EQ(csvBytes.Out, csvLines);
  const CliRun json = Run({"--table", "corpses", "VELSCOUT_HEAP", "--format", "json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  // JSON writes a backslash as two, which takes four in this literal. The archive's path is put in
  // as it is, so it must hold nothing that JSON escapes.
  EXPECT_EQ(json.Out,
            "[\n{\"Definition\":\"VELSCOUT_HEAP\",\"Relation\":\"used by\",\"Key\":\"featuredead\","
            "\"Table\":\"corpses\",\"Name\":\"VELSCOUT_DEAD\","
            "\"File\":\"features\\\\corpses\\\\VELDEAD.TDF\","
            "\"Archive\":\"" +
                base_ + "\"}\n]\n");
}

TEST_F(Refs, FailsForANameThatNothingDefines) {
  const CliRun run = Run({"--table", "weapons", "VEL_PULSE", "VEL_NONE"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("no definition in the weapons table is named 'VEL_NONE'"), std::string::npos) << run.Err;
  // VEL_PULSE alone would give three rows, but one unknown name among the names given keeps back
  // the output for the others too.
  EXPECT_EQ(run.Out, "");
  // A table without a name is a mistake in the command and ends with 2, unlike the unknown name
  // above, which ends with 1.
  EXPECT_EQ(RunCli({"refs", base_, "--table", "units"}).ExitCode, 2);
}

}  // namespace
}  // namespace marrowick::clitest
