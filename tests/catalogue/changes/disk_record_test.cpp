// The record of what the disk holds and what waits to be saved: steps applied and
// undone exactly (and, where a save merged their file meanwhile, value by value), the
// count of what differs, and the saves through it, which keep another program's
// changes to other values, ask where both changed one, and whose last one Undo last
// save takes back without taking another program's change with it.
#include "catalogue/changes/disk_record.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/changes/batch_change.h"
#include "catalogue/listing/workspace.h"
#include "store/tables/errors.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

const std::string Beams = "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n}\r\n[VEL_LANCE]\r\n{\r\n\tID=42;\r\n}\r\n";
const std::string Scout = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tBuildCostMetal=44;\r\n}\r\n";

// Steps over files that no archive holds.
class RecordStepsTest : public ::testing::Test {
 protected:
  UnPacked& Entry(const std::string& path, const std::string& archive, const std::string& text) {
    UnPacked& entry = entries_.emplace_back();
    entry.UnpackedFile = path;
    entry.ParentFile = archive;
    entry.Data = text;
    entry.PFileSize = static_cast<std::int32_t>(text.size());
    return entry;
  }

  std::deque<UnPacked> entries_;
  DiskRecord record_;
};

TEST_F(RecordStepsTest, StepsAreUndoneAndRedoneExactly) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  const std::string scout48 = Replaced(Scout, "=44", "=48");
  const std::string scout50 = Replaced(Scout, "=44", "=50");
  const std::string beamsBoth = Replaced(Replaced(Beams, "=41", "=51"), "=42", "=52");
  const ChangeStep first{"first", {{&scout, false, Scout, scout48}, {&beams, true, Beams, beamsBoth}}, {}};
  const ChangeStep second{"second", {{&scout, false, scout48, scout50}}, {}};
  EXPECT_EQ(PendingText(record_.Count()), "");

  ASSERT_TRUE(record_.Apply(first).empty());
  ASSERT_TRUE(record_.Apply(second).empty());
  EXPECT_EQ(scout.Data, scout50);
  EXPECT_EQ(scout.PFileSize, static_cast<std::int32_t>(scout50.size()));
  EXPECT_EQ(beams.Data, beamsBoth);
  EXPECT_EQ(PendingText(record_.Count()), "3 definitions changed in 2 archives");
  EXPECT_EQ(PendingText(record_.CountOf("patch.ufo")), "2 definitions changed in 1 archive");
  EXPECT_TRUE(record_.IsDefinitionChanged(scout, -1));
  EXPECT_TRUE(record_.IsDefinitionChanged(beams, 1));
  EXPECT_EQ(record_.PendingArchives(), (LineList{"base.ufo", "patch.ufo"}));
  EXPECT_EQ(record_.DiskBytes(scout), Scout) << "what the disk held, not the first step's bytes";

  ASSERT_TRUE(record_.Revert(second).empty());
  EXPECT_EQ(scout.Data, scout48);
  ASSERT_TRUE(record_.Revert(first).empty());
  EXPECT_EQ(scout.Data, Scout);
  EXPECT_EQ(beams.Data, Beams);
  EXPECT_FALSE(record_.IsPending(scout)) << "back at what the archive holds";
  EXPECT_TRUE(record_.Count().Empty());
}

TEST_F(RecordStepsTest, AStepThatNoLongerFitsChangesNothing) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "base.ufo", Beams);
  const ChangeStep step{"step", {{&beams, true, Beams, "x"}, {&scout, false, Scout, "y"}}, {}};
  scout.Data = "edited on the Edit Page";
  scout.PFileSize = static_cast<std::int32_t>(scout.Data.size());

  EXPECT_EQ(record_.Apply(step), std::vector<UnPacked*>{&scout});
  EXPECT_EQ(beams.Data, Beams) << "nothing of the step is applied";
  EXPECT_TRUE(record_.Count().Empty());
}

