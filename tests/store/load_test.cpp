// Load mode: appending an archive directory, or the whole archive, to a table.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/hpi_state.h"
#include "archive/read/loaded_archive.h"
#include "archive/write/writer.h"
#include "store/load/load_archive.h"
#include "store/load/process_archive.h"
#include "store/tables/errors.h"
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
  // Count sets the limit, not the length of Files, so slots beyond it are ignored even if they
  // hold old data.
  for (int i = 0; i < table.Count; ++i) paths.push_back(table.Files[i].UnpackedFile);
  return paths;
}

// Gives each test a temporary folder, an archive path in it, a recorder for messages and a new
// table. Tests rely on that table starting with a Count of 0.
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
  // "weapons\VELBEAMS.TDF" lies outside the directory asked for, so it must not turn up in the
  // table.
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n"),
                                        File("units\\EMPTY.FBI", ""), Directory("units\\extra"),
                                        File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n")});
  // The slot is filled by hand, and Count has to be raised with it: a load appends at Count, so
  // with 0 there the new entries would replace this one.
  SlotAt(*table_, 0) = store_test::FileSlot("units\\OLD.FBI", "old");
  table_->Count = 1;
  // Listed and Fields get values a load has no reason to touch, so that the checks at the end can
  // tell if it did.
  table_->Listed = 1;
  table_->Fields = {"Name"};

  const ProcessReport report = ProcessArchive(table_.get(), archivePath_, "units", LoadMode);

  // One old entry plus three from "units": two files and the directory "extra". The directory
  // "units" itself gets no slot when it is the one asked for.
  ASSERT_EQ(table_->Count, 4);
  EXPECT_EQ(table_->Files[0].UnpackedFile, "units\\OLD.FBI");
  EXPECT_EQ(table_->Files[0].Data, "old");

  const UnPacked& file = table_->Files[1];
  EXPECT_EQ(file.UnpackedFile, "units\\VELSCOUT.FBI");
  // The ten characters of "[UNITINFO]" plus the carriage return and line feed. Line ends are kept
  // as stored.
  EXPECT_EQ(file.PFileSize, 12);
  EXPECT_EQ(file.Data, "[UNITINFO]\r\n");
  EXPECT_EQ(file.IsDir, 0);
  EXPECT_EQ(file.ParentFile, archivePath_);
  EXPECT_EQ(file.Changed, 0);

  // An empty file still takes a slot. Its size and data match those of a directory, so IsDir is
  // what tells the two apart.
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

  // Listed stays at 1 although Count has gone from 1 to 4: loading does not update it.
  EXPECT_EQ(table_->Listed, 1);
  EXPECT_EQ(table_->Fields, LineList{"Name"});
  EXPECT_TRUE(report.Load.opened());
  EXPECT_TRUE(report.Load.UnreadableFiles.empty());
  EXPECT_TRUE(ui_.Messages.empty());
}

// Which entries each directory argument selects. Only the exact text "Allfiles" means
// the whole archive.
struct SelectionCase {
  // Passed as the directory argument of ProcessArchive. The paths are those expected in the table,
  // in slot order.
  std::string directory;
  std::vector<std::string> paths;
};

void PrintTo(const SelectionCase& testCase, std::ostream* out) { *out << '"' << testCase.directory << '"'; }

class LoadSelectionTest : public LoadTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LoadSelectionTest, SelectsTheEntriesOfTheDirectoryArgument) {
  // "units" is not listed as a directory here, yet the whole-archive case expects a slot for it:
  // the file's path is enough to put the directory in the archive. The directory "allfiles" is
  // there to be confused with the whole-archive word.
  fixtures::WriteArchive(archivePath_, {File("units\\A.FBI", "a"), Directory("allfiles"),
                                        File("allfiles\\NOTE.TXT", "n"), File("ROOT.TXT", "r")});
  ProcessArchive(table_.get(), archivePath_, GetParam().directory, LoadMode);
  EXPECT_EQ(PathsIn(*table_), GetParam().paths);
  EXPECT_TRUE(ui_.Messages.empty());
}

