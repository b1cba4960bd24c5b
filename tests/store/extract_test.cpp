// Extract mode: copying an archive into a folder, and keeping hostile entry paths
// from leading out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/load/process_archive.h"
#include "store/write/extract_archive.h"
#include "store_test_support.h"
#include "tests/support/file_open_counter.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::RecordingInterface;
using fixtures::TempFolder;

// One entry path and the verdict expected for it. The verdict comes from the text alone, since the
// test hands over a bare string with no folder or archive.
struct PathCase {
  std::string path;
  bool leadsOut;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. The quotes
// keep the empty path visible in a test listing.
void PrintTo(const PathCase& testCase, std::ostream* out) { *out << '"' << testCase.path << '"'; }

class LeadsOutOfFolderTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(LeadsOutOfFolderTest, JudgesBothSeparators) {
  EXPECT_EQ(LeadsOutOfFolder(GetParam().path), GetParam().leadsOut) << GetParam().path;
}

// A ".." counts only as a whole component between separators, so "a..b\..c\d.." and "..." pass.
// The check does not resolve the path: "units/.." would end at the folder itself and is still
// refused. "units\../evil" is caught only if both separators split the same path. A leading
// separator or a colon in any component is refused too, as in "units\c:evil".
INSTANTIATE_TEST_SUITE_P(
    Paths, LeadsOutOfFolderTest,
    ::testing::Values(PathCase{"units\\VELSCOUT.FBI", false}, PathCase{"units/VELSCOUT.FBI", false},
                      PathCase{"a..b\\..c\\d..", false}, PathCase{"...", false}, PathCase{".\\units", false},
                      PathCase{"", false}, PathCase{"..", true}, PathCase{"..\\evil", true}, PathCase{"../evil", true},
                      PathCase{"units\\..\\..\\evil", true}, PathCase{"units/..", true},
                      PathCase{"units\\../evil", true}, PathCase{"\\evil", true}, PathCase{"/evil", true},
                      PathCase{"c:\\evil", true}, PathCase{"c:evil", true}, PathCase{"units\\c:evil", true}));

class ExtractTest : public ::testing::Test {
 protected:
  // archivePath_ is built from folder_, so folder_ must stay declared before it: members are
  // initialised in declaration order.
  ExtractTest() : archivePath_(folder_ / "mod.hpi") {}

  TempFolder folder_;
  std::string archivePath_;
  RecordingInterface ui_;
  // Holds a reference to ui_, so it is declared after it and is destroyed first.
  ScopedUserInterface scope_{ui_};
};

// The destination folder may end with either separator: "\" is one on this system too,
// as in the program's own folder "c:\temp\3\".
class ExtractFolderTest : public ExtractTest, public ::testing::WithParamInterface<std::string> {};

// Runs once for each separator at the end of the destination. Entry names join that text to form
// the output paths, so both endings have to give the same tree.
TEST_P(ExtractFolderTest, CopiesEveryEntryUnderItsPath) {
  // The list covers the shapes an entry can take: a file in a directory, an empty directory, a
  // nested directory and a file of zero bytes at the root.
  fixtures::WriteArchive(archivePath_,
                         {Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n"), Directory("units\\empty"),
                          Directory("features"), Directory("features\\corpses"),
                          File("features\\corpses\\DEAD.TDF", "[DEAD]\r\n"), File("ROOT.TXT", "")});
  // Extraction does not create the destination itself, as
  // MissingFolderIsNotCreatedAndNothingIsShown checks, so it has to exist first.
  std::filesystem::create_directory(folder_.Path() / "out");

  // Extract mode gets a null table here, so it must work without one.
  ProcessArchive(nullptr, archivePath_, folder_ / ("out" + GetParam()), ExtractMode);

  const auto out = folder_.Path() / "out";
  // The expected paths use "/" and are in byte order, which puts the upper-case ROOT.TXT ahead of
  // "features". "units/empty" shows that a directory with nothing in it is still made.
  EXPECT_EQ(store_test::TreeBelow(out),
            (std::vector<std::string>{"ROOT.TXT", "features", "features/corpses", "features/corpses/DEAD.TDF", "units",
                                      "units/VELSCOUT.FBI", "units/empty"}));
  EXPECT_EQ(fixtures::ReadBytes(out / "units" / "VELSCOUT.FBI"), "[UNITINFO]\r\n");
  EXPECT_EQ(fixtures::ReadBytes(out / "features" / "corpses" / "DEAD.TDF"), "[DEAD]\r\n");
  EXPECT_EQ(fixtures::ReadBytes(out / "ROOT.TXT"), "");
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Separators, ExtractFolderTest, ::testing::Values("/", "\\"));

// A hostile archive: the library writes only sound names, so each case writes a
// harmless name and then changes its stored bytes (same length) into the hostile one.
struct HostileCase {
  // Becomes the suffix of the test name, so it has to be unique and limited to characters
  // GoogleTest accepts there.
  std::string name;
  std::vector<FixtureEntry> middle;  // entries between BEFORE.TXT and AFTER.TXT
  // Must match hostileName in length, because the bytes are replaced in place: "XXXEVIL.TXT" and
  // "..\EVIL.TXT" both have 11 characters.
  std::string storedName;
  std::string hostileName;
  std::vector<std::string> extracted;  // what the folder holds afterwards
};

void PrintTo(const HostileCase& testCase, std::ostream* out) { *out << testCase.name; }

class ExtractHostileTest : public ExtractTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(ExtractHostileTest, SkipsTheEntryAndWritesNothingOutsideTheFolder) {
  std::vector<FixtureEntry> entries{File("BEFORE.TXT", "before")};
  entries.insert(entries.end(), GetParam().middle.begin(), GetParam().middle.end());
  // Comes after the hostile entry, so finding it extracted proves that a refused entry is skipped
  // and does not end the run.
  entries.push_back(File("AFTER.TXT", "after"));
  fixtures::WriteArchive(archivePath_, entries);
  fixtures::RenameStored(archivePath_, GetParam().storedName, GetParam().hostileName);
  // Deep enough that two levels up is still inside the temporary folder.
  const auto out = folder_.Path() / "a" / "b" / "out";
  std::filesystem::create_directories(out);

