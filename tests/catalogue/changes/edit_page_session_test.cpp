/*
 * Runs the Edit Page's session against a real archive in a temporary folder and compares what
 * three places then hold: the entry in memory, the weapon rows and the archive on disk. A test
 * reports a change of the text, saves lines, and reads the archive back; some rewrite the archive
 * behind the session's back first. A save that cannot reach the disk keeps its text in the entry,
 * which then counts as not on disk until it is overwritten, written again or reloaded. The page
 * has to be opened on an entry and unlocked before a change can be saved.
 */
#include "catalogue/changes/edit_page_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/changes/edit_page_bytes.h"
#include "catalogue/listing/workspace.h"
#include "tests/support/file_conditions.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::ReadArchive;
using fixtures::WriteArchive;

const std::string BeamsPath = "weapons\\VELBEAMS.TDF";
// Two weapons with IDs 1 and 2; the shell file adds ID 3. The tests tell by these IDs which file's
// rows were rebuilt.
const std::string BeamsText =
    "[VEL_PULSE]\r\n{\r\n\tID=1;\r\n\tname=Pulse Emitter;\r\n}\r\n[VEL_LANCE]\r\n{\r\n\tID=2;\r\n}\r\n";
const std::string ShellPath = "weapons\\VELSHELL.TDF";
const std::string ShellText = "[VEL_MORTAR]\r\n{\r\n\tID=3;\r\n\trange=900;\r\n}\r\n";

// A mod opened as the window opens it, with the Edit Page on its beams file, unlocked.
class EditSessionTest : public ::testing::Test {
 protected:
  // The archive has to exist before the workspace opens it, and the entry has to be loaded before
  // the session can open it. Unlocking comes last, so each test starts with an editable page and
  // no change.
  void SetUp() override {
    archive_ = (folder_ / "mod.ufo").string();
    // The order matters: the beams file is at index 3, and the tests change expected[3] or erase
    // that position to stand for it.
    original_ = {Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\nUnitNumber=5;\r\n}\r\n"),
                 Directory("weapons"), File(BeamsPath, BeamsText), File(ShellPath, ShellText)};
    WriteArchive(archive_, original_);
    workspace_->SetUp();
    workspace_->OpenArchives({archive_});
    session_.Open(Entry(BeamsPath), workspace_->WeaponView, 0);
    session_.SetEditTable(workspace_->WeaponFiles, true);
    session_.Unlock();
  }

  // Gives a reference into the workspace's own table, not a copy, so tests see what a save stored.
  // The path must match exactly, letter case included; a missing one throws, since there is no
  // entry to refer to.
  UnPacked& Entry(const std::string& path) {
    for (int i = 0; i < workspace_->WeaponFiles.Count; ++i) {
      UnPacked& entry = SlotAt(workspace_->WeaponFiles, i);
      if (entry.UnpackedFile == path) return entry;
    }
    throw std::runtime_error(path + " is not loaded");
  }

  // The IDs of the weapon rows, in order.
  std::vector<std::string> WeaponIds() const {
    std::vector<std::string> ids;
    for (const auto& row : workspace_->WeaponView.Rows()) ids.push_back(row->Caption);
    // Sorted as strings, not as numbers, so the expected lists have to be written in that order
    // too.
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // What the editor would save after a change.
  EditSaveResult SaveText(const LineList& lines) {
    // Without this call the session sees no change and Save answers Left, whatever lines it is
    // given.
    session_.EditMemoChange();
    return session_.Save(lines);
  }

  // Another program writes the archive with one file's bytes changed.
  std::vector<FixtureEntry> ChangedElsewhere(const std::string& path, const std::string& bytes) {
    // Works on a copy, so original_ stays the baseline for comparisons. The workspace is not told
    // of the write and has to find it out from the disk.
    std::vector<FixtureEntry> changed = original_;
    for (FixtureEntry& file : changed) {
      if (file.Path == path) file.Bytes = bytes;
    }
    WriteArchive(archive_, changed);
    return changed;
  }

  fixtures::TempFolder folder_;
  std::string archive_;
  std::vector<FixtureEntry> original_;
  // Members are built in this order and destroyed in reverse: the session is made from the
  // workspace and so has to come after it, and the folder outlives both.
  std::unique_ptr<Workspace> workspace_ = std::make_unique<Workspace>();
  EditSession session_{*workspace_};
};