// A batch's step whose file was merged with another program's change since: its bytes
// no longer fit, but its values still read as it left them, so undo and redo change
// those values in place and keep the other program's change.
TEST_F(RecordStepsTest, AStepOfValuesStillUndoesAfterItsFileChangedElsewhere) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  const std::string ours = Replaced(Scout, "=44", "=48");
  ChangeStep step{"cost", {{&scout, false, Scout, ours}}, {}};
  ValueChange change;
  change.Definition = {&scout, -1, "VELSCOUT"};
  change.Key = "BuildCostMetal";
  change.OldValue = "44";
  change.NewValue = "48";
  step.Values.push_back(change);
  ASSERT_TRUE(record_.Apply(step).empty());
  EXPECT_TRUE(record_.IsValueChanged(scout, -1, "buildcostmetal"));
  EXPECT_FALSE(record_.IsValueChanged(scout, -1, "UnitName"));

  // The file as a save left it, merged with another program's new key.
  const std::string merged = Replaced(ours, "}", "\tMaxDamage=4343;\r\n}");
  scout.Data = merged;
  scout.PFileSize = static_cast<std::int32_t>(merged.size());
  ASSERT_TRUE(record_.Revert(step).empty());
  EXPECT_EQ(scout.Data, Replaced(merged, "=48", "=44"));
  ASSERT_TRUE(record_.Apply(step).empty());
  EXPECT_EQ(scout.Data, merged);

  // Where the value itself changed since, the step does not fit.
  scout.Data = Replaced(merged, "=48", "=60");
  scout.PFileSize = static_cast<std::int32_t>(scout.Data.size());
  EXPECT_EQ(record_.Revert(step), std::vector<UnPacked*>{&scout});
}

// Closing an archive moves the files of the archives opened after it: the record and
// the steps follow them, and what went goes.
TEST_F(RecordStepsTest, FollowsFilesThatMoved) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  const std::string pulse = Replaced(Beams, "=41", "=51");
  ChangeStep step{"both", {{&scout, false, Scout, Replaced(Scout, "=44", "=48")}, {&beams, true, Beams, pulse}}, {}};
  ASSERT_TRUE(record_.Apply(step).empty());

  UnPacked& moved = entries_.emplace_back(std::move(beams));
  EntryMoves moves;
  moves.Add(&scout, nullptr);
  moves.Add(&beams, &moved);
  record_.FollowMoves(moves);
  FollowMoves(step, moves);

  EXPECT_EQ(PendingText(record_.Count()), "1 definition changed in 1 archive");
  EXPECT_TRUE(record_.IsDefinitionChanged(moved, 0));
  ASSERT_EQ(step.Entries.size(), 1u);
  ASSERT_TRUE(record_.Revert(step).empty());
  EXPECT_EQ(moved.Data, Beams);
  EXPECT_TRUE(record_.Count().Empty());
}

TEST_F(RecordStepsTest, AWholeTextWaitsApartFromValueChanges) {
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "base.ufo", Beams);
  record_.StoreText(beams, true, "[VEL_PULSE]\r\n{\r\n\tID=7;\r\n}\r\n");
  EXPECT_TRUE(record_.HoldsText(beams));
  EXPECT_EQ(record_.Texts(), std::vector<UnPacked*>{&beams});
  EXPECT_TRUE(record_.Count().Empty()) << "a text not on disk is no value change";
  EXPECT_THROW(record_.StoreText(beams, true, std::string(MaxDefinitionFileSize + 1, 'x')), TooLargeError);
  EXPECT_EQ(beams.Data, "[VEL_PULSE]\r\n{\r\n\tID=7;\r\n}\r\n");
  record_.Discard("base.ufo");
  EXPECT_EQ(beams.Data, Beams);
  EXPECT_TRUE(record_.Texts().empty());
}

TEST(SetEntryBytes, RefusesMoreThanADefinitionFileMayHold) {
  UnPacked entry;
  entry.Data = "old";
  entry.PFileSize = 3;
  EXPECT_THROW(SetEntryBytes(entry, std::string(MaxDefinitionFileSize + 1, 'x')), TooLargeError);
  EXPECT_EQ(entry.Data, "old");
  SetEntryBytes(entry, "new bytes");
  EXPECT_EQ(entry.PFileSize, 9);
  EXPECT_EQ(entry.Changed, 1);
}

// ---- Saves through the record, with another program writing the same archive -------

const std::string UnitA =
    "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=1;\r\n\tBuildCostMetal=44; // pass 2\r\n"
    "\tMaxDamage=310;\r\n}\r\n";
const std::string UnitB = "[UNITINFO]\n{\n\tUnitName=VELHUT;\n\tUnitNumber=2;\n\tMaxDamage=900;\n}\n";

class RecordSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (folder_ / "mod.ufo").string();
    Write(UnitA, UnitB);
    workspace_ = Open();
  }

  // Another program writes the archive with these texts.
  void Write(const std::string& a, const std::string& b) {
    fixtures::WriteArchive(path_, {Directory("units"), File("units\\VELSCOUT.FBI", a), File("units\\VELHUT.FBI", b),
                                   Directory("objects3d"), File("objects3d\\VELSCOUT.3DO", std::string(3000, '\x7f'))});
  }

  std::unique_ptr<Workspace> Open() {
    auto workspace = std::make_unique<Workspace>();
    workspace->SetUp();
    workspace->OpenArchives({path_});
    return workspace;
  }

  std::string OnDisk(const std::string& file) {
    for (const FixtureEntry& entry : fixtures::ReadArchive(path_)) {
      if (entry.Path == file) return entry.Bytes;
    }
    return "(none)";
  }

  UnPacked& Unit(Workspace& workspace, const std::string& name) {
    for (const auto& row : workspace.UnitView.Rows()) {
      if (row->Text(1) == name) return *row->Data;
    }
    throw std::runtime_error("no unit " + name);
  }

  // key=value for the unit named, as a cell edit makes it.
  void Change(Workspace& workspace, const std::string& unit, const std::string& key, const std::string& value) {
    const ReportView& view = workspace.UnitView;
    int row = 0;
    while (view.Row(row).Text(1) != unit) ++row;
    const BatchRequest request{key, BatchOperation::SetTo, value};
    ASSERT_TRUE(workspace.Record()
                    .Apply(StepOf(PreviewBatch(view, std::span(&row, 1), std::span(&request, 1)), "cell"))
                    .empty());
  }

  ArchiveSaveResult Save(Workspace& workspace, ConflictAnswers answers = {}) {
    ArchiveSaveRequest request;
    request.Archive = path_;
    request.Answers = std::move(answers);
    return workspace.Record().Save(request);
  }

  fixtures::TempFolder folder_;
  std::string path_;
  std::unique_ptr<Workspace> workspace_;
};

TEST_F(RecordSaveTest, WithoutAnotherWriterOurBytesAreWritten) {
  Change(*workspace_, "VELSCOUT", "BuildCostMetal", "48");
  const ArchiveSaveResult saved = Save(*workspace_);
  ASSERT_TRUE(saved.written()) << saved.outcome.sentence;
  EXPECT_FALSE(saved.OtherWriter);
  EXPECT_TRUE(saved.Rebuilt.empty());
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), Replaced(UnitA, "=44;", "=48;"));
  EXPECT_TRUE(workspace_->Record().Count().Empty());
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty()) << "its own write";
  ASSERT_EQ(saved.Saved.Files.size(), 1u);
  EXPECT_EQ(saved.Saved.Files[0].Values[0].Before, "44");
  EXPECT_EQ(saved.Saved.Files[0].Values[0].After, "48");
}

// Another program changed another key of the same unit and another unit: the save
// keeps both without a question, the unit takes the merged text, and the other unit is
// read again once the save is done.
TEST_F(RecordSaveTest, ChangesElsewhereToOtherValuesAreKeptWithoutAQuestion) {
  Change(*workspace_, "VELSCOUT", "BuildCostMetal", "1111");
  const std::string theirA = Replaced(UnitA, "=310;", "=4343;");
  const std::string theirB = Replaced(UnitB, "=900;", "=950;");
  Write(theirA, theirB);

  const ArchiveSaveResult saved = Save(*workspace_);
  ASSERT_TRUE(saved.written()) << saved.outcome.sentence;
  EXPECT_TRUE(saved.OtherWriter);
  const std::string merged = Replaced(theirA, "=44;", "=1111;");
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), merged);
  EXPECT_EQ(OnDisk("units\\VELHUT.FBI"), theirB);
  EXPECT_EQ(saved.Rebuilt, std::vector<UnPacked*>{&Unit(*workspace_, "VELSCOUT")});
  EXPECT_EQ(Unit(*workspace_, "VELSCOUT").Data, merged);
  EXPECT_EQ(workspace_->ArchivesChangedOnDisk(), (LineList{path_})) << "the hut is shown as it was";

  EXPECT_EQ(workspace_->RefreshFromDisk(path_), std::vector<UnPacked*>{&Unit(*workspace_, "VELHUT")});
  EXPECT_EQ(Unit(*workspace_, "VELHUT").Data, theirB);
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty());
}