// Directory lookup ignores letter case, but the slot's path begins with the argument as the caller
// spelled it, so "ALLFILES" gives "ALLFILES\NOTE.TXT". Loading a directory leaves out the
// directory's own entry, while "Allfiles" includes it. A directory the archive lacks gives an
// empty table and no message.
INSTANTIATE_TEST_SUITE_P(
    Directories, LoadSelectionTest,
    ::testing::Values(SelectionCase{"Allfiles",
                                    {"units", "units\\A.FBI", "allfiles", "allfiles\\NOTE.TXT", "ROOT.TXT"}},
                      SelectionCase{"units", {"units\\A.FBI"}}, SelectionCase{"ALLFILES", {"ALLFILES\\NOTE.TXT"}},
                      SelectionCase{"allfiles", {"allfiles\\NOTE.TXT"}}, SelectionCase{"features\\corpses", {}}));

TEST_F(LoadTest, SameEntryFromTwoArchivesGivesTwoEntries) {
  const std::string otherPath = folder_ / "other.hpi";
  fixtures::WriteArchive(archivePath_, {File("units\\A.FBI", "first")});
  fixtures::WriteArchive(otherPath, {File("units\\A.FBI", "second")});
  ProcessArchive(table_.get(), archivePath_, "units", LoadMode);
  ProcessArchive(table_.get(), otherPath, "units", LoadMode);
  // Nothing is merged or replaced when paths are equal. ParentFile is what tells the two entries
  // apart.
  ASSERT_EQ(table_->Count, 2);
  EXPECT_EQ(table_->Files[0].ParentFile, archivePath_);
  EXPECT_EQ(table_->Files[0].Data, "first");
  EXPECT_EQ(table_->Files[1].ParentFile, otherPath);
  EXPECT_EQ(table_->Files[1].Data, "second");
  EXPECT_EQ(table_->Files[1].UnpackedFile, table_->Files[0].UnpackedFile);
}

