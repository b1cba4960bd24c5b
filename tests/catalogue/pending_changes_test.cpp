// Pending changes: steps applied and undone exactly, the count of definitions and
// archives that differ from disk, what to save per archive with the hash to expect,
// and a step that no longer fits its files refused whole.
#include "catalogue/pending_changes.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "store/errors.h"

namespace marrowick {
namespace {

archive::ContentHash HashOf(const std::string& text) { return archive::ContentHashOf(std::as_bytes(std::span(text))); }

const std::string Beams = "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n}\r\n[VEL_LANCE]\r\n{\r\n\tID=42;\r\n}\r\n";
const std::string Scout = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tBuildCostMetal=44;\r\n}\r\n";

class PendingChangesTest : public ::testing::Test {
 protected:
  UnPacked& Entry(const std::string& path, const std::string& archive, const std::string& text) {
    UnPacked& entry = entries_.emplace_back();
    entry.UnpackedFile = path;
    entry.ParentFile = archive;
    entry.Data = text;
    entry.PFileSize = static_cast<std::int32_t>(text.size());
    return entry;
  }

  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  }

  std::deque<UnPacked> entries_;
};

TEST_F(PendingChangesTest, StepsAreUndoneAndRedoneExactly) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  const std::string scout48 = Replaced(Scout, "=44", "=48");
  const std::string scout50 = Replaced(Scout, "=44", "=50");
  const std::string beamsBoth = Replaced(Replaced(Beams, "=41", "=51"), "=42", "=52");
  const ChangeStep first{"first", {{&scout, false, Scout, scout48}, {&beams, true, Beams, beamsBoth}}};
  const ChangeStep second{"second", {{&scout, false, scout48, scout50}}};
  PendingChanges pending;
  EXPECT_EQ(PendingText(pending.Count()), "");

  ASSERT_TRUE(pending.Apply(first).empty());
  ASSERT_TRUE(pending.Apply(second).empty());
  EXPECT_EQ(scout.Data, scout50);
  EXPECT_EQ(scout.PFileSize, static_cast<std::int32_t>(scout50.size()));
  EXPECT_EQ(beams.Data, beamsBoth);
  EXPECT_EQ(PendingText(pending.Count()), "3 definitions changed in 2 archives");
  EXPECT_TRUE(pending.IsDefinitionChanged(scout, -1));
  EXPECT_TRUE(pending.IsDefinitionChanged(beams, 0));
  EXPECT_TRUE(pending.IsDefinitionChanged(beams, 1));

  ASSERT_TRUE(pending.Revert(second).empty());
  EXPECT_EQ(scout.Data, scout48);
  ASSERT_TRUE(pending.Revert(first).empty());
  EXPECT_EQ(scout.Data, Scout);
  EXPECT_EQ(beams.Data, Beams);
  EXPECT_FALSE(pending.IsPending(scout)) << "back at what the archive holds";
  EXPECT_TRUE(pending.Count().Empty());

  ASSERT_TRUE(pending.Apply(first).empty());
  EXPECT_EQ(beams.Data, beamsBoth);
  EXPECT_EQ(PendingText(pending.Count()), "3 definitions changed in 2 archives");
}

TEST_F(PendingChangesTest, CountsOnlyTheDefinitionsThatDiffer) {
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  const std::string lance = Replaced(Beams, "=42", "=52");
  PendingChanges pending;
  ASSERT_TRUE(pending.Apply({"lance", {{&beams, true, Beams, lance}}}).empty());
  EXPECT_EQ(PendingText(pending.Count()), "1 definition changed in 1 archive");
  EXPECT_FALSE(pending.IsDefinitionChanged(beams, 0));
  EXPECT_TRUE(pending.IsDefinitionChanged(beams, 1));
  // A later step that puts the lance back and changes the pulse: one definition still.
  const std::string pulse = Replaced(Beams, "=41", "=51");
  ASSERT_TRUE(pending.Apply({"swap", {{&beams, true, lance, pulse}}}).empty());
  EXPECT_EQ(pending.Count().Definitions, 1);
  EXPECT_TRUE(pending.IsDefinitionChanged(beams, 0));
}

TEST_F(PendingChangesTest, AStepThatNoLongerFitsChangesNothing) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "base.ufo", Beams);
  const ChangeStep step{"step", {{&beams, true, Beams, "x"}, {&scout, false, Scout, "y"}}};
  scout.Data = "edited on the Edit Page";
  scout.PFileSize = static_cast<std::int32_t>(scout.Data.size());
  PendingChanges pending;

  EXPECT_EQ(pending.Apply(step), std::vector<UnPacked*>{&scout});
  EXPECT_EQ(beams.Data, Beams) << "nothing of the step is applied";
  EXPECT_TRUE(pending.Count().Empty());
  EXPECT_EQ(pending.Revert(step), (std::vector<UnPacked*>{&beams, &scout}));
}

