// duplicate: a unit's file or a weapon's section copied under a new name with the lowest
// number that none of the archives given uses, in one rewrite that keeps every other
// entry as it is stored; a name that any of them has is refused.
#include <map>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "tests/support/independent_reader.h"
#include "tests/support/line_end_variants.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadEntry;

// Reads the archive with the independent reader instead of the tool under test, and keys the
// entries by their stored path, letter case included. The order of the entries is lost, and of two
// with one path the later would win.
std::map<std::string, ReadEntry> Entries(const std::string& archive) {
  std::map<std::string, ReadEntry> entries;
  // The key is copied before the entry is emptied: std::move is just a cast, and the assignment
  // that moves runs after the map lookup.
  for (ReadEntry& entry : fixtures::ReadIndependently(ReadFileBytes(archive))) entries[entry.Path] = std::move(entry);
  return entries;
}

// Every entry of before is in after with the same stored bytes, but those named.
void ExpectKept(const std::map<std::string, ReadEntry>& before, const std::map<std::string, ReadEntry>& after,
                const std::vector<std::string>& changed) {
  // The check goes one way: an entry that is in after alone is not reported. That lets a new unit
  // pass with nothing named as changed; the callers check the new entry themselves.
  for (const auto& [path, entry] : before) {
    if (std::find(changed.begin(), changed.end(), path) != changed.end()) continue;
    // Guards the at() below, which would throw. A failed ASSERT leaves this function alone, and
    // the calling test goes on.
    ASSERT_TRUE(after.contains(path)) << path;
    EXPECT_EQ(after.at(path).Stored, entry.Stored) << path << " keeps its stored bytes";
  }
}

class Duplicate : public CliTest {
 protected:
  // The fixture mod with its line ends, and a patch whose units take the numbers 1
  // and 2 and whose weapon takes the ID 1.
  void Pack(const std::string& lineEnd) {
    mod_ = PackFolder(CopyWithLineEnd(FixtureMod(), "mod-files", lineEnd), "mod.ufo");
    WriteFileBytes(Scratch("patch-files/units/VELA.FBI"), "[UNITINFO]\n{\n\tUnitName=VELA;\n\tUnitNumber=1;\n}\n");
    // Written on one line with spaces around the 2, so the number counts as taken only if the
    // definition is parsed, not if the text is searched for UnitNumber=2.
    WriteFileBytes(Scratch("patch-files/units/VELB.FBI"), "[UNITINFO]{UnitName=VELB; UnitNumber = 2 ;}");
    WriteFileBytes(Scratch("patch-files/weapons/GUNS.TDF"), "[VEL_PULSE]\n{\n\tID=1;\n}\n");
    patch_ = PackFolder(Scratch("patch-files"), "patch.hpi");
  }

  std::string mod_;
  std::string patch_;
};

TEST_F(Duplicate, AUnitGetsTheLowestNumberThatNoArchiveUses) {
  for (const auto& variant : fixtures::LineEndVariants) {
    SCOPED_TRACE(variant.Name);
    // Packed anew in each round: the commands below add VELNEW and VELSHADE, and names that are
    // already there would be refused.
    Pack(variant.Bytes);
    const std::string end = variant.Bytes;
    // Taken before the command, which rewrites the archive at the same path.
    const std::map<std::string, ReadEntry> mod = Entries(mod_);
    const std::map<std::string, ReadEntry> patch = Entries(patch_);

    // The patch uses 1 and 2 and the mod does not use 3, so 3 is the lowest number free in both.
    // The copy goes into the first archive, and alpha finds ALPHA whatever its letter case.
    const CliRun run = RunCli({"duplicate", mod_, patch_, "--table", "units", "alpha", "VELNEW"});

    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "VELNEW: UnitNumber 3, units\\VELNEW.FBI in " + mod_ + "\n");
    const std::map<std::string, ReadEntry> after = Entries(mod_);
    ExpectKept(mod, after, {});
    ASSERT_TRUE(after.contains("units\\VELNEW.FBI"));
    // The expected file is ALPHA's own text with two values replaced, so everything else in it,
    // line ends included, has to be copied byte for byte. The lengths are those of the searched
    // texts: UnitName=ALPHA is 14 characters and UnitNumber=9 is 12.
    std::string expected = mod.at("units\\ALPHA.FBI").Content;
    expected.replace(expected.find("UnitName=ALPHA"), 14, "UnitName=VELNEW");
    expected.replace(expected.find("UnitNumber=9"), 12, "UnitNumber=3");
    EXPECT_EQ(after.at("units\\VELNEW.FBI").Content, expected);
    EXPECT_EQ(Entries(patch_).size(), patch.size());

    // Into the patch: the next free number, the patch rewritten and the mod not.
    const std::string modBytes = ReadFileBytes(mod_);
    // The patch holds 1 and 2, and VELNEW took 3 in the mod just now, so the next is 4. The
    // patch's numbers count although it is named by --into alone. GHOST is found by its UnitName,
    // since its file is called NONUMBER.FBI.
    const CliRun into = RunCli({"duplicate", mod_, "--table", "units", "GHOST", "VELSHADE", "--into", patch_});
    ASSERT_EQ(into.ExitCode, 0) << into.Err;
    EXPECT_EQ(into.Out, "VELSHADE: UnitNumber 4, units\\VELSHADE.FBI in " + patch_ + "\n");
    EXPECT_EQ(ReadFileBytes(mod_), modBytes);
    ExpectKept(patch, Entries(patch_), {});
    std::string ghost = mod.at("units\\NONUMBER.FBI").Content;
    ghost.replace(ghost.find("UnitName=GHOST"), 14, "UnitName=VELSHADE");
    // GHOST has no UnitNumber to replace, so a line for it is inserted before the last closing
    // brace, with the file's own line end.
    ghost.insert(ghost.rfind("}"), "\tUnitNumber=4;" + end);
    EXPECT_EQ(RunCli({"cat", patch_, "units/VELSHADE.FBI"}).Out, ghost);
  }
}

