// diff: what changed between two versions of a mod, in every format, with its exit
// statuses: 0 the same, 1 differences, 2 a usage error, 3 what could not be read.
#include <string>
#include <vector>

#include "archive/format/content_hash.h"
#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// Gives the hex form that diff prints under Old and New for files without definitions. The span
// views the caller's bytes without copying them. It calls the library's own hash function, so the
// tests pin which bytes are hashed, not the hash algorithm itself.
std::string Hash(const std::string& bytes) { return archive::ContentHashOf(std::as_bytes(std::span(bytes))).Hex(); }

// The text with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // A `from` that is not in the text fails the test but does not stop it: the text comes back
  // unchanged. The check before replace is needed because std::string::replace throws when its
  // position is npos.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Versions fills the four strings below, so a test that uses them has to call it first. A test
// that packs its own archives leaves them empty.
class Diff : public CliTest {
 protected:
  // The fixture mod with its line ends, and a newer version of it: a value and a key of
  // a nested block changed, a unit added and one removed, a file added and one changed.
  void Versions(const std::string& lineEnd) {
    // The test calls Versions once for each line end within the same scratch folder, so the copies
    // get separate names, such as old-crlf and old-lf.
    const std::string ends = lineEnd == "\n" ? "lf" : "crlf";
    const fs::path old = CopyWithLineEnd(FixtureMod(), "old-" + ends, lineEnd);
    older_ = PackFolder(old, "old.ufo");
    const fs::path now = CopyWithLineEnd(FixtureMod(), "new-" + ends, lineEnd);
    // Changes a file of the newer copy in place, at the first match. A fixture that no longer
    // holds the text fails inside Replaced instead of quietly yielding two equal versions.
    const auto edit = [&now](const std::string& file, const std::string& from, const std::string& to) {
      WriteFileBytes(now / file, Replaced(ReadFileBytes(now / file), from, to));
    };
    // The added comment ends in the byte E9, which is not valid UTF-8 before a line end. The
    // expected row still reads 25 to 30, so neither the comment nor that byte may reach the value.
    edit("units/ALPHA.FBI", "BuildCostMetal=25;", "BuildCostMetal=30; // cheaper\xe9");
    // One replaced line gives two expected rows, the key default and the key DAMAGE.default, both
    // going from 12 to 14.
    edit("weapons/GUNS.TDF", "default=12;", "default=14;");
    edit("docs/README.TXT", "small", "smaller");
    fs::remove(now / "units/GAMMA.FBI");
    WriteFileBytes(now / "units/VELNEW.FBI", "[UNITINFO]" + lineEnd + "{" + lineEnd + "\tUnitName=VELNEW;" + lineEnd +
                                                 "\tUnitNumber=44;" + lineEnd + "}" + lineEnd);
    // The expected output hashes these same three bytes, so the two places have to change
    // together.
    WriteFileBytes(now / "anims/VELNEW.bin", std::string("\x01\x02\x03", 3));
    newer_ = PackFolder(now, "new.ufo");
    // Read from the folders after the edits, so that these are the bytes that were packed.
    // Converting line ends changes the README's bytes, so its hashes have to be taken anew in each
    // round.
    readme_ = ReadFileBytes(old / "docs/README.TXT");
    newReadme_ = ReadFileBytes(now / "docs/README.TXT");
  }

  std::string older_, newer_, readme_, newReadme_;
};

