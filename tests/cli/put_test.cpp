// put: an entry replaced or added, every other entry kept as it was, and failures that
// leave the archive byte for byte as it was.
#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

using Put = CliTest;

const std::string NewUnit = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=720;\r\n}\r\n";

// ls without the line of one entry.
std::string Without(const std::string& listing, const std::string& path) {
  std::string kept;
  std::size_t start = 0;
  while (start < listing.size()) {
    const std::size_t end = listing.find('\n', start);
    const std::string line = listing.substr(start, end - start + 1);
    if (line.find("\t" + path + "\n") == std::string::npos) kept += line;
    start = end + 1;
  }
  return kept;
}

// The entry named in any letter case and with "/" is replaced in its place; every other
// entry reads as before.
TEST_F(Put, ReplacesTheEntryOfThatPathInAnyLetterCase) {
  const std::string archive = PackedMod();
  const std::string before = RunCli({"ls", archive}).Out;
  WriteFileBytes(Scratch("new.fbi"), NewUnit);

  const CliRun run = RunCli({"put", archive, "UNITS/alpha.fbi", Scratch("new.fbi").string()});

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string after = RunCli({"ls", archive}).Out;
  EXPECT_NE(after.find("f\t" + std::to_string(NewUnit.size()) + "\tunits\\ALPHA.FBI\n"), std::string::npos) << after;
  EXPECT_EQ(Without(after, "units\\ALPHA.FBI"), Without(before, "units\\ALPHA.FBI"));
  EXPECT_EQ(RunCli({"cat", archive, "units\\ALPHA.FBI"}).Out, NewUnit);
  EXPECT_EQ(RunCli({"cat", archive, "weapons/GUNS.TDF"}).Out, ReadFileBytes(FixtureMod() / "weapons" / "GUNS.TDF"));
}

// A path that no entry has is added at the end of its folder, with the folders it needs.
TEST_F(Put, AddsAnEntryWithTheFoldersItNeeds) {
  const std::string archive = PackedMod();
  const std::string before = RunCli({"ls", archive}).Out;
  WriteFileBytes(Scratch("new.fbi"), NewUnit);

  EXPECT_EQ(RunCli({"put", archive, "units/VELSCOUT.FBI", Scratch("new.fbi").string()}).ExitCode, 0);
  EXPECT_EQ(RunCli({"put", archive, "anims\\VELSCOUT\\walk.bin", Scratch("new.fbi").string()}).ExitCode, 0);

  const std::string size = std::to_string(NewUnit.size());
  std::string expected = before;
  expected.insert(expected.find("d\t0\tweapons\n"), "f\t" + size + "\tunits\\VELSCOUT.FBI\n");
  expected += "d\t0\tanims\nd\t0\tanims\\VELSCOUT\nf\t" + size + "\tanims\\VELSCOUT\\walk.bin\n";
  EXPECT_EQ(RunCli({"ls", archive}).Out, expected);
  EXPECT_EQ(RunCli({"cat", archive, "anims/velscout/WALK.BIN"}).Out, NewUnit);
}

// An entry that cannot be read is kept as it is stored and named; the put is done, but
// ends with code 1 so that a script notices the damage.
TEST_F(Put, KeepsAnEntryThatCannotBeReadAndNamesIt) {
  const fs::path archive = Scratch("damaged.ufo");
  WriteFileBytes(archive, HandMadeArchive({
                              {{"units", "GOOD.FBI"}, false, "UnitNumber=1;\r\n"},
                              {{"units", "BAD.FBI"}, false, "UnitNumber=2;\r\n", true},
                          }));
  WriteFileBytes(Scratch("new.fbi"), NewUnit);

  const CliRun run = RunCli({"put", archive.string(), "units/GOOD.FBI", Scratch("new.fbi").string()});

  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err,
            "marrowick-cli: " + archive.string() +
                ": units\\BAD.FBI: kept unchanged, it cannot be read: chunk 0: chunk checksum does not match\n");
  EXPECT_EQ(RunCli({"cat", archive.string(), "units/GOOD.FBI"}).Out, NewUnit);
  EXPECT_EQ(RunCli({"ls", archive.string()}).Out,
            "d\t0\tunits\nf\t" + std::to_string(NewUnit.size()) + "\tunits\\GOOD.FBI\nf\t15\tunits\\BAD.FBI\n");
}

