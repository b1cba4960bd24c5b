/*
 * Checks the save of an edited text file from its lines down to the archive on disk. The first
 * tests take the steps alone: joining lines into bytes, adding up their size with an overflow
 * check, storing them in a loaded entry, and making the weight list from a report view. The
 * SaveEdit tests then run the whole path over a real archive in a temporary folder. They follow
 * SaveProgress to see how far a save came, and compare the entry, the weapon rows and the archive,
 * which can differ when a step fails.
 */
#include "catalogue/editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/workspace.h"
#include "store/errors.h"
#include "store/user_interface.h"
#include "tests/support/recording_interface.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::ReadArchive;
using fixtures::WriteArchive;

// ---- The bytes of a save ------------------------------------------------------------

struct SavedBytesCase {
  // Comes first so that the cases below read as a name, the lines and the bytes expected from
  // them.
  const char* Name;
  LineList Lines;
  std::string Bytes;
};

// Test names show the case's name, not its bytes.
void PrintTo(const SavedBytesCase& c, std::ostream* out) { *out << c.Name; }

class SavedBytesTest : public ::testing::TestWithParam<SavedBytesCase> {};

TEST_P(SavedBytesTest, EveryLineEndsInCrLf) {
  const SavedBytesCase& c = GetParam();
  EXPECT_EQ(SavedBytes(c.Lines), c.Bytes);
  // SavedSize must agree with the bytes that SavedBytes really makes. The cast is needed because a
  // string's size is unsigned and wider than the 32-bit size on 64-bit platforms.
  EXPECT_EQ(SavedSize(c.Lines), static_cast<std::int32_t>(c.Bytes.size()));
}