// A file with changes of its own waiting keeps them when the archive's other files
// are read again, but the archive stays changed on disk while that file is older than
// the disk's copy: until its own save merges the two.
TEST_F(RecordSaveTest, AFileWithChangesWaitingStaysOlderThanTheDiskUntilItIsSaved) {
  Change(*workspace_, "VELHUT", "MaxDamage", "950");
  UnPacked& scout = Unit(*workspace_, "VELSCOUT");
  workspace_->Record().StoreText(scout, false, Replaced(UnitA, "UnitNumber=1;", "UnitNumber=5;"));
  const std::string theirB = Replaced(UnitB, "UnitNumber=2;", "UnitNumber=20;");
  Write(UnitA, theirB);
  ArchiveSaveRequest page;
  page.Archive = path_;
  page.Files = {&scout};
  const ArchiveSaveResult saved = workspace_->Record().Save(page);
  ASSERT_TRUE(saved.written()) << saved.outcome.sentence;
  ASSERT_TRUE(saved.OtherWriter);
  EXPECT_TRUE(workspace_->RefreshFromDisk(path_, saved.Written).empty());
  EXPECT_EQ(Unit(*workspace_, "VELHUT").Data, Replaced(UnitB, "=900;", "=950;")) << "its change is kept";
  EXPECT_EQ(workspace_->ArchivesChangedOnDisk(), (LineList{path_}));

  ASSERT_TRUE(Save(*workspace_).written());
  EXPECT_EQ(OnDisk("units\\VELHUT.FBI"), Replaced(theirB, "=900;", "=950;"));
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty());
}

TEST_F(RecordSaveTest, TheSameValueChangedOnBothSidesIsAskedAbout) {
  const std::string theirs = Replaced(Replaced(UnitA, "=310;", "=299;"), "UnitNumber=1;", "UnitNumber=11;");
  const std::string merged = Replaced(theirs, "=44;", "=48;");
  for (const Side side : {Side::Theirs, Side::Ours}) {
    SCOPED_TRACE(side == Side::Ours ? "ours" : "theirs");
    Write(UnitA, UnitB);
    std::unique_ptr<Workspace> workspace = Open();
    Change(*workspace, "VELSCOUT", "MaxDamage", "333");
    Change(*workspace, "VELSCOUT", "BuildCostMetal", "48");
    Write(theirs, UnitB);
    const std::string before = fixtures::ReadBytes(path_);

    const ArchiveSaveResult asked = Save(*workspace);
    EXPECT_EQ(asked.outcome, ArchiveSaveOutcome::Conflicts);
    ASSERT_EQ(asked.Conflicts.size(), 1u);
    EXPECT_EQ(asked.Conflicts[0].Definition, "VELSCOUT");
    EXPECT_EQ(asked.Conflicts[0].Key, "MaxDamage");
    EXPECT_EQ(asked.Conflicts[0].Theirs, "299");
    EXPECT_EQ(asked.Conflicts[0].Ours, "333");
    EXPECT_EQ(asked.Conflicts[0].Read, "310");
    EXPECT_EQ(fixtures::ReadBytes(path_), before) << "nothing is written until answered";
    EXPECT_FALSE(workspace->Record().Count().Empty());

    const ArchiveSaveResult saved = Save(*workspace, [side](const ValueConflict&) { return std::optional(side); });
    ASSERT_TRUE(saved.written()) << saved.outcome.sentence;
    EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), side == Side::Ours ? Replaced(merged, "=299;", "=333;") : merged);
    EXPECT_EQ(saved.KeptTheirs.size(), side == Side::Theirs ? 1u : 0u);
    EXPECT_TRUE(workspace->Record().Count().Empty());
  }
}

// Two runs change different keys of one unit, one after the other: the second merges
// its change into what the first wrote.
TEST_F(RecordSaveTest, TwoRunsChangingDifferentKeysOfOneFileBothKeepTheirChange) {
  std::unique_ptr<Workspace> other = Open();
  Change(*workspace_, "VELSCOUT", "BuildCostMetal", "48");
  Change(*other, "VELSCOUT", "MaxDamage", "999");
  ASSERT_TRUE(Save(*workspace_).written());
  const ArchiveSaveResult second = Save(*other);
  ASSERT_TRUE(second.written()) << second.outcome.sentence;
  EXPECT_TRUE(second.Conflicts.empty());
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), Replaced(Replaced(UnitA, "=44;", "=48;"), "=310;", "=999;"));
}

