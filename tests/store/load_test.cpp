// Load mode: appending an archive directory, or the whole archive, to a table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/hpi_state.h"
#include "store/errors.h"
#include "store/load_archive.h"
#include "store/process_archive.h"
#include "store_test_support.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::RecordingInterface;
using fixtures::TempFolder;

// The paths of slots 0 to Count - 1.
std::vector<std::string> PathsIn(const AllUnpacked& table) {
  std::vector<std::string> paths;
  for (int i = 0; i < table.Count; ++i) paths.push_back(table.Files[i].UnpackedFile);
  return paths;
}

class LoadTest : public ::testing::Test {
 protected:
  LoadTest() : archivePath_(folder_ / "mod.ufo") {}

  TempFolder folder_;
  std::string archivePath_;
  RecordingInterface ui_;
  ScopedUserInterface scope_{ui_};
  std::unique_ptr<AllUnpacked> table_ = std::make_unique<AllUnpacked>();
};

TEST_F(LoadTest, DirectoryLoadAppendsAfterTheEntriesAlreadyThere) {
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n"),
                                        File("units\\EMPTY.FBI", ""), Directory("units\\extra"),
                                        File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n")});
  table_->Files[0] = store_test::FileSlot("units\\OLD.FBI", "old");
  table_->Count = 1;
  table_->Listed = 1;
  table_->Fields = {"Name"};

  ProcessArchive(table_.get(), archivePath_, "units", LoadMode);

  ASSERT_EQ(table_->Count, 4);
  EXPECT_EQ(table_->Files[0].UnpackedFile, "units\\OLD.FBI");
  EXPECT_EQ(table_->Files[0].Data, "old");

  const UnPacked& file = table_->Files[1];
  EXPECT_EQ(file.UnpackedFile, "units\\VELSCOUT.FBI");
  EXPECT_EQ(file.PFileSize, 12);
  EXPECT_EQ(file.Data, "[UNITINFO]\r\n");
  EXPECT_EQ(file.IsDir, 0);
  EXPECT_EQ(file.ParentFile, archivePath_);
  EXPECT_EQ(file.Changed, 0);

  const UnPacked& empty = table_->Files[2];
  EXPECT_EQ(empty.UnpackedFile, "units\\EMPTY.FBI");
  EXPECT_EQ(empty.PFileSize, 0);
  EXPECT_TRUE(empty.Data.empty());
  EXPECT_EQ(empty.IsDir, 0);

  const UnPacked& directory = table_->Files[3];
  EXPECT_EQ(directory.UnpackedFile, "units\\extra");
  EXPECT_EQ(directory.IsDir, DirectoryMark);
  EXPECT_TRUE(directory.Data.empty());
  EXPECT_EQ(directory.ParentFile, archivePath_);

  EXPECT_EQ(table_->Listed, 1);
  EXPECT_EQ(table_->Fields, LineList{"Name"});
  EXPECT_TRUE(ui_.CloseCommandsEnabled);
  EXPECT_TRUE(ui_.Messages.empty());
}

// Which entries each directory argument selects, and whether it enables the Close
// commands. Only the exact text "Allfiles" means the whole archive.
struct SelectionCase {
  std::string directory;
  std::vector<std::string> paths;
  bool enablesClose;
};

void PrintTo(const SelectionCase& testCase, std::ostream* out) { *out << '"' << testCase.directory << '"'; }

class LoadSelectionTest : public LoadTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LoadSelectionTest, SelectsTheEntriesOfTheDirectoryArgument) {
  fixtures::WriteArchive(archivePath_, {File("units\\A.FBI", "a"), Directory("allfiles"),
                                        File("allfiles\\NOTE.TXT", "n"), File("ROOT.TXT", "r")});
  ProcessArchive(table_.get(), archivePath_, GetParam().directory, LoadMode);
  EXPECT_EQ(PathsIn(*table_), GetParam().paths);
  EXPECT_EQ(ui_.CloseCommandsEnabled, GetParam().enablesClose);
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Directories, LoadSelectionTest,
    ::testing::Values(
        SelectionCase{"Allfiles",
                      {"units", "units\\A.FBI", "allfiles", "allfiles\\NOTE.TXT", "ROOT.TXT"},
                      false},
        SelectionCase{"units", {"units\\A.FBI"}, true},
        SelectionCase{"ALLFILES", {"ALLFILES\\NOTE.TXT"}, true},
        SelectionCase{"allfiles", {"allfiles\\NOTE.TXT"}, true},
        SelectionCase{"features\\corpses", {}, true}));

TEST_F(LoadTest, SameEntryFromTwoArchivesGivesTwoEntries) {
  const std::string otherPath = folder_ / "other.hpi";
  fixtures::WriteArchive(archivePath_, {File("units\\A.FBI", "first")});
  fixtures::WriteArchive(otherPath, {File("units\\A.FBI", "second")});
  ProcessArchive(table_.get(), archivePath_, "units", LoadMode);
  ProcessArchive(table_.get(), otherPath, "units", LoadMode);
  ASSERT_EQ(table_->Count, 2);
  EXPECT_EQ(table_->Files[0].ParentFile, archivePath_);
  EXPECT_EQ(table_->Files[0].Data, "first");
  EXPECT_EQ(table_->Files[1].ParentFile, otherPath);
  EXPECT_EQ(table_->Files[1].Data, "second");
  EXPECT_EQ(table_->Files[1].UnpackedFile, table_->Files[0].UnpackedFile);
}

