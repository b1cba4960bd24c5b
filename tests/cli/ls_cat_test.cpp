// ls and cat on a packed mod, and the pack -> ls / cat round trip in each compression.
#include <span>
#include <string>
#include <vector>

#include "archive/format/content_hash.h"
#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

struct ListedEntry {
  bool IsDirectory;
  std::string Path;  // inside the archive
};

// The fixture mod as ls shows it: directories before their contents, names in
// case-insensitive order ("beta.fbi" between "ALPHA.FBI" and "GAMMA.FBI").
const std::vector<ListedEntry> FixtureEntries = {
    {true, "docs"},
    {false, "docs\\README.TXT"},
    {true, "download"},
    {false, "download\\MENU.TDF"},
    {true, "features"},
    {true, "features\\corpses"},
    {false, "features\\corpses\\WRECKS.TDF"},
    {true, "units"},
    {false, "units\\ALPHA.FBI"},
    {false, "units\\beta.fbi"},
    {false, "units\\GAMMA.FBI"},
    {false, "units\\NONUMBER.FBI"},
    {true, "weapons"},
    {false, "weapons\\GUNS.TDF"},
};

fs::path FixtureFile(const std::string& archivePath) {
  std::string native = archivePath;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return FixtureMod() / native;
}

std::string ExpectedLs() {
  std::string text;
  for (const ListedEntry& entry : FixtureEntries) {
    const auto size = entry.IsDirectory ? 0 : fs::file_size(FixtureFile(entry.Path));
    text += (entry.IsDirectory ? "d\t" : "f\t") + std::to_string(size) + "\t" + entry.Path + "\n";
  }
  return text;
}

class RoundTrip : public CliTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoundTrip, PackThenLsAndCatGiveBackEveryEntry) {
  const std::string archive = PackFolder(FixtureMod(), "mod.ufo", {"--compression", GetParam()});

  const CliRun ls = RunCli({"ls", archive});
  EXPECT_EQ(ls.ExitCode, 0);
  EXPECT_EQ(ls.Out, ExpectedLs());
  EXPECT_EQ(ls.Err, "");

  for (const ListedEntry& entry : FixtureEntries) {
    if (entry.IsDirectory) continue;
    const CliRun cat = RunCli({"cat", archive, entry.Path});
    EXPECT_EQ(cat.ExitCode, 0) << entry.Path << ": " << cat.Err;
    EXPECT_EQ(cat.Out, ReadFileBytes(FixtureFile(entry.Path))) << entry.Path;
  }
}

INSTANTIATE_TEST_SUITE_P(EachCompression, RoundTrip, ::testing::Values("lz77", "zlib", "none"));

using Cat = CliTest;

TEST_F(Cat, FindsAnEntryWhateverItsLetterCaseAndSeparator) {
  const std::string archive = PackedMod();
  for (const std::string path : {"units\\beta.fbi", "UNITS/BETA.FBI", "units/Beta.Fbi"}) {
    const CliRun cat = RunCli({"cat", archive, path});
    EXPECT_EQ(cat.ExitCode, 0) << path;
    EXPECT_EQ(cat.Out, ReadFileBytes(FixtureMod() / "units" / "beta.fbi")) << path;
  }
}

TEST_F(Cat, RefusesAFolderAndAMissingEntry) {
  const std::string archive = PackedMod();
  const CliRun folder = RunCli({"cat", archive, "units"});
  EXPECT_EQ(folder.ExitCode, 1);
  EXPECT_EQ(folder.Out, "");
  EXPECT_EQ(folder.Err, "marrowick-cli: " + archive + ": units: is a folder, not a file\n");

  const CliRun missing = RunCli({"cat", archive, "units\\DELTA.FBI"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Err, "marrowick-cli: " + archive + ": units\\DELTA.FBI: no such entry\n");
}

using Ls = CliTest;

// A control character in a name is shown as "^" and a letter, so that one entry always
// takes one line and the path stays in its column.
TEST_F(Ls, ShowsControlCharactersInANameEscaped) {
  const fs::path archive = Scratch("odd.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "TAB\tHERE.FBI"}, false, "a"},
                              {{"units", "LINE\r\nBREAK.FBI"}, false, "bc"},
                              {{"units", "DEL\x7f.FBI"}, false, ""},
                          }));
  const CliRun run = RunCli({"ls", archive.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "d\t0\tunits\n"
            "f\t1\tunits\\TAB^IHERE.FBI\n"
            "f\t2\tunits\\LINE^M^JBREAK.FBI\n"
            "f\t0\tunits\\DEL^?.FBI\n");
}

// --hash puts each file's content hash before its path: the CRC-32 and the Adler-32 of
// its plain bytes, the same whatever the compression; "-" for a folder, and for a file
// that cannot be read, which is reported.
class LsHash : public CliTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LsHash, ShowsTheContentHashOfEachFile) {
  const std::string archive = PackFolder(FixtureMod(), "mod.ufo", {"--compression", GetParam()});

  const CliRun run = RunCli({"ls", "--hash", archive});

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::string expected;
  for (const ListedEntry& entry : FixtureEntries) {
    std::string hash = "-";
    if (!entry.IsDirectory) {
      const std::string content = ReadFileBytes(FixtureFile(entry.Path));
      hash = archive::ContentHashOf(std::as_bytes(std::span(content))).Hex();
    }
    const auto size = entry.IsDirectory ? 0 : fs::file_size(FixtureFile(entry.Path));
    expected += (entry.IsDirectory ? "d\t" : "f\t") + std::to_string(size) + "\t" + hash + "\t" + entry.Path + "\n";
  }
  EXPECT_EQ(run.Out, expected);
}

INSTANTIATE_TEST_SUITE_P(EachCompression, LsHash, ::testing::Values("lz77", "zlib", "none"));

TEST_F(Ls, HashShowsADashForAFileThatCannotBeReadAndEndsWithOne) {
  const fs::path archive = Scratch("damaged.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "GOOD.FBI"}, false, "abc"},
                              {{"units", "BAD.FBI"}, false, "UnitNumber=2;\r\n", true},
                          }));

  const CliRun run = RunCli({"ls", "--hash", archive.string()});

  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "d\t0\t-\tunits\nf\t3\t352441c2024d0127\tunits\\GOOD.FBI\nf\t15\t-\tunits\\BAD.FBI\n");
  EXPECT_EQ(run.Err, "marrowick-cli: " + archive.string() +
                         ": units\\BAD.FBI: cannot be read: chunk 0: chunk checksum does not match\n");
}

}  // namespace
}  // namespace marrowick::clitest