TEST_F(Diff, EndsWithZeroWhenNothingDiffers) {
  const std::string archive = PackedMod();
  fs::copy_file(archive, Scratch("same.ufo"));
  CliRun run = RunCli({"diff", archive, Scratch("same.ufo").string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // With no differences the heading row is still printed, so the output is never quite empty for a
  // comparison that worked.
  EXPECT_EQ(run.Out, "Table\tChange\tDefinition\tKey\tOld\tNew\tFile\n");
  run = RunCli({"diff", archive, Scratch("same.ufo").string(), "--format", "markdown"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // The heading shows the bare file names, not the full scratch paths that were passed in.
  EXPECT_EQ(run.Out, "# Changes from mod.ufo to same.ufo\n\nNo differences.\n");
}

TEST_F(Diff, ValuesDefinitionsAndFilesInEveryFormat) {
  // Both rounds expect the same rows. What may differ between them is the README's hashes, which
  // come from the members that Versions refills.
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
    Versions(lineEnd);

    CliRun run = RunCli({"diff", older_, newer_});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Err, "");
    // A changed definition has a row for each key, while an added or removed one has a single row
    // with Key, Old and New blank. Gamma is spelled as its definition has it, not as its file
    // GAMMA.FBI. Files outside the tables come last, with hashes as their values; an added file
    // has no old hash.
    EXPECT_EQ(run.Out,
              "Table\tChange\tDefinition\tKey\tOld\tNew\tFile\n"
              "units\tchanged\tALPHA\tBuildCostMetal\t25\t30\tunits\\ALPHA.FBI\n"
              "units\tremoved\tGamma\t\t\t\tunits\\GAMMA.FBI\n"
              "units\tadded\tVELNEW\t\t\t\tunits\\VELNEW.FBI\n"
              "weapons\tchanged\tGUN_A\tdefault\t12\t14\tweapons\\GUNS.TDF\n"
              "weapons\tchanged\tGUN_A\tDAMAGE.default\t12\t14\tweapons\\GUNS.TDF\n"
              "files\tadded\tanims\\VELNEW.bin\t\t\t" +
                  Hash(std::string("\x01\x02\x03", 3)) +
                  "\tanims\\VELNEW.bin\n"
                  "files\tchanged\tdocs\\README.TXT\t\t" +
                  Hash(readme_) + "\t" + Hash(newReadme_) + "\tdocs\\README.TXT\n");

    run = RunCli({"diff", older_, newer_, "--format", "markdown"});
    EXPECT_EQ(run.ExitCode, 1);
    // The bytes E2 86 92 are the right arrow in UTF-8. The underscore of GUN_A is escaped because
    // it stands in Markdown text; the paths stand in code spans, where a backslash is literal.
    // Changed files are named without their hashes.
    EXPECT_EQ(run.Out,
              "# Changes from old.ufo to new.ufo\n"
              "\n## Units\n\n"
              "- Changed **ALPHA** (`units\\ALPHA.FBI`)\n"
              "  - BuildCostMetal: 25 \xE2\x86\x92 30\n"
              "- Removed **Gamma** (`units\\GAMMA.FBI`)\n"
              "- Added **VELNEW** (`units\\VELNEW.FBI`)\n"
              "\n## Weapons\n\n"
              "- Changed **GUN\\_A** (`weapons\\GUNS.TDF`)\n"
              "  - default: 12 \xE2\x86\x92 14\n"
              "  - DAMAGE.default: 12 \xE2\x86\x92 14\n"
              "\n## Other files\n\n"
              "- Added `anims\\VELNEW.bin`\n"
              "- Changed `docs\\README.TXT`\n");

    // csv as list writes it: in UTF-8 with the byte order mark, or as the bytes.
    const std::string weaponsCsv =
        "Table,Change,Definition,Key,Old,New,File\r\n"
        "weapons,changed,GUN_A,default,12,14,weapons\\GUNS.TDF\r\n"
        "weapons,changed,GUN_A,DAMAGE.default,12,14,weapons\\GUNS.TDF\r\n";
    // The rows end in CR LF in both rounds, whatever line ends the mod has. Limiting the table to
    // weapons also drops the rows for other files.
    run = RunCli({"diff", older_, newer_, "--format", "csv", "--table", "weapons"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "\xEF\xBB\xBF" + weaponsCsv);
    run = RunCli({"diff", older_, newer_, "--format", "csv", "--table", "weapons", "--bytes"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, weaponsCsv);

    // The exit status follows the chosen table: the archives differ, but not in their corpses, so
    // the answer is 0 and an empty array.
    run = RunCli({"diff", older_, newer_, "--format", "json", "--table", "corpses"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "[]\n");
    run = RunCli({"diff", older_, newer_, "--format", "json", "--table", "units"});
    EXPECT_EQ(run.ExitCode, 1);
    // JSON doubles the backslash of the path and the C++ literal doubles it again, so four in the
    // source are two in the output and one in the path.
    EXPECT_NE(
        run.Out.find("{\"Table\":\"units\",\"Change\":\"removed\",\"Definition\":\"Gamma\",\"Key\":\"\",\"Old\":\"\","
                     "\"New\":\"\",\"File\":\"units\\\\GAMMA.FBI\"}"),
        std::string::npos)
        << run.Out;
  }
}

// A mod whose files only changed their line ends has no other definitions: only the
// other files that changed are told of.
TEST_F(Diff, LineEndsAloneChangeNoDefinition) {
  const std::string crlf = PackedMod();
  const std::string lf = PackFolder(CopyWithLineEnd(FixtureMod(), "lf", "\n"), "lf.ufo");
  const CliRun run = RunCli({"diff", crlf, lf});
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  // Drops the heading row, then tests for a prefix: rfind with position 0 can match at the very
  // start and nowhere else. The hashes after the prefix are left out of the check.
  EXPECT_EQ(run.Out.substr(run.Out.find('\n') + 1).rfind("files\tchanged\tdocs\\README.TXT\t", 0), 0u) << run.Out;
  // Two line ends mean the heading and one row, so no definition and no second file is reported.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 2);
  EXPECT_EQ(RunCli({"diff", crlf, lf, "--table", "units"}).ExitCode, 0);
}

// What cannot be read ends with 3, never with the 1 of differences; what could be read
// is still compared.
TEST_F(Diff, EndsWithThreeWhenSomethingCannotBeRead) {
  const std::string archive = PackedMod();
  // With one side missing there is nothing to compare, so not even the heading row is printed.
  // Standard error gets both the cause and what follows from it.
  CliRun run = RunCli({"diff", archive, Scratch("none.ufo").string()});
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_EQ(run.Err, "marrowick-cli: Could not open " + Scratch("none.ufo").string() +
                         ": the file does not exist\nmarrowick-cli: diff: " + Scratch("none.ufo").string() +
                         " could not be read, so nothing was compared\n");
  EXPECT_EQ(run.Out, "");

  const fs::path damaged = Scratch("damaged.ufo");
  // The trailing true marks an entry as damaged. GOOD.FBI can be read on both sides, so its
  // UnitNumber is the one difference that can be told for certain.
  WriteFileBytes(damaged, HandMadeArchive({{{"units", "GOOD.FBI"}, false, "[UNITINFO]{UnitName=GOOD;UnitNumber=1;}"},
                                           {{"units", "BAD.FBI"}, false, "[UNITINFO]{UnitName=BAD;}", true},
                                           {{"anims", "BAD.bin"}, false, "model", true}}));
  const fs::path good = Scratch("good.ufo");
  WriteFileBytes(good, HandMadeArchive({{{"units", "GOOD.FBI"}, false, "[UNITINFO]{UnitName=GOOD;UnitNumber=2;}"},
                                        {{"anims", "BAD.bin"}, false, "model"}}));
  run = RunCli({"diff", good.string(), damaged.string()});
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_NE(run.Err.find("units\\BAD.FBI"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(damaged.string() + ": anims\\BAD.bin: cannot be read, so whether it changed is not known: "),
            std::string::npos)
      << run.Err;
  // The first archive is the old side, hence 2 to 1. BAD.FBI must not appear as added, nor BAD.bin
  // as changed, because their contents are unknown.
  EXPECT_EQ(run.Out,
            "Table\tChange\tDefinition\tKey\tOld\tNew\tFile\n"
            "units\tchanged\tGOOD\tUnitNumber\t2\t1\tunits\\GOOD.FBI\n");

  // On Linux each write to /dev/full fails for lack of space. Comparing an archive with itself
  // would otherwise end with 0, so the 3 can come from the failed output alone.
  run = RunCli({"diff", archive, archive}, "/dev/full");
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_EQ(run.Err, "marrowick-cli: standard output: No space left on device\n");

  run = RunCli({"diff", archive, archive, "--format", "yaml"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(RunCli({"diff", archive}).ExitCode, 2);
}

}  // namespace
}  // namespace marrowick::clitest
