// Reading the current content of some files of an archive under its lock, and
// rewriting it in the same turn of the lock: what a save that merges its changes with
// another program's does.
#include "archive/read/current_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/write/archive_lock.h"
#include "archive/write/entry_rewrite.h"
#include "hpi_fixture.h"

namespace marrowick::archive {
namespace {

using fixtures::Directory;
using fixtures::File;

class CurrentEntriesTest : public test::HpiTest {
 protected:
  void SetUp() override {
    test::HpiTest::SetUp();
    fixtures::WriteArchive(path_, {Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\n}\r\n"),
                                   File("units\\velhut.fbi", "UnitName=VELHUT;\n"), File("units\\EMPTY.FBI", ""),
                                   Directory("anims"),
                                   File("anims\\VELSCOUT.bin", test::ToString(test::RandomBytes(90000, 3)))});
  }

  const std::string path_ = (dir_ / "mod.ufo").string();
};

TEST_F(CurrentEntriesTest, GivesEachFileAskedForByItsPathOrInOtherLetterCase) {
  const std::vector<std::string> paths{"units\\VELSCOUT.FBI", "UNITS\\VELHUT.FBI", "units\\EMPTY.FBI",
                                       "units\\VELGONE.FBI"};
  const Result<std::vector<CurrentEntry>> current = ReadCurrentEntries(path_, paths);
  ASSERT_TRUE(current.ok()) << current.message();
  ASSERT_EQ(current->size(), 4u);
  EXPECT_EQ(test::ToString((*current)[0].content), "[UNITINFO]\r\n{\r\n}\r\n");
  EXPECT_EQ((*current)[1].path, "units\\velhut.fbi");
  EXPECT_EQ(test::ToString((*current)[1].content), "UnitName=VELHUT;\n");
  EXPECT_TRUE((*current)[2].exists);
  EXPECT_TRUE((*current)[2].content.empty());
  EXPECT_FALSE((*current)[3].exists);
}

TEST_F(CurrentEntriesTest, ADamagedFileIsToldAndTheOthersRead) {
  fixtures::DamageChunk(path_, 0);
  const std::vector<std::string> paths{"units\\VELSCOUT.FBI", "units\\velhut.fbi"};
  const Result<std::vector<CurrentEntry>> current = ReadCurrentEntries(path_, paths);
  ASSERT_TRUE(current.ok());
  EXPECT_TRUE((*current)[0].damaged);
  EXPECT_FALSE((*current)[0].cause.message.empty());
  EXPECT_FALSE((*current)[1].damaged);
}

TEST_F(CurrentEntriesTest, WhatIsNoArchiveIsAnError) {
  test::WriteFile(path_, test::ToBytes("not an archive at all"));
  const std::vector<std::string> paths{"units\\VELSCOUT.FBI"};
  EXPECT_FALSE(ReadCurrentEntries(path_, paths).ok());
}

// A rewrite under a lock its caller holds takes no turn of its own: it neither waits
// for its caller nor lets another writer in between the read and the write.
TEST_F(CurrentEntriesTest, ARewriteUnderAHeldLockWritesInTheSameTurn) {
  const ArchiveLock held = ArchiveLock::Take(path_);
  ASSERT_EQ(held.state(), ArchiveLock::State::Held);
  LockOptions other;
  other.wait = false;
  EXPECT_EQ(ArchiveLock::Take(path_, other).state(), ArchiveLock::State::Busy);
  const std::vector<std::string> paths{"units\\velhut.fbi"};
  const std::vector<CurrentEntry> current = *ReadCurrentEntries(path_, paths);
  const std::string merged = test::ToString(current[0].content) + "Side=VEL;\n";
  const EntryReplacement replacement{"units\\velhut.fbi", std::as_bytes(std::span(merged)),
                                     ExpectedEntry{true, ContentHashOf(current[0].content)}};
  EntriesRewriteOptions options;
  options.held = &held;
  const EntriesRewriteReport report = RewriteEntries(path_, std::span(&replacement, 1), options);
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(test::ToString((*ReadCurrentEntries(path_, paths))[0].content), merged);
}

}  // namespace
}  // namespace marrowick::archive