TEST_F(LoadTest, FileTheLibraryCannotOpenIsLeftOutWithoutAGap) {
  fixtures::WriteArchive(archivePath_,
                         {File("units\\A.FBI", "aaa"), File("units\\B.FBI", "bbb"), File("units\\C.FBI", "ccc")});
  // Chunks are counted from 0 across the archive here, so 1 is the data of B.FBI. The error
  // expected below says "chunk 0" because it counts within that file.
  fixtures::DamageChunk(archivePath_, 1);

  const LoadReport report = LoadArchive(*table_, archivePath_, "units");

  // C.FBI moves up into slot 1. A file that fails must not use up a slot, or Count would include
  // an entry without data.
  EXPECT_EQ(PathsIn(*table_), (std::vector<std::string>{"units\\A.FBI", "units\\C.FBI"}));
  EXPECT_EQ(table_->Files[1].Data, "ccc");
  const UnreadableFile damaged{"units\\B.FBI",
                               archive::Error{"chunk 0: chunk checksum does not match", archive::ErrorKind::Damaged}};
  EXPECT_EQ(report.UnreadableFiles, std::vector<UnreadableFile>{damaged});
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(LoadTest, AnArchiveThatCannotBeOpenedReportsWhy) {
  const std::string missing = folder_ / "missing.ufo";
  const LoadReport report = LoadArchive(*table_, missing, "units");
  EXPECT_FALSE(report.opened());
  // The outcome carries two texts: a sentence with a plain reason, and a cause that keeps the
  // system's own wording.
  EXPECT_EQ(report.outcome.sentence, "Could not open " + missing + ": the file does not exist");
  EXPECT_EQ(report.outcome.cause.message, "cannot open " + missing + ": No such file or directory");
  EXPECT_EQ(report.outcome.cause.kind, archive::ErrorKind::NotFound);
  EXPECT_EQ(table_->Count, 0);
}

// From an archive read once: several directories share the read, a file larger than
// the limit is named with its size and takes no slot, and each file loaded is handed
// on once it is in its slot.
TEST_F(LoadTest, FromOneReadLeavesLargeFilesUnreadAndHandsOnEachFile) {
  // With the limit of 20 used below, EDGE.FBI at exactly 20 bytes is loaded and BIG.FBI at 21 is
  // not: the limit itself is still allowed.
  fixtures::WriteArchive(archivePath_,
                         {File("units\\SMALL.FBI", "UnitNumber=1;"), File("units\\BIG.FBI", std::string(21, 'x')),
                          File("units\\EDGE.FBI", std::string(20, 'e')), Directory("units\\sub"),
                          File("weapons\\W.TDF", "[W]")});
  auto read = archive::LoadedArchive::Read(archivePath_);
  // Must stop the test on failure, because the loads below dereference the result: the first star
  // reaches the held pointer, the second the archive.
  ASSERT_TRUE(read.ok()) << read.message();
  std::vector<std::string> handedOn;
  const FileLoaded heard = [&](UnPacked& slot) {
    // The slot handed on has to be the last one counted. A callback can then find its entry
    // through the table, at Count - 1.
    EXPECT_EQ(&slot, &table_->Files[table_->Count - 1]) << "the slot is counted before it is handed on";
    handedOn.push_back(slot.UnpackedFile + "=" + slot.Data);
  };

  const LoadReport units = LoadArchive(*table_, **read, archivePath_, "units", 20, heard);
  // The path argument is only a label when the archive is already read: "shown.ufo" does not
  // exist, and it still ends up as the ParentFile of the slot.
  const LoadReport weapons = LoadArchive(*table_, **read, "shown.ufo", "WEAPONS", 20, heard);

  EXPECT_EQ(PathsIn(*table_),
            (std::vector<std::string>{"units\\SMALL.FBI", "units\\EDGE.FBI", "units\\sub", "WEAPONS\\W.TDF"}));
  // Three calls for four slots: the directory "units\sub" takes a slot but is not handed on.
  // BIG.FBI gets neither.
  EXPECT_EQ(handedOn, (std::vector<std::string>{"units\\SMALL.FBI=UnitNumber=1;",
                                                "units\\EDGE.FBI=" + std::string(20, 'e'), "WEAPONS\\W.TDF=[W]"}));
  EXPECT_EQ(table_->Files[3].ParentFile, "shown.ufo");
  EXPECT_TRUE(units.opened());
  ASSERT_EQ(units.UnreadableFiles.size(), 1u);
  // The path is spelled as a loaded slot's would be, and the message is just the size. TooLarge
  // separates a file left unread by choice from a damaged one.
  EXPECT_EQ(units.UnreadableFiles[0], (UnreadableFile{"units\\BIG.FBI", archive::Error{"21 bytes"}}));
  EXPECT_TRUE(units.UnreadableFiles[0].TooLarge);
  EXPECT_TRUE(weapons.UnreadableFiles.empty());
  EXPECT_TRUE(ui_.Messages.empty());
}

// Entries whose names differ only in letter case, or not at all, are each loaded with
// their own bytes, not with those of the first entry that their path would find.
TEST_F(LoadTest, EntriesOfOneNameEachKeepTheirOwnBytes) {
  // The writer is used directly so that entries can be added one at a time under a single
  // directory node, even with equal names.
  archive::ArchiveWriter writer;
  const auto units = writer.CarryDirectory(archive::ArchiveWriter::RootNode, "units");
  const auto carry = [&](const char* name, std::string_view text) {
    // The span only views the text. The callers pass string literals, so the bytes remain valid
    // until WriteTo has run.
    writer.CarryFile(units, name, std::as_bytes(std::span(text.data(), text.size())), archive::Compression::Lz77);
  };
  carry("VELSCOUT.FBI", "UnitNumber=1;");
  carry("velscout.fbi", "UnitNumber=2;");
  carry("VELSCOUT.FBI", "UnitNumber=3;");
  ASSERT_TRUE(writer.WriteTo(archivePath_).ok());

  // Loading one directory and loading the whole archive both have to keep the bytes apart.
  for (const std::string& directory : std::vector<std::string>{"units", AllFiles}) {
    // Starts again at slot 0 with the same table. The slots keep their old contents until the load
    // overwrites them.
    table_->Count = 0;
    const LoadReport report = LoadArchive(*table_, archivePath_, directory);
    EXPECT_TRUE(report.UnreadableFiles.empty());
    const std::size_t first = directory == AllFiles ? 1 : 0;  // the whole archive lists the directory first
    // Three files make 3 slots for "units" and 4 for the whole archive. Checking the count first
    // keeps the indexes below within what this pass loaded.
    ASSERT_EQ(table_->Count, first + 3) << directory;
    EXPECT_EQ(table_->Files[first].Data, "UnitNumber=1;") << directory;
    // The file name keeps its stored letter case, which shows that the second entry was not taken
    // for the first.
    EXPECT_EQ(table_->Files[first + 1].UnpackedFile, "units\\velscout.fbi") << directory;
    EXPECT_EQ(table_->Files[first + 1].Data, "UnitNumber=2;") << directory;
    // This entry has exactly the same path as the first, so a lookup by path would return
    // "UnitNumber=1;" here.
    EXPECT_EQ(table_->Files[first + 2].Data, "UnitNumber=3;") << directory;
  }
}

// An archive that cannot be opened gives no message and changes nothing, in every
// mode that opens one.
struct UnopenableCase {
  std::string name;
  // Left empty for extraction, where the test builds the folder itself.
  std::string directory;
  std::uint8_t mode;
};

void PrintTo(const UnopenableCase& testCase, std::ostream* out) { *out << testCase.name; }

class UnopenableArchiveTest : public LoadTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableArchiveTest, ChangesNothingAndSaysNothing) {
  const std::string notAnArchive = folder_ / "notes.hpi";
  fixtures::WriteBytes(notAnArchive, "This is plain text, not an archive.\r\n");
  // Two ways to fail: a file that exists but is no archive, and a path with nothing there.
  for (const std::string& path : {notAnArchive, (folder_ / "missing.ufo").string()}) {
    // Extraction reads this argument as a destination folder. It depends on the temporary folder
    // of the running test, so it cannot be a fixed parameter.
    const std::string directory = GetParam().mode == ExtractMode ? (folder_ / "out/").string() : GetParam().directory;
    const ProcessReport report = ProcessArchive(table_.get(), path, directory, GetParam().mode);
    EXPECT_EQ(table_->Count, 0) << path;
    EXPECT_FALSE(report.Load.opened()) << path;
    // Checked in all three modes, so the Extract part of the report reads NotOpened after a failed
    // load too.
    EXPECT_EQ(report.Extract.outcome, ExtractOutcome::NotOpened) << path;
  }
  // Only the file written above remains, so "out" was not created either.
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()), std::vector<std::string>{"notes.hpi"});
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, UnopenableArchiveTest,
                         ::testing::Values(UnopenableCase{"LoadDirectory", "units", LoadMode},
                                           UnopenableCase{"LoadAll", AllFiles, LoadMode},
                                           UnopenableCase{"Extract", "", ExtractMode}),
                         [](const auto& testCase) { return testCase.param.name; });

