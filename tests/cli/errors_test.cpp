// The error line and exit code of each command that reads an archive, for a missing
// file, a file that is no archive, and an archive with a damaged entry.
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "hand_made_archive.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

enum class Problem { MissingFile, NotAnArchive, EmptyFile, DamagedEntry };

struct ErrorCase {
  std::string Name;
  Problem What;
  std::vector<std::string> Args;  // "ARCHIVE" and "OUT" stand for the archive and a scratch folder
  int ExitCode;
  std::string ErrorLine;  // after "marrowick-cli: "; "ARCHIVE" stands for the path; empty: no line
  // What list prints of the rest (it lists what it could read) holds this; empty: it
  // prints nothing.
  std::string Out = {};
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.Name; }

class ReadErrors : public CliTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ReadErrors, EndWithOneLineNamingTheFileAndTheCause) {
  const ErrorCase& c = GetParam();
  const fs::path archive = Scratch("problem.ufo");
  if (c.What == Problem::NotAnArchive) WriteFileBytes(archive, "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n}\r\n");
  if (c.What == Problem::EmptyFile) WriteFileBytes(archive, "");
  if (c.What == Problem::DamagedEntry) {
    WriteFileBytes(archive, HandMadeArchive({
                                {{"units", "GOOD.FBI"}, false, "UnitNumber=1;\r\n"},
                                {{"units", "BAD.FBI"}, false, "UnitNumber=2;\r\n", true},
                            }));
  }
  std::vector<std::string> args = c.Args;
  for (std::string& arg : args) {
    if (arg == "ARCHIVE") arg = archive.string();
    if (arg == "OUT") arg = Scratch("out").string();
  }
  std::string expected = c.ErrorLine;
  if (const auto at = expected.find("ARCHIVE"); at != std::string::npos) expected.replace(at, 7, archive.string());

  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, c.ExitCode);
  EXPECT_EQ(run.Err, expected.empty() ? "" : "marrowick-cli: " + expected + "\n");
  if (c.ExitCode != 0 && c.Out.empty()) {
    EXPECT_EQ(run.Out, "");
  } else if (c.ExitCode != 0) {
    EXPECT_NE(run.Out.find(c.Out), std::string::npos) << run.Out;
  }
}

const char* const Missing = "Could not open ARCHIVE: the file does not exist";
const char* const NotArchive = "Could not open ARCHIVE: the file is not a Veldrane archive";
const char* const Empty = "Could not open ARCHIVE: the file is empty";
const char* const Damaged = "ARCHIVE: units\\BAD.FBI: chunk 0: chunk checksum does not match";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadErrors,
    ::testing::Values(
        ErrorCase{"LsMissing", Problem::MissingFile, {"ls", "ARCHIVE"}, 1, Missing},
        ErrorCase{"CatMissing", Problem::MissingFile, {"cat", "ARCHIVE", "units\\GOOD.FBI"}, 1, Missing},
        ErrorCase{"ListMissing", Problem::MissingFile, {"list", "ARCHIVE", "--format", "json"}, 1, Missing, "[]\n"},
        ErrorCase{"ExtractMissing", Problem::MissingFile, {"extract", "ARCHIVE", "OUT"}, 1, Missing},
        ErrorCase{"LsNotAnArchive", Problem::NotAnArchive, {"ls", "ARCHIVE"}, 1, NotArchive},
        ErrorCase{"CatNotAnArchive", Problem::NotAnArchive, {"cat", "ARCHIVE", "units\\GOOD.FBI"}, 1, NotArchive},
        ErrorCase{
            "ListNotAnArchive", Problem::NotAnArchive, {"list", "ARCHIVE", "--format", "json"}, 1, NotArchive, "[]\n"},
        ErrorCase{"ExtractNotAnArchive", Problem::NotAnArchive, {"extract", "ARCHIVE", "OUT"}, 1, NotArchive},
        ErrorCase{"LsEmpty", Problem::EmptyFile, {"ls", "ARCHIVE"}, 1, Empty},
        ErrorCase{"ListEmpty", Problem::EmptyFile, {"list", "ARCHIVE", "--format", "json"}, 1, Empty, "[]\n"},
        // ls reads no content, so a damaged entry still lists.
        ErrorCase{"LsDamaged", Problem::DamagedEntry, {"ls", "ARCHIVE"}, 0, ""},
        ErrorCase{"CatDamaged", Problem::DamagedEntry, {"cat", "ARCHIVE", "units\\BAD.FBI"}, 1, Damaged},
        ErrorCase{"CatUndamagedNeighbour", Problem::DamagedEntry, {"cat", "ARCHIVE", "units\\GOOD.FBI"}, 0, ""},
        // The entry is named, and the rest is listed.
        ErrorCase{"ListDamaged", Problem::DamagedEntry, {"list", "ARCHIVE"}, 1, Damaged, "\tunits\\GOOD.FBI\t"},
        ErrorCase{"ExtractDamaged", Problem::DamagedEntry, {"extract", "ARCHIVE", "OUT"}, 1, Damaged}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace marrowick::clitest
