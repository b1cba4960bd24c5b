// Pack mode: writing a table into a new archive, and what a refused entry or a
// failed write leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/hpi.h"
#include "archive/hpi_state.h"
#include "store/load/process_archive.h"
#include "store/tables/errors.h"
#include "store/write/pack_archive.h"
#include "store_test_support.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::RecordingInterface;
using fixtures::TempFolder;
using store_test::DirSlot;
using store_test::FileSlot;

// Each slot is written at index Count before Count is raised. SlotAt makes the slot just past the
// counted ones and refuses anything beyond it, so the two steps must take turns for every entry.
std::unique_ptr<AllUnpacked> TableOf(const std::vector<UnPacked>& slots) {
  auto table = std::make_unique<AllUnpacked>();
  for (const UnPacked& slot : slots) {
    SlotAt(*table, table->Count) = slot;
    IncrementCounter(table->Count);
  }
  return table;
}

class PackTest : public ::testing::Test {
 protected:
  // The path is built from folder_, so folder_ has to stay declared before archivePath_: members
  // are initialised in the order of their declaration.
  PackTest() : archivePath_(folder_ / "mod.ufo") {}

  // An archive already at the target, which a pack that does not finish must keep.
  std::string WriteOldArchive() {
    fixtures::WriteArchive(archivePath_, {File("units\\OLD.FBI", "old")});
    // The bytes are read back from disk, so a test can compare the whole file later and not just
    // its entries.
    return fixtures::ReadBytes(archivePath_);
  }

  TempFolder folder_;
  std::string archivePath_;
  RecordingInterface ui_;
  // Declared after ui_ so that it is destroyed first: the previous interface is back in place
  // before the recording one goes away.
  ScopedUserInterface scope_{ui_};
};

TEST_F(PackTest, AddsDirectoriesAndFilesInSlotOrder) {
  // B comes before A, and the table holds an empty file and two directories with nothing in them.
  // Sorting the entries or dropping the empty ones would therefore change the list read back.
  const auto table =
      TableOf({DirSlot("units"), FileSlot("units\\B.FBI", "bbb"), DirSlot("units\\empty"), FileSlot("units\\A.FBI", ""),
               DirSlot("weapons"), FileSlot("weapons\\W.TDF", "[W]\r\n"), DirSlot("download")});
  // With an archive already in place, the pack has to replace it: the list expected below has no
  // units\OLD.FBI.
  WriteOldArchive();

  const ProcessReport report = ProcessArchive(table.get(), archivePath_, "ignored", PackMode);

  EXPECT_EQ(report.Pack.outcome, PackOutcome::Packed);
  EXPECT_TRUE(report.Pack.outcome.sentence.empty());
  EXPECT_EQ(fixtures::ReadArchive(archivePath_),
            (std::vector<FixtureEntry>{Directory("units"), File("units\\B.FBI", "bbb"), Directory("units\\empty"),
                                       File("units\\A.FBI", ""), Directory("weapons"),
                                       File("weapons\\W.TDF", "[W]\r\n"), Directory("download")}));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(PackTest, WritesTheSameArchiveAsTheLibrarysLz77Pack) {
  // Five thousand equal characters shrink a great deal when compressed, so storing the text
  // unpacked would show up in the comparison of bytes.
  const std::string text(5000, 'x');
  const auto table = TableOf({DirSlot("units"), FileSlot("units\\A.FBI", text)});
  ProcessArchive(table.get(), archivePath_, "", PackMode);

  const std::string lz77Path = folder_ / "lz77.ufo";
  fixtures::WriteArchive(lz77Path, {Directory("units"), File("units\\A.FBI", text)}, hpi::CompressLz77);
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), fixtures::ReadBytes(lz77Path));
}

TEST_F(PackTest, EmptyTableRaisesTheRangeErrorAndKeepsTheOldArchive) {
  const std::string before = WriteOldArchive();
  const auto table = std::make_unique<AllUnpacked>();
  // Taken just before the call and compared with the count after it, so the check does not depend
  // on how many handles are open elsewhere.
  const std::size_t handlesBefore = archive::LiveHpiHandles();
  // An empty table is reported by an exception and not in the returned report, so the open pack
  // has to be released while the exception passes through.
  EXPECT_THROW(ProcessArchive(table.get(), archivePath_, "", PackMode), RangeError);
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(archive::LiveHpiHandles(), handlesBefore) << "the abandoned pack is released";
}