struct PutFailure {
  std::string Name;
  std::function<void(const fs::path& archive, const fs::path& scratch)> Prepare;
  std::string Path;
  std::string File;   // in the scratch folder
  std::string Cause;  // expected in the error line
};

void PrintTo(const PutFailure& c, std::ostream* out) { *out << c.Name; }

class PutFails : public CliTest, public ::testing::WithParamInterface<PutFailure> {};

TEST_P(PutFails, EndsWithCodeOneAndLeavesTheArchiveAsItWas) {
  const std::string archive = PackedMod();
  WriteFileBytes(Scratch("new.fbi"), NewUnit);
  GetParam().Prepare(archive, Scratch(""));
  const bool existed = fs::exists(archive);
  const std::string before = existed ? ReadFileBytes(archive) : "";

  const CliRun run = RunCli({"put", archive, GetParam().Path, Scratch(GetParam().File).string()});

  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err.rfind("marrowick-cli: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Cause), std::string::npos) << run.Err;
  EXPECT_EQ(fs::exists(archive), existed);
  if (existed) {
    EXPECT_EQ(ReadFileBytes(archive), before);
  }
  for (const auto& entry : fs::directory_iterator(Scratch(""))) {
    EXPECT_EQ(entry.path().filename().string().rfind(".marrowick-", 0), std::string::npos)
        << entry.path() << " was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutFails,
    ::testing::Values(
        PutFailure{"MissingFile", [](const fs::path&, const fs::path&) {}, "units/ALPHA.FBI", "none.fbi",
                   "No such file or directory"},
        PutFailure{"MissingArchive", [](const fs::path& archive, const fs::path&) { fs::remove(archive); },
                   "units/ALPHA.FBI", "new.fbi", "No such file or directory"},
        PutFailure{"NotAnArchive", [](const fs::path& archive, const fs::path&) { WriteFileBytes(archive, NewUnit); },
                   "units/ALPHA.FBI", "new.fbi", "not an archive"},
        PutFailure{"PathOfAFolder", [](const fs::path&, const fs::path&) {}, "Units", "new.fbi",
                   "\"Units\" names a directory"},
        PutFailure{"PathBelowAFile", [](const fs::path&, const fs::path&) {}, "docs/README.TXT/more.txt", "new.fbi",
                   "\"README.TXT\" is a file, not a directory"},
        PutFailure{"ReadOnlyArchive", [](const fs::path& archive, const fs::path&) { ::chmod(archive.c_str(), 0444); },
                   "units/ALPHA.FBI", "new.fbi", "is read-only"}),
    [](const auto& testCase) { return testCase.param.Name; });

// The content hash of an entry as ls --hash prints it.
std::string HashColumn(const std::string& archive, const std::string& path) {
  const std::string listing = RunCli({"ls", "--hash", archive}).Out;
  const std::size_t line = listing.find("\t" + path + "\n");
  if (line == std::string::npos) return "";
  return listing.substr(line - 16, 16);
}

// The text with each placeholder replaced by its value.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [placeholder, value] : values)
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
      text.replace(at, placeholder.size(), value);
  return text;
}

// --if-unchanged HASH writes only when the entry still has the hash that ls --hash
// printed (or, with "none", when there is no entry yet): else it ends with 4, names the
// entry and the archive, and leaves the archive byte for byte as it was.
struct Condition {
  std::string Name;
  std::string Path;
  // The HASH given, from the archive as packed.
  std::function<std::string(const std::string& archive)> Hash;
  int ExitCode;
  std::string Err;  // "{}" stands for the archive
};

void PrintTo(const Condition& c, std::ostream* out) { *out << c.Name; }

class PutIfUnchanged : public CliTest, public ::testing::WithParamInterface<Condition> {};

TEST_P(PutIfUnchanged, WritesOnlyOverWhatWasSeen) {
  const std::string archive = PackedMod();
  const std::string hash = GetParam().Hash(archive);
  WriteFileBytes(Scratch("new.fbi"), NewUnit);
  const std::string before = ReadFileBytes(archive);

  const CliRun run = RunCli({"put", archive, GetParam().Path, Scratch("new.fbi").string(), "--if-unchanged", hash});

  EXPECT_EQ(run.ExitCode, GetParam().ExitCode);
  EXPECT_EQ(run.Err, Filled(GetParam().Err, {{"{}", archive}, {"{hash}", HashColumn(archive, "units\\ALPHA.FBI")}}));
  if (run.ExitCode == 0) {
    EXPECT_EQ(RunCli({"cat", archive, GetParam().Path}).Out, NewUnit);
  } else {
    EXPECT_EQ(ReadFileBytes(archive), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutIfUnchanged,
    ::testing::Values(
        Condition{"TheHashLsPrinted", "units/ALPHA.FBI",
                  [](const std::string& archive) { return HashColumn(archive, "units\\ALPHA.FBI"); }, 0, ""},
        Condition{"InUpperCase", "units/alpha.fbi",
                  [](const std::string& archive) {
                    std::string hash = HashColumn(archive, "units\\ALPHA.FBI");
                    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    return hash;
                  },
                  0, ""},
        Condition{"AnotherHash", "units/ALPHA.FBI", [](const std::string&) { return std::string("0123456789abcdef"); },
                  4,
                  "marrowick-cli: units\\ALPHA.FBI in {} was changed: its content hash is {hash}, not "
                  "0123456789abcdef; nothing was written\n"},
        Condition{"NoSuchEntry", "units/VELNEW.FBI",
                  [](const std::string& archive) { return HashColumn(archive, "units\\ALPHA.FBI"); }, 4,
                  "marrowick-cli: units\\VELNEW.FBI is not in {}, so it is not unchanged; nothing was written\n"},
        Condition{"NoneAndThereIsNone", "units/VELNEW.FBI", [](const std::string&) { return std::string("none"); }, 0,
                  ""},
        Condition{"NoneButThereIsOne", "units/ALPHA.FBI", [](const std::string&) { return std::string("none"); }, 4,
                  "marrowick-cli: units\\ALPHA.FBI in {} exists already (content hash {hash}); nothing was "
                  "written\n"},
        Condition{"NotAHash", "units/ALPHA.FBI", [](const std::string&) { return std::string("0123"); }, 2,
                  "marrowick-cli: put: --if-unchanged: '0123' is neither a content hash (16 hexadecimal digits, "
                  "as ls --hash prints it) nor \"none\"\nTry 'marrowick-cli --help'.\n"}),
    [](const auto& testCase) { return testCase.param.Name; });

// FILE is read to its end whatever size the system reports: a pipe and a file under
// /proc report none, and must not give an empty entry.
TEST_F(Put, ReadsFromAPipeToItsEnd) {
  const std::string archive = PackedMod();
  const std::string large(300000, 'v');

  const CliRun run = RunCliWithInput({"put", archive, "units/ALPHA.FBI", "/dev/stdin"}, NewUnit + large);

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RunCli({"cat", archive, "units/ALPHA.FBI"}).Out, NewUnit + large);
}

TEST_F(Put, ReadsAFileOfReportedSizeZeroToItsEnd) {
  const std::string archive = PackedMod();

  const CliRun run = RunCli({"put", archive, "docs/STATUS.TXT", "/proc/self/status"});

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RunCli({"cat", archive, "docs/STATUS.TXT"}).Out.rfind("Name:\tmarrowick-cli\n", 0), 0u);
}

// A file larger than an entry can hold is refused, the archive left as it was. (One
// that reports no size is read only as far as shows it too large: ReadToEnd's limit.)
TEST_F(Put, RefusesMoreThanAnEntryCanHold) {
  const std::string archive = PackedMod();
  const std::string before = ReadFileBytes(archive);
  const fs::path huge = Scratch("huge.bin");
  WriteFileBytes(huge, "");
  fs::resize_file(huge, (256u << 20) + 1);  // sparse: quickly made, and never read

  const CliRun run = RunCli({"put", archive, "units/ALPHA.FBI", huge.string()});

  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: " + huge.string() +
                         " holds more than 268435456 bytes, the most that an entry "
                         "of an archive can hold; nothing was written\n");
  EXPECT_EQ(ReadFileBytes(archive), before);
}

}  // namespace
}  // namespace marrowick::clitest