// No lines give no bytes, while a single empty line gives the two bytes of its CR LF. A CR or LF
// inside a line is kept as it is and not completed to a pair, and bytes above 0x7F pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, SavedBytesTest,
    ::testing::Values(
        SavedBytesCase{"NoLinesNoBytes", {}, ""},
        SavedBytesCase{"OneEmptyLine", {""}, "\r\n"},
        SavedBytesCase{"LastLineGainsCrLf", {"a=3;", "b=2;"}, "a=3;\r\nb=2;\r\n"},
        SavedBytesCase{"LoneCrLfTabAndHighBytesStay",
                       {std::string("a\rb\nc\td"), "\xE9\xFF\x80"},
                       std::string("a\rb\nc\td\r\n\xE9\xFF\x80\r\n")}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();

// The new size is the size so far plus the line's length plus 2 for CR LF, so 10 and 4 give 16.
// The last two calls land exactly on the largest 32-bit signed value, which is still allowed.
TEST(AddLineSizeTest, CountsLineAndCrLfUpToTheLargestSize) {
  EXPECT_EQ(AddLineSize(0, 0), 2);
  EXPECT_EQ(AddLineSize(10, 4), 16);
  EXPECT_EQ(AddLineSize(0, Largest - 2), Largest);
  EXPECT_EQ(AddLineSize(Largest - 2, 0), Largest);
}

// The first two calls go one byte past the limit: Largest - 1 plus 2 is Largest + 1. With the
// greatest size_t as the length, adding 2 before checking would wrap round to 1 and look valid, so
// the check has to come before the sum.
TEST(AddLineSizeTest, RaisesIntegerOverflowBeyondTheLargestSize) {
  EXPECT_THROW(AddLineSize(0, Largest - 1), OverflowError);
  EXPECT_THROW(AddLineSize(Largest - 1, 0), OverflowError);
  EXPECT_THROW(AddLineSize(Largest, 0), OverflowError);
  EXPECT_THROW(AddLineSize(0, std::numeric_limits<std::size_t>::max()), OverflowError);
  try {
    AddLineSize(Largest - 1, 0);
  } catch (const OverflowError& error) {
    EXPECT_EQ(ErrorText(error), "Integer overflow");
  }
}

// The size follows the new bytes: two lines of four characters, each with CR LF, make 12, where
// the old text without a final CR LF had 10. The path and the parent archive stay, since they say
// where the entry belongs.
TEST(StoreLinesTest, ReplacesBytesSizeAndMarksTheEntryChanged) {
  UnPacked entry{"weapons\\a.tdf", 10, "a=1;\r\nb=2;", 0, "mod.ufo", 0, {}};
  StoreLines(entry, {"a=3;", "b=2;"});
  EXPECT_EQ(entry.Data, "a=3;\r\nb=2;\r\n");
  EXPECT_EQ(entry.PFileSize, 12);
  EXPECT_EQ(entry.Changed, 1);
  EXPECT_EQ(entry.UnpackedFile, "weapons\\a.tdf");
  EXPECT_EQ(entry.ParentFile, "mod.ufo");
}

// Emptying a file is an edit like any other, so the entry must still be marked as changed.
TEST(StoreLinesTest, NoLinesLeaveAnEmptyFile) {
  UnPacked entry{"units\\u.fbi", 4, "x=1;", 0, "mod.ufo", 0, {}};
  StoreLines(entry, {});
  EXPECT_TRUE(entry.Data.empty());
  EXPECT_EQ(entry.PFileSize, 0);
  EXPECT_EQ(entry.Changed, 1);
}

// ---- The weight list ----------------------------------------------------------------

ReportRow& AddRow(ReportView& view, std::string caption, LineList subItems) {
  ReportRow& row = view.AppendRow();
  row.Caption = std::move(caption);
  row.SubItems = std::move(subItems);
  return row;
}

// A line is made from the first three sub-items; the caption and a fourth sub-item do not appear.
// Empty sub-items leave their separators and blanks in place.
TEST(WeightListTest, OneLinePerRowInTheViewsOrder) {
  ReportView view;
  AddRow(view, "2", {"x", "y", "z", "VEL"});
  AddRow(view, "1", {"", "", "", "VEL"});
  AddRow(view, "3", {"tank", "Tank Mk 2", "Heavy; slow"});
  EXPECT_EQ(WeightList(view), (LineList{"Weight x // y = z", "Weight  //  = ",
                                        "Weight tank // Tank Mk 2 = Heavy; slow"}));

  // Sorting by caption moves row 1 ahead of row 2. The list must follow, which shows that it goes
  // by the view's present order and not by the order in which rows were added.
  view.SetCompareHandler([](const ReportRow& a, const ReportRow& b) {
    return a.Caption.compare(b.Caption);
  });
  view.Sort();
  EXPECT_EQ(WeightList(view), (LineList{"Weight  //  = ", "Weight x // y = z",
                                        "Weight tank // Tank Mk 2 = Heavy; slow"}));
}

TEST(WeightListTest, NoRowsNoLines) {
  ReportView view;
  EXPECT_TRUE(WeightList(view).empty());
}

// ---- The whole save, against an archive on disk -------------------------------------

const std::string BeamsPath = "weapons\\VELBEAMS.TDF";
// Two sections, so this file gives two weapon rows, with the IDs 1 and 2. The shells file below
// gives the third.
const std::string BeamsText =
    "[VEL_PULSE]\r\n{\r\n\tID=1;\r\n\tname=Pulse Emitter;\r\n}\r\n[VEL_LANCE]\r\n{\r\n\tID=2;\r\n}\r\n";
const std::string ShellText = "[VEL_MORTAR]\r\n{\r\n\tID=3;\r\n\trange=900;\r\n}\r\n";

// Gives each test its own archive, loaded into a fresh workspace, with a recording interface in
// place to collect messages.
class SaveEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = (folder_ / "mod.ufo").string();
    // The order matters: the tests reach the beams file as entry 3 of this list when they build
    // the archive they expect.
    original_ = {Directory("units"),
                 File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\nUnitNumber=5;\r\n}\r\n"),
                 Directory("weapons"),
                 File(BeamsPath, BeamsText),
                 File("weapons\\VELSHELL.TDF", ShellText)};
    WriteArchive(archive_, original_);
    workspace_.SetUp();
    workspace_.OpenArchives({archive_});
  }

  // Searches by path on each call, so a test that calls it again after a save sees the entry as
  // the workspace holds it then. A missing entry throws, because there would be nothing to return
  // a reference to.
  UnPacked& Beams() {
    for (int i = 0; i < workspace_.WeaponFiles.Count; ++i) {
      UnPacked& entry = SlotAt(workspace_.WeaponFiles, i);
      if (entry.UnpackedFile == BeamsPath) return entry;
    }
    throw std::runtime_error("the beams file is not loaded");
  }

  EditTarget BeamsTarget() {
    return {Beams(), workspace_.WeaponView, workspace_.WeaponFiles, true};
  }

  // The captions (IDs) of the weapon rows, in the view's order.
  std::vector<std::string> WeaponIds() const {
    std::vector<std::string> ids;
    for (int i = 0; i < workspace_.WeaponView.RowCount(); ++i)
      ids.push_back(workspace_.WeaponView.Row(i).Caption);
    // Sorted as text, so the comparisons depend on which IDs are listed and not on how the view
    // orders its rows.
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // Members are destroyed in reverse order, so the workspace goes first, then the installed
  // interface, then the recorder it refers to, and the folder last. The recorder must also stay
  // above installUi_, which is built from it.
  fixtures::TempFolder folder_;
  std::string archive_;
  std::vector<FixtureEntry> original_;
  fixtures::RecordingInterface ui_;
  ScopedUserInterface installUi_{ui_};
  Workspace workspace_;
};