TEST_F(PackTest, ReportsEveryRefusedEntryAndKeepsTheOldArchive) {
  const std::string before = WriteOldArchive();
  // Slots 1 and 3 are the refused ones: the first has two backslashes in a row, and the second
  // reuses the path of the directory in slot 0. The file between them and the one after them are
  // acceptable, so the pack must go on past a refusal to find the second, yet still write nothing.
  const auto table = TableOf({DirSlot("units"), DirSlot("units\\\\twice"), FileSlot("units\\A.FBI", "a"),
                              FileSlot("units", "a file over a directory"), FileSlot("units\\Z.FBI", "z")});

  const std::size_t handlesBefore = archive::LiveHpiHandles();
  const PackReport report = PackArchive(*table, archivePath_);
  EXPECT_EQ(report.outcome, PackOutcome::EntryRefused);
  EXPECT_EQ(archive::LiveHpiHandles(), handlesBefore) << "the abandoned pack is released";

  EXPECT_TRUE(ui_.Messages.empty()) << "the pack shows nothing itself";
  // Each refusal gives its own text and then its cause on the next line, with a blank line between
  // refusals, in slot order. Directories and files are worded differently.
  EXPECT_EQ(report.outcome.sentence, "Error creating directory units\\\\twice in " + archivePath_ +
                                         "\npath \"units\\\\twice\" has an empty component\n\n"
                                         "Error adding file units to " +
                                         archivePath_ + " in memory\n" + "\"units\" names a directory");
  // The sentence gathers both refusals, but cause holds a single error, so the order of the slots
  // decides which one a caller sees there.
  EXPECT_EQ(report.outcome.cause.message, "path \"units\\\\twice\" has an empty component") << "the first refusal's";
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
}

// Targets that cannot take the archive: a folder in the way, or a missing folder.
struct FailedTargetCase {
  std::string name;
  std::string target;  // below the test's folder
  bool folderInTheWay;
  // A function and not a fixed text, because the temporary folder's path is known only once the
  // test runs.
  std::function<std::string(const std::string& folder)> cause;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// FailedTargetCase; it makes a failure show the case's name.
void PrintTo(const FailedTargetCase& testCase, std::ostream* out) { *out << testCase.name; }

class PackFailedWriteTest : public PackTest, public ::testing::WithParamInterface<FailedTargetCase> {};

TEST_P(PackFailedWriteTest, ReportsTheMessageAndLeavesTheTargetAsItWas) {
  const std::string target = folder_ / GetParam().target;
  if (GetParam().folderInTheWay) std::filesystem::create_directory(target);
  const auto table = TableOf({FileSlot("A.TXT", "a")});

  const PackReport report = PackArchive(*table, target);
  EXPECT_EQ(report.outcome, PackOutcome::PackFailed);

  EXPECT_TRUE(ui_.Messages.empty()) << "the pack shows nothing itself";
  EXPECT_EQ(report.outcome.sentence,
            "Error packing" + target + " in memory.\n" + GetParam().cause(folder_.Path().string()));
  // Comparing the whole tree also catches a temporary file left behind. In the first case just the
  // folder in the way remains; in the second the tree is empty, so the missing parent folder must
  // not have been created either.
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()),
            GetParam().folderInTheWay ? std::vector<std::string>{GetParam().target} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Targets, PackFailedWriteTest,
                         ::testing::Values(FailedTargetCase{"FolderInTheWay", "mod.ufo", true,
                                                            [](const std::string& folder) {
                                                              return folder +
                                                                     "/mod.ufo exists and is not a regular file";
                                                            }},
                                           FailedTargetCase{"MissingFolder", "missing/mod.ufo", false,
                                                            [](const std::string& folder) {
                                                              return "cannot create a file in " + folder +
                                                                     "/missing: No such file or directory";
                                                            }}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(PackTest, OtherModesDoNothing) {
  const std::string before = WriteOldArchive();
  auto table = TableOf({FileSlot("A.TXT", "a")});
  for (std::uint8_t mode : {2, 4, 255}) {
    // One directory is a path on disk and the other looks like a path inside an archive, so a mode
    // wrongly taken for extracting or loading would have something to work with. The tree check at
    // the end shows that "out" was not created.
    for (const std::string& directory : {(folder_ / "out/").string(), std::string("units")}) {
      const ProcessReport report = ProcessArchive(table.get(), archivePath_, directory, mode);
      // All three parts of the report must still read as not begun, since a caller may look at any
      // of them whatever the mode was.
      EXPECT_EQ(report.Pack.outcome, PackOutcome::NotStarted);
      EXPECT_FALSE(report.Load.opened());
      EXPECT_EQ(report.Extract.outcome, ExtractOutcome::NotOpened);
    }
  }
  // The table was passed as changeable, so its count is checked too: a load would have replaced
  // its one entry.
  EXPECT_EQ(table->Count, 1);
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()), std::vector<std::string>{"mod.ufo"});
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace marrowick