TEST_F(Duplicate, AWeaponGetsTheLowestFreeIdInItsOwnFile) {
  Pack("\r\n");
  const std::map<std::string, ReadEntry> mod = Entries(mod_);

  // The patch's VEL_PULSE has ID 1, so the copy gets 2, although the patch itself is not written.
  const CliRun run = RunCli({"duplicate", mod_, patch_, "--table", "weapons", "GUN_B", "GUN_C"});

  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "GUN_C: ID 2, weapons\\GUNS.TDF in " + mod_ + "\n");
  const std::map<std::string, ReadEntry> after = Entries(mod_);
  // GUNS.TDF is exempt because the new section goes into the file that holds GUN_B, which changes
  // its stored bytes.
  ExpectKept(mod, after, {"weapons\\GUNS.TDF"});
  const std::string& old = mod.at("weapons\\GUNS.TDF").Content;
  // The old text has to remain as an unbroken prefix, with the copied section after it. The brace
  // indentation is GUN_B's own and is kept as it was.
  EXPECT_EQ(after.at("weapons\\GUNS.TDF").Content,
            old + "[GUN_C]\r\n\t{\r\n\tID=2;\r\n\tname=Bolter;\r\n\tdefault=30;\r\n\t}\r\n");
  const std::string listed = RunCli({"list", mod_, "--table", "weapons"}).Out;
  // The leading line end ties the match to the start of a row, so the 2 is the whole first column
  // and not the tail of another number.
  EXPECT_NE(listed.find("\n2\tGUN_C\tBolter\t"), std::string::npos) << listed;
}

// What cannot be copied ends with 1 (2 for a usage error) and writes nothing.
TEST_F(Duplicate, RefusesANameThatAnyArchiveHas) {
  Pack("\r\n");
  const std::string mod = ReadFileBytes(mod_);
  const std::string patch = ReadFileBytes(patch_);
  // The names velb and vel_pulse differ from the defined ones in letter case, which must not get
  // them past the check; the message quotes the name as it was typed. An archive that cannot be
  // opened stops the command too, since its names and numbers cannot be ruled out.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"duplicate", mod_, patch_, "--table", "units", "ALPHA", "velb"},
       "marrowick-cli: duplicate: a unit named 'velb' is defined already in " + patch_ +
           " (units\\VELB.FBI); nothing was written\n"},
      {{"duplicate", mod_, patch_, "--table", "weapons", "GUN_A", "vel_pulse"},
       "marrowick-cli: duplicate: a weapon named 'vel_pulse' is defined already in " + patch_ +
           " (weapons\\GUNS.TDF); nothing was written\n"},
      {{"duplicate", mod_, "--table", "units", "VELNONE", "VELNEW"},
       "marrowick-cli: duplicate: no definition in the units table is named 'VELNONE'; nothing was written\n"},
      {{"duplicate", mod_, "--table", "units", "ALPHA", "VEL/NEW"},
       "marrowick-cli: duplicate: 'VEL/NEW' cannot name a new unit: the name holds \"/\", which a file name inside "
       "an archive cannot hold; nothing was written\n"},
      {{"duplicate", mod_, Scratch("none.ufo").string(), "--table", "units", "ALPHA", "VELNEW"},
       "marrowick-cli: Could not open " + Scratch("none.ufo").string() +
           ": the file does not exist\nmarrowick-cli: duplicate: not every archive could be read, so the new name "
           "and number cannot be checked against them all; nothing was written\n"},
  };
  for (const auto& [args, err] : cases) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 1) << args[6];
    EXPECT_EQ(run.Err, err);
  }
  // Corpses is a table that diff accepts but duplicate does not, so this is a usage error with its
  // own status and a pointer to the help.
  const CliRun usage = RunCli({"duplicate", mod_, "--table", "corpses", "WRECK", "WRECK2"});
  EXPECT_EQ(usage.ExitCode, 2);
  EXPECT_EQ(usage.Err, "marrowick-cli: duplicate: --table takes units or weapons\nTry 'marrowick-cli --help'.\n");
  // Compared once after all the runs, so a write by any of the refused commands shows up here.
  EXPECT_EQ(ReadFileBytes(mod_), mod);
  EXPECT_EQ(ReadFileBytes(patch_), patch);
}

}  // namespace
}  // namespace marrowick::clitest
