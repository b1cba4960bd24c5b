// add, rm, mv and mkdir: each one rewrite of the archive that keeps every other entry as
// it is stored (read back by the independent reader), refusals that leave the archive
// byte for byte as it was, and put's exit statuses for changed entries and busy archives.
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "archive/format/content_hash.h"
#include "cli_test_support.h"
#include "hand_made_archive.h"
#include "tests/support/independent_reader.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadEntry;

// The content that add stores throughout these tests. ExpectEntries compares new and replaced
// entries with it, and its hash serves for --if-unchanged once it has replaced a unit.
const std::string NewUnit = "[UNITINFO]\r\n{\r\n\tUnitName=VELNEW;\r\n\tUnitNumber=44;\r\n}\r\n";

// Returns the entries as a list in the reader's order, not as a map, because ExpectEntries also
// checks where each entry stands.
std::vector<ReadEntry> ReadBack(const std::string& archive) {
  return fixtures::ReadIndependently(ReadFileBytes(archive));
}

// The same hex form that --if-unchanged takes, so a test can state the hash of any content,
// including one the archive never held.
std::string Hash(const std::string& bytes) { return archive::ContentHashOf(std::as_bytes(std::span(bytes))).Hex(); }

// Each test starts from a newly packed archive and a snapshot of its entries, which is what later
// states are compared with.
class FileChanges : public CliTest {
 protected:
  void SetUp() override {
    // The base class sets up first, since PackedMod and Scratch used below belong to it.
    CliTest::SetUp();
    archive_ = PackedMod();
    WriteFileBytes(Scratch("new.fbi"), NewUnit);
    // Taken before any command runs and not updated afterwards, so after a move an entry is still
    // found here under its old path.
    for (const ReadEntry& entry : ReadBack(archive_)) before_[entry.Path] = entry;
  }

  // The paths of the archive in order (folders end in "\"), each file's content checked:
  // the new unit for a path in `fresh`, else the content and stored bytes of the file it
  // came from (`from`, or the same path).
  void ExpectEntries(const std::vector<std::string>& paths, const std::vector<std::string>& fresh,
                     const std::map<std::string, std::string>& from = {}) {
    // Reads the archive back once and walks it, checking each file on the way and the list of
    // paths at the end. Since the paths are compared as a whole, a missing, extra or misplaced
    // entry fails.
    const std::vector<ReadEntry> after = ReadBack(archive_);
    std::vector<std::string> listed;
    for (const ReadEntry& entry : after) {
      // The trailing backslash keeps a folder apart from a file of the same name in the compared
      // list.
      listed.push_back(entry.Path + (entry.IsDir ? "\\" : ""));
      if (entry.IsDir) continue;
      // This has to come before the lookup in before_: a replaced entry is found there too, with
      // the content it no longer has.
      if (std::find(fresh.begin(), fresh.end(), entry.Path) != fresh.end()) {
        EXPECT_EQ(entry.Content, NewUnit) << entry.Path;
        continue;
      }
      const auto origin = from.find(entry.Path);
      // A moved entry is looked up under its old path: units\VELBETA.FBI, for one, is compared
      // with units\beta.fbi. A path that is neither fresh nor known makes at() throw, which ends
      // the test.
      const ReadEntry& old = before_.at(origin != from.end() ? origin->second : entry.Path);
      // Equal stored bytes show that the entry was carried over as it is, not unpacked and packed
      // again. Equal content alone would not show that.
      EXPECT_EQ(entry.Stored, old.Stored) << entry.Path << " keeps its stored bytes";
      EXPECT_EQ(entry.Content, old.Content) << entry.Path;
    }
    EXPECT_EQ(listed, paths);
  }

  std::string archive_;
  std::map<std::string, ReadEntry> before_;
};