// A table grows as a load needs: past 2,048 entries, what a load appends takes the
// next slots, and the entries before it stay where they were.
TEST_F(LoadTest, AppendsPastAnyFixedSizeWithoutMovingTheEntriesBefore) {
  fixtures::WriteArchive(archivePath_,
                         {Directory("units"), File("units\\LAST.FBI", "last"), File("units\\MORE.FBI", "more")});
  // Count is raised without filling the slots: the load only needs to know where to append, here
  // at slot 2048.
  table_->Count = 2048;
  // The last counted slot. Its address is taken before the load so that it can be compared
  // afterwards.
  const UnPacked* before = &SlotAt(*table_, 2047);
  // The number of open handles before the load; the same number afterwards shows that the load
  // released what it opened.
  const std::size_t handlesBefore = archive::LiveHpiHandles();
  ProcessArchive(table_.get(), archivePath_, "units", LoadMode);
  EXPECT_EQ(table_->Count, 2050);
  // The same address means that growing did not move the slot, so a pointer taken to it before the
  // load still holds.
  EXPECT_EQ(&SlotAt(*table_, 2047), before);
  EXPECT_EQ(SlotAt(*table_, 2048).UnpackedFile, "units\\LAST.FBI");
  EXPECT_EQ(SlotAt(*table_, 2049).Data, "more");
  EXPECT_EQ(archive::LiveHpiHandles(), handlesBefore);
  // A directory the archive lacks adds nothing, however many entries the table holds.
  ProcessArchive(table_.get(), archivePath_, "download", LoadMode);
  // Still 2048 + 2: a directory that is not found leaves Count alone.
  EXPECT_EQ(table_->Count, 2050);
}

}  // namespace
}  // namespace marrowick
