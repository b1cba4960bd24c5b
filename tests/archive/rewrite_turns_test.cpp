// Rewrites that take turns and check what they replace: a rewrite reads the archive only
// once it holds its lock, so that concurrent rewrites keep every edit; it writes only
// when the entry holds the content the caller expects; it leaves a busy archive alone
// when told not to wait; and it tells of an archive's other names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/write/archive_lock.h"
#include "archive/write/entry_rewrite.h"
#include "archive/write/writer.h"
#include "hpi_fixture.h"

namespace marrowick::archive {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;

const std::string kOldScout = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n";
const std::string kNewScout = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=720;\r\n}\r\n";

std::span<const std::byte> AsSpan(const std::string& text) { return std::as_bytes(std::span(text)); }
ContentHash HashOf(const std::string& text) { return ContentHashOf(AsSpan(text)); }

std::vector<FixtureEntry> Mod() {
  return {Directory("units"), File("units\\VELSCOUT.FBI", kOldScout),
          File("units\\VELWARDN.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELWARDN;\r\n}\r\n"), Directory("weapons"),
          File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tdamage=55;\r\n}\r\n")};
}

// The mod with some of its files holding other bytes.
std::vector<FixtureEntry> ModWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<FixtureEntry> entries = Mod();
  for (const auto& [path, bytes] : changes)
    for (FixtureEntry& entry : entries)
      if (entry.Path == path) entry.Bytes = bytes;
  return entries;
}

class RewriteTurnsTest : public test::HpiTest {
 protected:
  void Write(const std::vector<FixtureEntry>& entries, std::int32_t compression = hpi::CompressLz77) {
    fixtures::WriteArchive(path_, entries, compression);
  }

  static RewriteOptions Expecting(std::optional<ExpectedEntry> expected, MissingEntry missing = MissingEntry::Refuse) {
    RewriteOptions options;
    options.expected = expected;
    options.missing = missing;
    return options;
  }

  const std::string path_ = (dir_ / "mod.ufo").string();
};

// The rewrite goes ahead only when every file it would replace still has the content
// hash the caller saw (or, expecting none, when no file has the path); otherwise the
// archive stays byte for byte as it was and the report says what is there now.
struct Expectation {
  const char* name;
  std::function<void(const std::string& archive)> arrange;
  std::string entryPath;
  ExpectedEntry expected;
  MissingEntry missing;
  RewriteOutcome outcome;
  ErrorKind kind;     // of the cause, when not written
  std::string cause;  // when not written
  std::optional<ContentHash> found;
};

void PrintTo(const Expectation& expectation, std::ostream* out) { *out << expectation.name; }

class RewriteExpectationTest : public RewriteTurnsTest, public ::testing::WithParamInterface<Expectation> {};