// F2 on a unit's BuildCostMetal; another program changes the same unit's MaxDamage;
// the save merges both; Undo last save puts back only the cost: the disk keeps the
// other program's 4343.
TEST_F(RecordSaveTest, UndoLastSaveKeepsAChangeAnotherProgramMadeToTheFile) {
  Change(*workspace_, "VELSCOUT", "BuildCostMetal", "1111");
  Write(Replaced(UnitA, "=310;", "=4343;"), UnitB);
  ArchiveSaveResult saved = Save(*workspace_);
  ASSERT_TRUE(saved.written()) << saved.outcome.sentence;
  workspace_->Record().SetLastSave({std::move(saved.Saved)});
  ASSERT_TRUE(workspace_->Record().CanUndoLastSave());
  EXPECT_TRUE(workspace_->Record().LastSaveChangedSince().empty());

  LineList archives;
  const ChangeStep undo = workspace_->Record().UndoLastSaveStep({}, archives);
  EXPECT_EQ(archives, LineList{path_});
  EXPECT_FALSE(workspace_->Record().CanUndoLastSave());
  ASSERT_TRUE(workspace_->Record().Apply(undo).empty());
  ASSERT_TRUE(Save(*workspace_).written());
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), Replaced(UnitA, "=310;", "=4343;"));
}

// After the save, another program changes the same value again: Undo last save asks,
// and Keep theirs leaves it.
TEST_F(RecordSaveTest, UndoLastSaveAsksWhereTheSavedValueChangedSince) {
  Change(*workspace_, "VELSCOUT", "BuildCostMetal", "1111");
  ArchiveSaveResult saved = Save(*workspace_);
  ASSERT_TRUE(saved.written());
  workspace_->Record().SetLastSave({std::move(saved.Saved)});
  Write(Replaced(UnitA, "=44;", "=2222;"), UnitB);

  LineList archives;
  ASSERT_TRUE(workspace_->Record().Apply(workspace_->Record().UndoLastSaveStep({}, archives)).empty());
  const ArchiveSaveResult asked = Save(*workspace_);
  ASSERT_EQ(asked.outcome, ArchiveSaveOutcome::Conflicts);
  ASSERT_EQ(asked.Conflicts.size(), 1u);
  EXPECT_EQ(asked.Conflicts[0].Theirs, "2222");
  EXPECT_EQ(asked.Conflicts[0].Ours, "44");
  EXPECT_EQ(asked.Conflicts[0].Read, "1111");
  ASSERT_TRUE(Save(*workspace_, [](const ValueConflict&) { return std::optional(Side::Theirs); }).written());
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), Replaced(UnitA, "=44;", "=2222;"));
}

// A whole text (the Edit Page's) is not merged: a change on disk is a question, and
// only the answer Overwrite writes it over the other program's text.
TEST_F(RecordSaveTest, AWholeTextIsWrittenOverAChangeOnDiskOnlyWhenAsked) {
  UnPacked& scout = Unit(*workspace_, "VELSCOUT");
  const std::string text = Replaced(UnitA, "UnitNumber=1;", "UnitNumber=5;");
  workspace_->Record().StoreText(scout, false, text);
  const std::string theirs = Replaced(UnitA, "=310;", "=4343;");
  Write(theirs, UnitB);
  ArchiveSaveRequest request;
  request.Archive = path_;
  request.Files = {&scout};
  const ArchiveSaveResult asked = workspace_->Record().Save(request);
  ASSERT_EQ(asked.outcome, ArchiveSaveOutcome::Conflicts);
  ASSERT_EQ(asked.Texts.size(), 1u);
  EXPECT_EQ(asked.Texts[0].DiskText, theirs);
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), theirs);

  request.OverwriteTexts = {&scout};
  ASSERT_TRUE(workspace_->Record().Save(request).written());
  EXPECT_EQ(OnDisk("units\\VELSCOUT.FBI"), text);
  EXPECT_FALSE(workspace_->Record().HoldsText(scout));
}

}  // namespace
}  // namespace marrowick