TEST_F(FileChanges, EachCommandIsOneRewriteThatKeepsTheOtherEntries) {
  const CliRun add = RunCli({"add", archive_, "units/VELNEW.FBI", Scratch("new.fbi").string()});
  ASSERT_EQ(add.ExitCode, 0) << add.Err;
  EXPECT_EQ(add.Err, "");
  // The path finds ALPHA.FBI in spite of its letter case, and the entry keeps the spelling it had,
  // as the list below expects.
  ASSERT_EQ(RunCli({"add", archive_, "UNITS/alpha.fbi", Scratch("new.fbi").string(), "--replace"}).ExitCode, 0);
  // Removes a whole folder and a single file in one command; the second path is written with a
  // backslash to show that both separators work.
  ASSERT_EQ(RunCli({"rm", archive_, "docs", "units\\GAMMA.FBI"}).ExitCode, 0);
  // The moved folder takes its contents along, while features stays behind as an empty folder.
  ASSERT_EQ(RunCli({"mv", archive_, "features/corpses", "corpses"}).ExitCode, 0);
  ASSERT_EQ(RunCli({"mv", archive_, "units/beta.fbi", "units/VELBETA.FBI"}).ExitCode, 0);
  // The parent folder sounds does not exist either, so both levels have to appear.
  ASSERT_EQ(RunCli({"mkdir", archive_, "sounds/vel"}).ExitCode, 0);

  // The order is part of the check. VELBETA.FBI comes before VELNEW.FBI, which was added earlier,
  // so a rename does not send an entry to the end of its folder.
  ExpectEntries({"download\\", "download\\MENU.TDF", "features\\", "units\\", "units\\ALPHA.FBI", "units\\VELBETA.FBI",
                 "units\\NONUMBER.FBI", "units\\VELNEW.FBI", "weapons\\", "weapons\\GUNS.TDF", "corpses\\",
                 "corpses\\WRECKS.TDF", "sounds\\", "sounds\\vel\\"},
                {"units\\ALPHA.FBI", "units\\VELNEW.FBI"},
                {{"units\\VELBETA.FBI", "units\\beta.fbi"}, {"corpses\\WRECKS.TDF", "features\\corpses\\WRECKS.TDF"}});
}

// A change that cannot be made ends with 1, says why, and writes nothing.
struct Refused {
  std::string Name;
  std::vector<std::string> Args;  // after the command's name; "{}" is the archive, "{new}" the new unit's file
  std::string Err;                // after "marrowick-cli: "; "{}" is the archive
  int ExitCode = 1;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Refused& c, std::ostream* out) { *out << c.Name; }

// SetUp runs for each case, so no refusal depends on what an earlier case did to the archive.
class FileChangeRefused : public FileChanges, public ::testing::WithParamInterface<Refused> {};

// Puts the real paths in place of the placeholders, as often as they occur: "{}.missing" becomes
// the archive's path with .missing after it. A value must not contain its own placeholder, or the
// loop would not end.
std::string Filled(std::string text, const std::string& archive, const std::string& file) {
  for (const auto& [placeholder, value] : {std::pair<std::string, std::string>{"{new}", file}, {"{}", archive}})
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
      text.replace(at, placeholder.size(), value);
  return text;
}

TEST_P(FileChangeRefused, LeavesTheArchiveAsItWas) {
  const std::string before = ReadFileBytes(archive_);
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().Args) args.push_back(Filled(arg, archive_, Scratch("new.fbi").string()));

  const CliRun run = RunCli(args);

  EXPECT_EQ(run.ExitCode, GetParam().ExitCode);
  // The whole of standard error is compared, so an extra line fails the case as well.
  EXPECT_EQ(run.Err, "marrowick-cli: " + Filled(GetParam().Err, archive_, Scratch("new.fbi").string()));
  EXPECT_EQ(ReadFileBytes(archive_), before);
}