TEST_F(SaveEditTest, StoresRebuildsRowsAndRewritesTheArchive) {
  // Makes sure the rows are there before the save, so that the change seen afterwards comes from
  // the save.
  ASSERT_EQ(WeaponIds(), (std::vector<std::string>{"1", "2", "3"}));
  const LineList lines{"[VEL_PULSE]", "{", "\tID=7;", "}"};
  SaveProgress progress;
  SaveEdit(BeamsTarget(), lines, progress);

  EXPECT_TRUE(progress.Stored);
  EXPECT_EQ(progress.RowsProblem, "");
  EXPECT_TRUE(progress.ArchiveWritten);
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(Beams().Data, "[VEL_PULSE]\r\n{\r\n\tID=7;\r\n}\r\n");
  EXPECT_EQ(Beams().Changed, 1);
  // The beams file now gives one row; the shells file keeps its own.
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3", "7"}));

  // Only the beams bytes may differ. Comparing the whole list also catches a save that loses,
  // reorders or alters another entry.
  std::vector<FixtureEntry> expected = original_;
  expected[3].Bytes = Beams().Data;
  EXPECT_EQ(ReadArchive(archive_), expected);
}

// The entry stays in the archive with no bytes; saving an empty text does not remove the file.
TEST_F(SaveEditTest, EmptyTextGivesAnEmptyFileAndNoRows) {
  SaveProgress progress;
  SaveEdit(BeamsTarget(), {}, progress);
  EXPECT_TRUE(progress.ArchiveWritten);
  EXPECT_EQ(Beams().PFileSize, 0);
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3"}));
  std::vector<FixtureEntry> expected = original_;
  expected[3].Bytes.clear();
  EXPECT_EQ(ReadArchive(archive_), expected);
}

TEST_F(SaveEditTest, ArchiveThatNoLongerHoldsTheEntryIsReportedAsKept) {
  // The archive changed on disk after it was loaded: the beams file is gone.
  std::vector<FixtureEntry> changed = original_;
  // Entry 3 is the beams file. The workspace still holds it from SetUp, so memory and disk now
  // disagree.
  changed.erase(changed.begin() + 3);
  WriteArchive(archive_, changed);

  SaveProgress progress;
  SaveEdit(BeamsTarget(), {"[VEL_PULSE]", "{", "ID=7;", "}"}, progress);
  // Storing in memory comes before writing, so it has succeeded by the time the write finds no
  // entry to replace. The failure reaches the user as a message, SaveEdit returns normally, and
  // the archive keeps its bytes.
  EXPECT_TRUE(progress.Stored);
  EXPECT_FALSE(progress.ArchiveWritten);
  EXPECT_FALSE(ui_.Messages.empty());
  EXPECT_EQ(ReadArchive(archive_), changed);
}

// A line too long for the tables costs the file its rows, not the user's text: it is
// saved, and the save says why the file is not listed.
TEST_F(SaveEditTest, TextThatTheTablesCannotReadIsSavedWithoutRows) {
  const LineList lines{"[VEL_PULSE]", std::string(70000, 'x'), "}"};
  SaveProgress progress;
  SaveEdit(BeamsTarget(), lines, progress);
  EXPECT_TRUE(progress.Stored);
  EXPECT_TRUE(progress.ArchiveWritten);
  EXPECT_EQ(progress.RowsProblem, "Range check error: a line longer than 65,535 characters in " +
                                      Beams().UnpackedFile + " of " + archive_);
  // The rows 1 and 2 came from the old text, so they are gone as well instead of staying on as
  // stale rows.
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3"}));
  std::vector<FixtureEntry> expected = original_;
  expected[3].Bytes = SavedBytes(lines);
  EXPECT_EQ(ReadArchive(archive_), expected);
}

TEST_F(SaveEditTest, TextLargerThanADefinitionFileIsRefusedBeforeItIsStored) {
  // Each line counts 60,000 characters plus CR LF, and 300 times 60,002 is the 18,000,600 in the
  // message.
  const LineList lines(300, std::string(60000, 'x'));  // 18 MB
  SaveProgress progress;
  try {
    SaveEdit(BeamsTarget(), lines, progress);
    FAIL() << "no error";
  } catch (const TooLargeError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The text is 18,000,600 bytes long, more than the 16 MiB (16,777,216 bytes) that a definition file may "
              "hold. Nothing was saved.");
  }
  // The size is checked before anything is touched, so the archive and the rows are both as they
  // were before the save.
  EXPECT_FALSE(progress.Stored);
  EXPECT_EQ(ReadArchive(archive_), original_);
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace marrowick