TEST_P(RewriteExpectationTest, WritesOnlyWhatWasExpected) {
  Write(Mod());
  GetParam().arrange(path_);
  const std::string before = fixtures::ReadBytes(path_);

  const RewriteReport report =
      RewriteEntry(path_, GetParam().entryPath, AsSpan(kNewScout), Expecting(GetParam().expected, GetParam().missing));

  EXPECT_EQ(report.outcome, GetParam().outcome) << report.outcome.cause.message;
  EXPECT_EQ(report.found, GetParam().found);
  if (report.written()) {
    EXPECT_EQ(report.newHash, HashOf(kNewScout));
    EXPECT_NE(fixtures::ReadBytes(path_), before);
  } else {
    EXPECT_EQ(report.outcome.cause.message, GetParam().cause);
    EXPECT_EQ(report.outcome.cause.kind, GetParam().kind);
    EXPECT_EQ(fixtures::ReadBytes(path_), before);
  }
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

void Unchanged(const std::string&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteExpectationTest,
    ::testing::Values(Expectation{"TheContentSeen",
                                  Unchanged,
                                  "units\\VELSCOUT.FBI",
                                  {true, HashOf(kOldScout)},
                                  MissingEntry::Refuse,
                                  RewriteOutcome::Written,
                                  ErrorKind::Other,
                                  "",
                                  std::nullopt},
                      Expectation{"TheContentSeenInOtherLetterCase",
                                  Unchanged,
                                  "UNITS\\velscout.fbi",
                                  {true, HashOf(kOldScout)},
                                  MissingEntry::Refuse,
                                  RewriteOutcome::Written,
                                  ErrorKind::Other,
                                  "",
                                  std::nullopt},
                      Expectation{"ChangedElsewhere",
                                  Unchanged,
                                  "units\\VELSCOUT.FBI",
                                  {true, HashOf("UnitName=VELSCOUT;")},
                                  MissingEntry::Refuse,
                                  RewriteOutcome::Changed,
                                  ErrorKind::Other,
                                  "the content hash of units\\VELSCOUT.FBI is " + HashOf(kOldScout).Hex() + ", not " +
                                      HashOf("UnitName=VELSCOUT;").Hex(),
                                  HashOf(kOldScout)},
                      Expectation{"RemovedElsewhere",
                                  Unchanged,
                                  "units\\VELGONE.FBI",
                                  {true, HashOf(kOldScout)},
                                  MissingEntry::Add,
                                  RewriteOutcome::Changed,
                                  ErrorKind::NoSuchEntry,
                                  "no file units\\VELGONE.FBI in the archive",
                                  std::nullopt},
                      Expectation{"ExpectedAbsentAndAbsent",
                                  Unchanged,
                                  "units\\VELNEW.FBI",
                                  {false, {}},
                                  MissingEntry::Add,
                                  RewriteOutcome::Written,
                                  ErrorKind::Other,
                                  "",
                                  std::nullopt},
                      Expectation{"ExpectedAbsentButThere",
                                  Unchanged,
                                  "units\\VELSCOUT.FBI",
                                  {false, {}},
                                  MissingEntry::Add,
                                  RewriteOutcome::Changed,
                                  ErrorKind::Other,
                                  "units\\VELSCOUT.FBI is in the archive already",
                                  HashOf(kOldScout)},
                      // Content that cannot be decoded is not known to be the content seen.
                      Expectation{"Unreadable",
                                  [](const std::string& archive) { fixtures::DamageChunk(archive, 0); },
                                  "units\\VELSCOUT.FBI",
                                  {true, HashOf(kOldScout)},
                                  MissingEntry::Refuse,
                                  RewriteOutcome::Changed,
                                  ErrorKind::Damaged,
                                  "units\\VELSCOUT.FBI cannot be read: chunk 0: chunk checksum does not match",
                                  std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RewriteTurnsTest, ARewriteThatMayNotWaitLeavesABusyArchiveAlone) {
  Write(Mod());
  const std::string before = fixtures::ReadBytes(path_);
  LockOptions holder;
  holder.self = LockHolder{"marrowick-cli", "pack", 0};
  const ArchiveLock held = ArchiveLock::Take(path_, holder);
  ASSERT_EQ(held.state(), ArchiveLock::State::Held);
  RewriteOptions options;
  options.lock.wait = false;

  const RewriteReport report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewScout), options);

  EXPECT_EQ(report.outcome, RewriteOutcome::Busy);
  EXPECT_EQ(report.holder, (LockHolder{"marrowick-cli", "pack", ::getpid()}));
  EXPECT_EQ(report.outcome.cause.kind, ErrorKind::Busy);
  EXPECT_EQ(fixtures::ReadBytes(path_), before);
}

// A rewrite that waits reads the archive only once the writer before it is done, and so
// keeps what that writer wrote meanwhile.
TEST_F(RewriteTurnsTest, AWaitingRewriteStartsFromWhatTheWriterBeforeItWrote) {
  Write(Mod());
  std::optional<ArchiveLock> held(ArchiveLock::Take(path_));
  ASSERT_EQ(held->state(), ArchiveLock::State::Held);
  std::promise<void> waiting;
  bool told = false;
  RewriteOptions options;
  options.lock.onWait = [&](const LockHolder&) {
    if (!std::exchange(told, true)) waiting.set_value();
  };
  std::future<RewriteReport> rewrite = std::async(std::launch::async, [&] {
    return RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewScout), options);
  });
  ASSERT_EQ(waiting.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  // The holder writes its own edit while the rewrite waits.
  ArchiveWriter writer;
  const std::string warden = "[UNITINFO]\r\n{\r\n\tUnitName=VELWARDN;\r\n\tMaxDamage=9000;\r\n}\r\n";
  for (const FixtureEntry& entry : ModWith({{"units\\VELWARDN.FBI", warden}})) {
    const Status added =
        entry.IsDir ? writer.AddDirectory(entry.Path) : writer.AddFile(entry.Path, test::ToBytes(entry.Bytes));
    ASSERT_TRUE(added.ok()) << added.message();
  }
  ASSERT_TRUE(writer.WriteTo(*held).ok());
  held.reset();

  const RewriteReport report = rewrite.get();
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(fixtures::ReadArchive(path_),
            ModWith({{"units\\VELWARDN.FBI", warden}, {"units\\VELSCOUT.FBI", kNewScout}}));
}

// Two rewrites of one archive at the same time, each of its own entry: both edits are
// there afterwards, every time.
TEST_F(RewriteTurnsTest, ConcurrentRewritesKeepEveryEdit) {
  Write(Mod());
  for (int round = 0; round < 20; ++round) {
    const std::string scout = "UnitName=VELSCOUT;Round=" + std::to_string(round) + ";";
    const std::string warden = "UnitName=VELWARDN;Round=" + std::to_string(round) + ";";
    std::future<RewriteReport> first =
        std::async(std::launch::async, [&] { return RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(scout)); });
    std::future<RewriteReport> second =
        std::async(std::launch::async, [&] { return RewriteEntry(path_, "units\\VELWARDN.FBI", AsSpan(warden)); });
    ASSERT_TRUE(first.get().written());
    ASSERT_TRUE(second.get().written());
    ASSERT_EQ(fixtures::ReadArchive(path_), ModWith({{"units\\VELSCOUT.FBI", scout}, {"units\\VELWARDN.FBI", warden}}))
        << "round " << round;
  }
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

// A rewrite replaces the archive by rename, so an archive with a second name (a hard
// link) keeps its old content under that name; the report counts the names.
TEST_F(RewriteTurnsTest, TellsHowManyNamesTheArchiveHad) {
  Write(Mod());
  const std::filesystem::path other = dir_ / "other-name.ufo";
  std::filesystem::create_hard_link(path_, other);
  const std::string before = fixtures::ReadBytes(path_);

  RewriteReport report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewScout));

  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.linkCount, 2u);
  EXPECT_EQ(fixtures::ReadBytes(other), before);
  EXPECT_EQ(fixtures::ReadArchive(path_), ModWith({{"units\\VELSCOUT.FBI", kNewScout}}));

  report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kOldScout));
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.linkCount, 1u) << "the new file has one name";
}

}  // namespace
}  // namespace marrowick::archive