// Messages show paths with backslashes, and an existing entry in its stored spelling:
// Units/Alpha.FBI is reported as units\ALPHA.FBI. In RemoveWhatIsNotThere the first path exists,
// yet it must stay, because a command is carried out as a whole or not at all. The last three
// cases are usage errors, so they end with 2 and point to the help.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileChangeRefused,
    ::testing::Values(
        Refused{"AddOverAnEntry",
                {"add", "{}", "Units/Alpha.FBI", "{new}"},
                "{}: units\\ALPHA.FBI is already in the archive (add --replace replaces it); nothing was written\n"},
        Refused{"AddOntoAFolder",
                {"add", "{}", "units", "{new}", "--replace"},
                "{}: \"units\" is a folder; nothing was written\n"},
        Refused{"AddAboveTheRoot",
                {"add", "{}", "units/../../VELNEW.FBI", "{new}"},
                "{}: the path \"units\\..\\..\\VELNEW.FBI\" has a \"..\" in it; nothing was written\n"},
        Refused{"AddAtARoot",
                {"add", "{}", "/units/VELNEW.FBI", "{new}"},
                "{}: the path \"\\units\\VELNEW.FBI\" starts with \"\\\": a path inside an archive starts at its "
                "root without one; nothing was written\n"},
        Refused{"AddOnADrive",
                {"add", "{}", "C:/units/VELNEW.FBI", "{new}"},
                "{}: the path \"C:\\units\\VELNEW.FBI\" holds \":\", which Windows reads as a drive or a stream when "
                "it is extracted; nothing was written\n"},
        Refused{"RemoveWhatIsNotThere",
                {"rm", "{}", "units/ALPHA.FBI", "units/VELNONE.FBI"},
                "{}: no file or folder units\\VELNONE.FBI in the archive; nothing was written\n"},
        Refused{"MoveOverAFileUnasked",
                {"mv", "{}", "units/ALPHA.FBI", "units/GAMMA.FBI"},
                "{}: units\\GAMMA.FBI is already in the archive (mv --replace replaces a file); nothing was written\n"},
        Refused{"MoveAFolderIntoItself",
                {"mv", "{}", "features", "features/corpses/old"},
                "{}: \"features\" cannot move into itself; nothing was written\n"},
        Refused{"MakeAFolderThatIsThere",
                {"mkdir", "{}", "UNITS"},
                "{}: units is already in the archive; nothing was written\n"},
        Refused{"MakeAFolderWithAnEmptyName",
                {"mkdir", "{}", "sounds//vel"},
                "{}: the path \"sounds\\\\vel\" has an empty name; nothing was written\n"},
        Refused{"NoArchive", {"rm", "{}.missing", "units"}, "cannot open {}.missing: No such file or directory\n"},
        Refused{"IfUnchangedWithoutReplace",
                {"add", "{}", "units/ALPHA.FBI", "{new}", "--if-unchanged", "0123456789abcdef"},
                "add: --if-unchanged goes with --replace; without it, add writes only where no entry has PATH\n"
                "Try 'marrowick-cli --help'.\n",
                2},
        Refused{"IfUnchangedOfTwoPaths",
                {"rm", "{}", "docs", "units", "--if-unchanged", "0123456789abcdef"},
                "rm: --if-unchanged goes with one PATH, the file it is the hash of\nTry 'marrowick-cli --help'.\n",
                2},
        Refused{"IfUnchangedNoHash",
                {"rm", "{}", "docs", "--if-unchanged", "none"},
                "rm: --if-unchanged: 'none' is not a content hash (16 hexadecimal digits, as ls --hash prints "
                "it)\nTry 'marrowick-cli --help'.\n",
                2}),
    [](const auto& testCase) { return testCase.param.Name; });