  ProcessArchive(nullptr, archivePath_, out.string() + "/", ExtractMode);

  EXPECT_EQ(store_test::TreeBelow(out), GetParam().extracted);
  // The second listing covers the whole temporary folder. A file that escaped to "a/b" or "a"
  // would appear as an extra line, which the listing of "out" alone could not show.
  std::vector<std::string> everything{"a", "a/b", "a/b/out", "mod.hpi"};
  for (const std::string& path : GetParam().extracted) everything.push_back("a/b/out/" + path);
  // The extracted paths were added behind "mod.hpi" but sort ahead of it, so the list needs
  // sorting before it can equal the tree.
  std::sort(everything.begin(), everything.end());
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()), everything);
  EXPECT_TRUE(ui_.Messages.empty());
}

// In sorted order, not in the order of the archive, where BEFORE.TXT comes first.
const std::vector<std::string> kBeforeAndAfter{"AFTER.TXT", "BEFORE.TXT"};

// In ParentDirectory it is the directory that is renamed to "..", so the file below it, whose own
// name is harmless, must be dropped as well. In TwoLevelsUp only the file has a hostile name, so
// its parent "sub" is still created. That name also mixes both separators.
INSTANTIATE_TEST_SUITE_P(
    Names, ExtractHostileTest,
    ::testing::Values(
        HostileCase{"ParentDirectory", {Directory("XX"), File("XX\\EVIL.TXT", "evil")}, "XX", "..", kBeforeAndAfter},
        HostileCase{
            "BackslashParentInName", {File("XXXEVIL.TXT", "evil")}, "XXXEVIL.TXT", "..\\EVIL.TXT", kBeforeAndAfter},
        HostileCase{"SlashParentInName", {File("XXXEVIL.TXT", "evil")}, "XXXEVIL.TXT", "../EVIL.TXT", kBeforeAndAfter},
        HostileCase{"TwoLevelsUp",
                    {Directory("sub"), File("sub\\XXXXXXEVIL.TXT", "evil")},
                    "XXXXXXEVIL.TXT",
                    "..\\../EVIL.TXT",
                    {"AFTER.TXT", "BEFORE.TXT", "sub"}},
        HostileCase{"LeadingBackslash", {File("XEVIL.TXT", "evil")}, "XEVIL.TXT", "\\EVIL.TXT", kBeforeAndAfter},
        HostileCase{"LeadingSlash", {File("XEVIL.TXT", "evil")}, "XEVIL.TXT", "/EVIL.TXT", kBeforeAndAfter},
        HostileCase{"DriveColon", {File("XXEVIL.TXT", "evil")}, "XXEVIL.TXT", "c:EVIL.TXT", kBeforeAndAfter}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(ExtractTest, MissingFolderIsNotCreatedAndNothingIsShown) {
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\A.FBI", "a"), File("ROOT.TXT", "r")});
  const auto missing = folder_.Path() / "missing";

  // With no folder to write to, every entry fails. Through ProcessArchive this must neither throw
  // nor show a message; the next test reads the same failures from the report.
  EXPECT_NO_THROW(ProcessArchive(nullptr, archivePath_, missing.string() + "\\", ExtractMode));

  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(ui_.Messages.empty());
}

// What was not written is reported to the caller, each with its cause.
TEST_F(ExtractTest, ReportsEveryEntryItCouldNotWriteAndWhy) {
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\A.FBI", "a"), File("ROOT.TXT", "r")});
  const std::string missing = (folder_.Path() / "missing").string();

  const ExtractReport report = ExtractArchive(archivePath_, missing + "/");

  EXPECT_EQ(report.outcome, ExtractOutcome::NoFolder);
  // Failures are listed one for each entry in archive order: "units", "units\A.FBI", then
  // "ROOT.TXT". ASSERT stops the test here if the count differs, so the indexes below stay in
  // range.
  ASSERT_EQ(report.Failures.size(), 3u);
  EXPECT_EQ(report.Failures[0].Destination, missing + "/units");
  EXPECT_EQ(report.Failures[0].Cause.message, "cannot create " + missing + "/units: No such file or directory");
  EXPECT_EQ(report.Failures[2].Destination, missing + "/ROOT.TXT");
  EXPECT_EQ(report.Failures[2].Cause.message, "cannot create " + missing + "/ROOT.TXT: No such file or directory");
  EXPECT_EQ(report.Failures[2].Cause.kind, archive::ErrorKind::NotFound);

  // Both the archive and the folder are missing here, and the outcome names the archive.
  const ExtractReport notOpened = ExtractArchive(missing + ".hpi", missing + "/");
  EXPECT_EQ(notOpened.outcome, ExtractOutcome::NotOpened);
  EXPECT_EQ(notOpened.outcome.sentence, "Could not open " + missing + ".hpi: the file does not exist");
  EXPECT_EQ(notOpened.outcome.cause.kind, archive::ErrorKind::NotFound);
}

// The window's extract mode reads the archive once, and a folder link inside the folder
// leads nothing out of it: what lies below the link is refused with the cause.
TEST_F(ExtractTest, ReadsTheArchiveOnceAndNeverWritesThroughALinkInsideTheFolder) {
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\VELSCOUT.FBI", "UnitNumber=1;"),
                                        Directory("weapons"), File("weapons\\VEL_PULSE.TDF", "[VEL_PULSE]")});
  const std::filesystem::path out = folder_.Path() / "out";
  const std::filesystem::path elsewhere = folder_.Path() / "elsewhere";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(elsewhere);
  // The link bears the name of a directory in the archive, so a plain write to
  // "out/units/VELSCOUT.FBI" would land in "elsewhere".
  std::filesystem::create_directory_symlink(elsewhere, out / "units");

  fixtures::FileOpenCounter opens(folder_.Path());
  const ExtractReport report = ExtractArchive(archivePath_, out.string() + "/");
  // The count is checked only where the counter works; the checks on the link run either way.
  if (opens.Works()) {
    EXPECT_EQ(opens.Opens("mod.hpi"), 1u);
  }

  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  // Two of the four entries fail: the directory "units", whose place the link takes, and the file
  // below it. The "weapons" pair comes later in the archive and is still written.
  ASSERT_EQ(report.Failures.size(), 2u);
  EXPECT_EQ(report.Failures[1].Destination, (out / "units" / "VELSCOUT.FBI").string());
  EXPECT_EQ(report.Failures[1].Cause.message, "cannot create " + (out / "units" / "VELSCOUT.FBI").string() +
                                                  ": units is a symbolic link, which extraction does not follow");
  EXPECT_TRUE(std::filesystem::is_regular_file(out / "weapons" / "VEL_PULSE.TDF"));
}

}  // namespace
}  // namespace marrowick