TEST_F(EditSessionTest, SaveStoresRebuildsRowsAndRewritesTheArchive) {
  const EditSaveResult result = SaveText({"[VEL_PULSE]", "{", "\tID=7;", "}"});
  EXPECT_EQ(result.outcome, EditSaveOutcome::Saved);
  EXPECT_EQ(result.outcome.sentence, "");
  EXPECT_EQ(Entry(BeamsPath).Data, "[VEL_PULSE]\r\n{\r\n\tID=7;\r\n}\r\n");
  EXPECT_EQ(Entry(BeamsPath).Changed, 1);
  // The two old rows of the beams file, 1 and 2, give way to the single new one; 3 belongs to the
  // shell file and stays.
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3", "7"}));
  std::vector<FixtureEntry> expected = original_;
  expected[3].Bytes = Entry(BeamsPath).Data;
  EXPECT_EQ(ReadArchive(archive_), expected);
  EXPECT_TRUE(session_.NotOnDisk().empty());
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty()) << "its own write is no change made elsewhere";
  EXPECT_FALSE(session_.MemoChanged());

  // The next save checks against what this one wrote.
  EXPECT_EQ(SaveText({"[VEL_PULSE]", "{", "\tID=8;", "}"}).outcome, EditSaveOutcome::Saved);
}

TEST_F(EditSessionTest, EmptyTextGivesAnEmptyFileAndNoRows) {
  EXPECT_EQ(SaveText({}).outcome, EditSaveOutcome::Saved);
  EXPECT_EQ(Entry(BeamsPath).PFileSize, 0);
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3"}));
  // The entry stays in the archive with no bytes; it is not removed from it.
  std::vector<FixtureEntry> expected = original_;
  expected[3].Bytes.clear();
  EXPECT_EQ(ReadArchive(archive_), expected);
}

TEST_F(EditSessionTest, NothingChangedIsNothingToSave) {
  session_.Unlock();  // no change since
  EXPECT_EQ(session_.Save({"anything"}).outcome, EditSaveOutcome::Left);
  EXPECT_EQ(ReadArchive(archive_), original_);
}

// A change made elsewhere to the same entry is never overwritten unasked: nothing is
// written, the archive stays as the other program left it, and the text waits in memory.
TEST_F(EditSessionTest, EntryChangedElsewhereIsNotOverwrittenUnasked) {
  // The archive as the other program left it is the baseline here, not original_.
  const std::vector<FixtureEntry> theirs = ChangedElsewhere(BeamsPath, "[VEL_PULSE]\r\n{\r\n\tID=99;\r\n}\r\n");
  const EditSaveResult result = SaveText({"[VEL_PULSE]", "{", "\tID=7;", "}"});
  EXPECT_EQ(result.outcome, EditSaveOutcome::ChangedOnDisk);
  // An assertion that ends the test, because the next line reads through the optional.
  ASSERT_TRUE(result.OnDisk.has_value());
  EXPECT_EQ(result.OnDisk->DiskText, "[VEL_PULSE]\r\n{\r\n\tID=99;\r\n}\r\n") << "for Show differences";
  EXPECT_EQ(ReadArchive(archive_), theirs);
  EXPECT_TRUE(session_.IsNotOnDisk(Entry(BeamsPath)));

  // The answer "Overwrite" writes it over theirs.
  const EditSaveResult overwritten = session_.Overwrite(Entry(BeamsPath));
  EXPECT_EQ(overwritten.outcome, EditSaveOutcome::Saved);
  std::vector<FixtureEntry> expected = theirs;
  expected[3].Bytes = "[VEL_PULSE]\r\n{\r\n\tID=7;\r\n}\r\n";
  EXPECT_EQ(ReadArchive(archive_), expected);
  EXPECT_TRUE(session_.NotOnDisk().empty());
}

// The answer "Reload": the archive is read again and the page follows its entry to
// what the disk holds; the typed text is no longer waiting.
TEST_F(EditSessionTest, ReloadAfterAChangeElsewhereShowsTheDisksText) {
  ChangedElsewhere(BeamsPath, "[VEL_PULSE]\r\n{\r\n\tID=99;\r\n}\r\n");
  ASSERT_EQ(SaveText({"[VEL_PULSE]", "{", "\tID=7;", "}"}).outcome, EditSaveOutcome::ChangedOnDisk);
  const ArchiveChange change = workspace_->ReloadArchive(archive_);
  // Reloading can put entries in other slots, so the session has to be given the moves before its
  // entry is asked for again.
  session_.FollowMoves(change.Moves);
  ASSERT_NE(session_.EditEntry(), nullptr);
  EXPECT_EQ(session_.EditEntry()->Data, "[VEL_PULSE]\r\n{\r\n\tID=99;\r\n}\r\n");
  EXPECT_TRUE(session_.NotOnDisk().empty());
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3", "99"}));
}