TEST_F(LoadTest, FileTheLibraryCannotOpenIsLeftOutWithoutAGap) {
  fixtures::WriteArchive(archivePath_, {File("units\\A.FBI", "aaa"), File("units\\B.FBI", "bbb"),
                                        File("units\\C.FBI", "ccc")});
  fixtures::DamageChunk(archivePath_, 1);

  const LoadReport report = LoadArchive(*table_, archivePath_, "units");

  EXPECT_EQ(PathsIn(*table_), (std::vector<std::string>{"units\\A.FBI", "units\\C.FBI"}));
  EXPECT_EQ(table_->Files[1].Data, "ccc");
  const UnreadableFile damaged{
      "units\\B.FBI", archive::Error{"chunk 0: chunk checksum does not match", archive::ErrorKind::Damaged}};
  EXPECT_EQ(report.UnreadableFiles, std::vector<UnreadableFile>{damaged});
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(LoadTest, AnArchiveThatCannotBeOpenedReportsWhy) {
  const std::string missing = folder_ / "missing.ufo";
  const LoadReport report = LoadArchive(*table_, missing, "units");
  EXPECT_FALSE(report.Opened);
  EXPECT_EQ(report.OpenFailure.message, "cannot open " + missing + ": No such file or directory");
  EXPECT_EQ(report.OpenFailure.kind, archive::ErrorKind::NotFound);
  EXPECT_EQ(table_->Count, 0);
}

// An archive that cannot be opened gives no message and changes nothing, in every
// mode that opens one.
struct UnopenableCase {
  std::string name;
  std::string directory;
  std::uint8_t mode;
};

void PrintTo(const UnopenableCase& testCase, std::ostream* out) { *out << testCase.name; }

class UnopenableArchiveTest : public LoadTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableArchiveTest, ChangesNothingAndSaysNothing) {
  const std::string notAnArchive = folder_ / "notes.hpi";
  fixtures::WriteBytes(notAnArchive, "This is plain text, not an archive.\r\n");
  for (const std::string& path : {notAnArchive, (folder_ / "missing.ufo").string()}) {
    const std::string directory = GetParam().mode == ExtractMode ? (folder_ / "out/").string() : GetParam().directory;
    ProcessArchive(table_.get(), path, directory, GetParam().mode);
    EXPECT_EQ(table_->Count, 0) << path;
  }
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()), std::vector<std::string>{"notes.hpi"});
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_FALSE(ui_.CloseCommandsEnabled);
}

INSTANTIATE_TEST_SUITE_P(Modes, UnopenableArchiveTest,
                         ::testing::Values(UnopenableCase{"LoadDirectory", "units", LoadMode},
                                           UnopenableCase{"LoadAll", AllFiles, LoadMode},
                                           UnopenableCase{"Extract", "", ExtractMode}),
                         [](const auto& testCase) { return testCase.param.name; });

// The table's last slot: a load that ends with 2048 entries finishes, but an entry
// that lands in slot 2048 makes the next step fail, since every step stores into the
// free slot, the one that only reports the end included.
struct CapacityCase {
  std::vector<FixtureEntry> entries;
  bool raises;
  int countAfter;
};

void PrintTo(const CapacityCase& testCase, std::ostream* out) {
  *out << (testCase.raises ? "OneEntryMore" : "NothingMore");
}

class LoadCapacityTest : public LoadTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(LoadCapacityTest, StopsWithTheRangeErrorOnlyWhenSlot2048IsTaken) {
  fixtures::WriteArchive(archivePath_, GetParam().entries);
  table_->Count = 2048;
  const std::size_t handlesBefore = archive::LiveHpiHandles();
  if (GetParam().raises) {
    EXPECT_THROW(ProcessArchive(table_.get(), archivePath_, "units", LoadMode), RangeError);
  } else {
    EXPECT_NO_THROW(ProcessArchive(table_.get(), archivePath_, "units", LoadMode));
  }
  EXPECT_EQ(table_->Count, GetParam().countAfter);
  // The archive is closed however the load ends.
  EXPECT_EQ(archive::LiveHpiHandles(), handlesBefore);
  if (GetParam().countAfter == 2049) {
    EXPECT_EQ(table_->Files[2048].UnpackedFile, "units\\LAST.FBI");
    EXPECT_EQ(table_->Files[2048].Data, "last");
    // A full table takes nothing more, not even an empty directory.
    EXPECT_THROW(ProcessArchive(table_.get(), archivePath_, "download", LoadMode), RangeError);
    EXPECT_EQ(table_->Count, 2049);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LastSlot, LoadCapacityTest,
    ::testing::Values(CapacityCase{{File("weapons\\W.TDF", "w")}, false, 2048},
                      CapacityCase{{File("units\\LAST.FBI", "last")}, true, 2049}));

}  // namespace
}  // namespace marrowick