TEST_F(PendingChangesTest, SavesPerArchiveWithTheHashToExpect) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  UnPacked& warden = Entry("units\\VELWARDN.FBI", "base.ufo", Scout);
  const archive::ContentHash remembered{0x1234};
  // The window remembers the patch's hash at load; the others fall back to their bytes.
  PendingChanges pending([&](const UnPacked& entry) -> std::optional<archive::ContentHash> {
    if (&entry == &beams) return remembered;
    return std::nullopt;
  });
  const std::string pulse = Replaced(Beams, "=41", "=51");
  ASSERT_TRUE(
      pending.Apply({"all", {{&scout, false, Scout, "a"}, {&beams, true, Beams, pulse}, {&warden, false, Scout, "c"}}})
          .empty());

  const std::vector<PendingArchive> archives = pending.ByArchive();
  ASSERT_EQ(archives.size(), 2u);
  EXPECT_EQ(archives[0].Archive, "base.ufo");
  ASSERT_EQ(archives[0].Entries.size(), 2u);
  EXPECT_EQ(archives[0].Entries[0].Entry, &scout);
  EXPECT_EQ(archives[0].Entries[0].Expected, HashOf(Scout));
  EXPECT_EQ(archives[0].Entries[1].Entry, &warden);
  EXPECT_EQ(archives[1].Archive, "patch.ufo");
  EXPECT_EQ(archives[1].Entries[0].Expected, remembered);

  // The base is saved: its files are no longer pending, and the record of the save
  // holds what the archive held before it.
  const std::vector<archive::ContentHash> written{HashOf("a"), HashOf("c")};
  const std::vector<SavedEntry> saved = pending.MarkSaved(archives[0].Entries, written);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].Entry, &scout);
  EXPECT_EQ(saved[0].Before, Scout);
  EXPECT_EQ(saved[0].Hash, HashOf("a"));
  EXPECT_EQ(PendingText(pending.Count()), "1 definition changed in 1 archive");
  EXPECT_EQ(scout.Data, "a");

  // A change after the save starts from what was saved.
  ASSERT_TRUE(pending.Apply({"again", {{&scout, false, "a", "d"}}}).empty());
  EXPECT_EQ(pending.Original(scout), "a");
  EXPECT_EQ(pending.ByArchive()[1].Entries[0].Expected, HashOf("a"));

  // Giving up the patch's changes gives its files their bytes back.
  pending.Discard("patch.ufo");
  EXPECT_EQ(beams.Data, Beams);
  EXPECT_EQ(PendingText(pending.Count()), "1 definition changed in 1 archive");
  pending.Forget("base.ufo");
  EXPECT_TRUE(pending.Count().Empty());
  EXPECT_EQ(scout.Data, "d") << "forgetting leaves the bytes alone";
}

// Closing an archive moves the files of the archives opened after it to other slots:
// the record, the steps and the record of a save follow them, and what went goes.
TEST_F(PendingChangesTest, FollowsFilesThatMoved) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  const std::string scout48 = Replaced(Scout, "=44", "=48");
  const std::string pulse = Replaced(Beams, "=41", "=51");
  ChangeStep step{"both", {{&scout, false, Scout, scout48}, {&beams, true, Beams, pulse}}};
  PendingChanges pending;
  ASSERT_TRUE(pending.Apply(step).empty());
  std::vector<SavedEntry> saved{{&scout, false, Scout, HashOf(scout48)}, {&beams, true, Beams, HashOf(pulse)}};

  // The base closes: the scout goes, the beams move to another slot with their bytes.
  UnPacked& moved = entries_.emplace_back(std::move(beams));
  EntryMoves moves;
  moves.Add(&scout, nullptr);
  moves.Add(&beams, &moved);
  pending.FollowMoves(moves);
  FollowMoves(step, moves);
  FollowMoves(saved, moves);

  EXPECT_EQ(PendingText(pending.Count()), "1 definition changed in 1 archive");
  EXPECT_TRUE(pending.IsDefinitionChanged(moved, 0));
  EXPECT_FALSE(pending.IsPending(scout));
  ASSERT_EQ(step.Entries.size(), 1u);
  EXPECT_EQ(step.Entries[0].Entry, &moved);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].Entry, &moved);
  // The step still undoes, at the new place.
  ASSERT_TRUE(pending.Revert(step).empty());
  EXPECT_EQ(moved.Data, Beams);
  EXPECT_TRUE(pending.Count().Empty());
}

TEST_F(PendingChangesTest, CountsTheChangesOfOneArchive) {
  UnPacked& scout = Entry("units\\VELSCOUT.FBI", "base.ufo", Scout);
  UnPacked& beams = Entry("weapons\\VELBEAMS.TDF", "patch.ufo", Beams);
  const std::string both = Replaced(Replaced(Beams, "=41", "=51"), "=42", "=52");
  PendingChanges pending;
  ASSERT_TRUE(pending.Apply({"all", {{&scout, false, Scout, "a"}, {&beams, true, Beams, both}}}).empty());
  EXPECT_EQ(PendingText(pending.CountOf("patch.ufo")), "2 definitions changed in 1 archive");
  EXPECT_EQ(PendingText(pending.CountOf("base.ufo")), "1 definition changed in 1 archive");
  EXPECT_TRUE(pending.CountOf("other.ufo").Empty());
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

}  // namespace
}  // namespace marrowick