// An archive that may not be written is left as it was, with the cause.
TEST_F(FileChanges, AReadOnlyArchiveIsLeftAsItWas) {
  const std::string before = ReadFileBytes(archive_);
  ::chmod(archive_.c_str(), 0444);
  // The mode 0444 set above takes write permission from the file, not from its folder. Replacing
  // the file by a rename would need just the folder's permission, so the file's own mode has to be
  // respected.
  const CliRun run = RunCli({"mkdir", archive_, "sounds"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("is read-only"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFileBytes(archive_), before);
}

// --if-unchanged: written over what was seen, else 4 and nothing written.
TEST_F(FileChanges, WritesOnlyOverWhatWasSeen) {
  const std::string alpha = before_.at("units\\ALPHA.FBI").Content;
  const std::string before = ReadFileBytes(archive_);

  // A well-formed hash of some other content: it passes the check of the arguments, which would
  // end with 2, and fails against the entry, which ends with 4.
  CliRun run = RunCli({"add", archive_, "units/ALPHA.FBI", Scratch("new.fbi").string(), "--replace", "--if-unchanged",
                       Hash("another")});
  EXPECT_EQ(run.ExitCode, 4);
  // The message gives the hash that the entry has now first, then the one that was passed.
  EXPECT_EQ(run.Err, "marrowick-cli: units\\ALPHA.FBI in " + archive_ + " was changed: its content hash is " +
                         Hash(alpha) + ", not " + Hash("another") + "; nothing was written\n");
  // Without --if-unchanged a missing path ends with 1. With it the status is 4, since a file that
  // is gone is not as it was seen.
  run = RunCli({"rm", archive_, "units/VELNONE.FBI", "--if-unchanged", Hash(alpha)});
  EXPECT_EQ(run.ExitCode, 4);
  EXPECT_EQ(run.Err, "marrowick-cli: units\\VELNONE.FBI is not in " + archive_ +
                         ", so it is not unchanged; nothing was written\n");
  EXPECT_EQ(ReadFileBytes(archive_), before);

  run = RunCli({"add", archive_, "units/alpha.fbi", Scratch("new.fbi").string(), "--replace", "--if-unchanged",
                Hash(alpha)});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // The entry now holds the new unit, so the hash that matches is NewUnit's; alpha's hash, right
  // for the command before, would be refused here.
  run = RunCli({"rm", archive_, "units/ALPHA.FBI", "--if-unchanged", Hash(NewUnit)});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // The 1 from cat shows that the entry is really gone, not just that rm reported success.
  EXPECT_EQ(RunCli({"cat", archive_, "units/ALPHA.FBI"}).ExitCode, 1);
}

// While another writer holds the archive, --no-wait ends with 5 and writes nothing.
TEST_F(FileChanges, NoWaitEndsWithFiveWhileAnotherWriterHoldsTheArchive) {
  const std::string before = ReadFileBytes(archive_);
  // Kept in a named variable so that it lives until the end of the test; a discarded temporary
  // would be destroyed before the first command ran.
  const archive::ArchiveLock held = HoldLock(archive_);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add", archive_, "units/VELNEW.FBI", Scratch("new.fbi").string(), "--no-wait"},
        {"rm", archive_, "docs", "--no-wait"},
        {"mv", archive_, "docs", "notes", "--no-wait"},
        {"mkdir", archive_, "sounds", "--no-wait"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 5) << args[0];
    // The match stops before the process number, which differs from run to run.
    EXPECT_NE(run.Err.find("is being written by marrowick save (process "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("; nothing was written (--no-wait)\n"), std::string::npos) << run.Err;
  }
  EXPECT_EQ(ReadFileBytes(archive_), before);
}

// An entry that cannot be read is kept as it is stored, where it moves too, and named;
// the change is made, and the command ends with 1.
TEST_F(FileChanges, KeepsAnEntryThatCannotBeReadAndNamesIt) {
  const fs::path damaged = Scratch("damaged.ufo");
  WriteFileBytes(damaged, HandMadeArchive({
                              {{"units", "GOOD.FBI"}, false, "UnitNumber=1;\r\n"},
                              {{"units", "BAD.FBI"}, false, "UnitNumber=2;\r\n", true},
                          }));

  // The damaged file is not named in the command; it moves because its folder does.
  const CliRun run = RunCli({"mv", damaged.string(), "units", "defs"});

  EXPECT_EQ(run.ExitCode, 1);
  // The entry is named by its new path, which shows that the report describes the archive as it
  // was written.
  EXPECT_EQ(run.Err,
            "marrowick-cli: " + damaged.string() +
                ": defs\\BAD.FBI: kept unchanged, it cannot be read: chunk 0: chunk checksum does not match\n");
  // Both files are listed under defs with 15 bytes, the length of UnitNumber=1; and its CR LF. The
  // damaged one can be listed because ls reads no content.
  EXPECT_EQ(RunCli({"ls", damaged.string()}).Out, "d\t0\tdefs\nf\t15\tdefs\\GOOD.FBI\nf\t15\tdefs\\BAD.FBI\n");
}

}  // namespace
}  // namespace marrowick::clitest