// A change elsewhere to another entry is kept: a save copies every other entry from the
// archive as it is on disk.
TEST_F(EditSessionTest, ChangeElsewhereToAnotherEntryIsKept) {
  std::vector<FixtureEntry> expected = ChangedElsewhere(ShellPath, "[VEL_MORTAR]\r\n{\r\n\tID=30;\r\n}\r\n");
  EXPECT_EQ(SaveText({"[VEL_PULSE]", "{", "\tID=7;", "}"}).outcome, EditSaveOutcome::Saved);
  // Expected is their archive with only the beams file replaced, so the shell file's ID=30 has to
  // survive the save.
  expected[3].Bytes = "[VEL_PULSE]\r\n{\r\n\tID=7;\r\n}\r\n";
  EXPECT_EQ(ReadArchive(archive_), expected);
}

TEST_F(EditSessionTest, EntryGoneFromTheArchiveIsAChangeOnDisk) {
  std::vector<FixtureEntry> changed = original_;
  // Index 3 is the beams file; the shell file moves up into its place.
  changed.erase(changed.begin() + 3);
  WriteArchive(archive_, changed);
  const EditSaveResult result = SaveText({"[VEL_PULSE]", "{", "ID=7;", "}"});
  EXPECT_EQ(result.outcome, EditSaveOutcome::ChangedOnDisk);
  ASSERT_TRUE(result.OnDisk.has_value());
  EXPECT_TRUE(result.OnDisk->Gone);
  // Overwriting cannot put back an entry that is gone: one message says so.
  const EditSaveResult overwritten = session_.Overwrite(Entry(BeamsPath));
  EXPECT_EQ(overwritten.outcome, EditSaveOutcome::NotWritten);
  EXPECT_NE(overwritten.outcome.sentence.find("holds no entry of that name"), std::string::npos)
      << overwritten.outcome.sentence;
  EXPECT_NE(overwritten.outcome.sentence.find("is kept in Marrowick"), std::string::npos)
      << overwritten.outcome.sentence;
  EXPECT_EQ(ReadArchive(archive_), changed);
}

// A line too long for the tables costs the file its rows, not the user's text.
TEST_F(EditSessionTest, TextThatTheTablesCannotReadIsSavedWithoutRows) {
  // One line of 70,000 characters passes the limit of 65,535 for a line, while the whole text
  // stays far below the limit for a file.
  const LineList lines{"[VEL_PULSE]", std::string(70000, 'x'), "}"};
  const EditSaveResult result = SaveText(lines);
  EXPECT_EQ(result.outcome, EditSaveOutcome::Saved);
  EXPECT_EQ(result.outcome.sentence, "Range check error: a line longer than 65,535 characters in " + BeamsPath +
                                         " of " + archive_ + "\nThe text was saved, but the tables do not list it.");
  // The old rows 1 and 2 go as well: they would show values that the saved text no longer holds.
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"3"}));
  std::vector<FixtureEntry> expected = original_;
  expected[3].Bytes = SavedBytes(lines, "\r\n");
  EXPECT_EQ(ReadArchive(archive_), expected);
}

TEST_F(EditSessionTest, TextLargerThanADefinitionFileIsRefusedBeforeItIsStored) {
  // 300 lines of 60,000 characters with CR LF make 300 * 60,002 = 18,000,600 bytes. Each line is
  // below the 65,535 limit, so the total size alone causes the refusal.
  const EditSaveResult result = SaveText(LineList(300, std::string(60000, 'x')));  // 18 MB
  EXPECT_EQ(result.outcome, EditSaveOutcome::Refused);
  EXPECT_EQ(result.outcome.sentence,
            "The text is 18,000,600 bytes long, more than the 16 MiB (16,777,216 bytes) that a definition file may "
            "hold. Nothing was saved.");
  EXPECT_EQ(Entry(BeamsPath).Data, BeamsText);
  EXPECT_EQ(ReadArchive(archive_), original_);
  EXPECT_EQ(WeaponIds(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(EditSessionTest, WeightListIsNeverSavedAsAFile) {
  session_.Leave();
  session_.ShowWeightList();
  session_.Unlock();
  EXPECT_EQ(session_.Page(), EditPageState::WeightListEditing);
  // The check for a change comes before the refusal: the same lines give Left here and Refused
  // once a change is reported.
  EXPECT_EQ(session_.Save({"Weight a // b = c"}).outcome, EditSaveOutcome::Left) << "unchanged: nothing to refuse";
  EXPECT_EQ(SaveText({"Weight a // b = c"}).outcome, EditSaveOutcome::Refused);
  EXPECT_EQ(ReadArchive(archive_), original_);
}

// A write that fails (here: a full disk) leaves the entry waiting; it is written again
// once the cause is gone.
TEST_F(EditSessionTest, EntryNotOnDiskIsWrittenAgainLater) {
  // Declared outside the block so that the result outlives the size limit, which has to be lifted
  // before the entry can be written again.
  EditSaveResult failed;
  {
    fixtures::FileSizeLimit full(64);
    if (!full.active()) GTEST_SKIP() << "no file-size limit can be set here";
    failed = SaveText({"[VEL_PULSE]", "{", "\tID=7;", "}"});
  }
  EXPECT_EQ(failed.outcome, EditSaveOutcome::NotWritten);
  EXPECT_NE(failed.outcome.sentence.find("is kept in Marrowick"), std::string::npos) << failed.outcome.sentence;
  // The list holds pointers to the entries in the table, so this compares identity and not
  // content.
  EXPECT_EQ(session_.NotOnDisk(), (std::vector<UnPacked*>{&Entry(BeamsPath)}));
  EXPECT_EQ(session_.NotOnDiskOf(archive_).size(), 1u);
  EXPECT_EQ(ReadArchive(archive_), original_);

  EXPECT_EQ(session_.WriteAgain(Entry(BeamsPath)).outcome, EditSaveOutcome::Saved);
  EXPECT_TRUE(session_.NotOnDisk().empty());
  EXPECT_NE(ReadArchive(archive_)[3].Bytes.find("ID=7;"), std::string::npos);
}

// Two things are needed for unsaved text: a change reported since the page was unlocked, and lines
// that differ from the entry's. These lines are BeamsText cut at its line ends.
TEST_F(EditSessionTest, UnsavedTextIsWhatDiffersFromTheEntrysLines) {
  const LineList same{"[VEL_PULSE]", "{", "\tID=1;", "\tname=Pulse Emitter;", "}", "[VEL_LANCE]", "{", "\tID=2;", "}"};
  EXPECT_FALSE(session_.HoldsUnsavedText(same)) << "not changed since unlocked";
  session_.EditMemoChange();
  EXPECT_FALSE(session_.HoldsUnsavedText(same)) << "changed and changed back";
  EXPECT_TRUE(session_.HoldsUnsavedText({"[VEL_PULSE]"}));
  session_.Leave();
  EXPECT_FALSE(session_.HoldsUnsavedText({"[VEL_PULSE]"})) << "locked";
}

// Closing another archive moves entries about; the page follows its own.
TEST_F(EditSessionTest, FollowsItsEntryWhenAnotherArchiveCloses) {
  // The one weapon file of this archive takes slot 0, which puts the beams file in slot 1. Closing
  // the archive moves it down to slot 0.
  const std::string first = (folder_ / "first.ufo").string();
  WriteArchive(first, {Directory("weapons"), File("weapons\\VELFIRST.TDF", "[VEL_FIRST]\r\n{\r\nID=9;\r\n}\r\n")});
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  workspace->OpenArchives({first, archive_});
  EditSession session(*workspace);
  UnPacked& beams = SlotAt(workspace->WeaponFiles, 1);
  ASSERT_EQ(beams.UnpackedFile, BeamsPath);
  session.Open(beams, workspace->WeaponView, 0);
  session.SetEditTable(workspace->WeaponFiles, true);
  const ArchiveChange change = workspace->CloseArchive(first);
  session.FollowMoves(change.Moves);
  ASSERT_NE(session.EditEntry(), nullptr);
  EXPECT_EQ(session.EditEntry()->UnpackedFile, BeamsPath);
  // The session has to point at the new slot itself; a pointer kept to slot 1 would no longer
  // stand for this file.
  EXPECT_EQ(session.EditEntry(), &SlotAt(workspace->WeaponFiles, 0));
}

}  // namespace
}  // namespace marrowick
