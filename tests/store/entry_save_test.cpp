// The entry save that returns what happened: it writes only while the entry on disk is
// still what was loaded (or last saved), tells of a change made elsewhere without
// writing anything, waits for another writer or leaves a busy archive alone, and gives
// the hash to expect at the next save and the warning about other names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/write/archive_lock.h"
#include "archive/write/entry_rewrite.h"
#include "archive/write/writer.h"
#include "store/load/process_archive.h"
#include "store/tables/errors.h"
#include "store/write/entry_save.h"
#include "store/write/write_back.h"
#include "store_test_support.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::RecordingInterface;
using fixtures::TempFolder;

// Saves edited entries into an archive in a temporary folder, then checks the returned result and
// what the archive holds afterwards. The usual path is to load the units, take the hash of an
// entry, edit its slot in memory, perhaps change or lock the archive from elsewhere, and save. The
// hash has to be taken before the edit, because it is computed from the bytes the slot holds at
// that moment. Where a save must write nothing, the archive's raw bytes are compared before and
// after. Single entries come first, then several entries in one save.
const std::string kOldScout = "[UNITINFO]\r\nName=Old;\r\n";
const std::string kNewScout = "[UNITINFO]\r\nName=New;\r\n";
// The order matters, because the tests compare this list with what ReadArchive returns, element by
// element. kOldScout has to be defined above it, since the objects of one source file are
// initialised in the order of their definitions.
const std::vector<FixtureEntry> kMod{Directory("units"), File("units\\VELSCOUT.FBI", kOldScout),
                                     File("units\\VELWARDN.FBI", "[UNITINFO]\r\nName=Warden;\r\n"),
                                     Directory("weapons"), File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n")};

// The span covers exactly size() characters, so the string's terminating zero is not hashed.
archive::ContentHash HashOf(const std::string& text) { return archive::ContentHashOf(std::as_bytes(std::span(text))); }

// kMod with some files holding other text.
std::vector<FixtureEntry> ModWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  // Works on a copy, so kMod stays the same for each test. A path must match exactly, letter case
  // included; one that matches no entry changes nothing.
  std::vector<FixtureEntry> entries = kMod;
  for (const auto& [path, text] : changes)
    for (FixtureEntry& entry : entries)
      if (entry.Path == path) entry.Bytes = text;
  return entries;
}

// kMod without one file.
std::vector<FixtureEntry> ModWithout(const std::string& path) {
  std::vector<FixtureEntry> entries = kMod;
  std::erase_if(entries, [&path](const FixtureEntry& entry) { return entry.Path == path; });
  return entries;
}

// The writer that holds the archive's lock writes these entries as the new archive.
archive::Status WriteWhileHeld(const archive::ArchiveLock& lock, const std::vector<FixtureEntry>& entries) {
  // WriteTo works under the lock passed in, so the caller must hold it until this returns. An
  // entry that the writer refuses ends the function before WriteTo, and then the archive is not
  // written at all.
  archive::ArchiveWriter writer;
  for (const FixtureEntry& entry : entries) {
    const auto bytes = std::as_bytes(std::span(entry.Bytes));
    const archive::Status added = entry.IsDir
                                      ? writer.AddDirectory(entry.Path)
                                      : writer.AddFile(entry.Path, std::vector<std::byte>(bytes.begin(), bytes.end()));
    if (!added) return added;
  }
  return writer.WriteTo(lock);
}

// Another program replaces one entry of the archive.
void ChangeElsewhere(const std::string& archivePath, const std::string& path, const std::string& text) {
  // ASSERT_TRUE leaves only this helper, which must return void for it to compile. The calling
  // test carries on with the failure recorded.
  const archive::RewriteReport report = archive::RewriteEntry(archivePath, path, std::as_bytes(std::span(text)));
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
}

// The constructor writes a fresh archive for each test. folder_ must stay declared before
// archivePath_, which is built from it, because members are initialised in the order of
// declaration.
class EntrySaveTest : public ::testing::Test {
 protected:
  EntrySaveTest() : archivePath_(folder_ / "mod.ufo") { fixtures::WriteArchive(archivePath_, kMod); }

  // The unit as the window holds it: loaded (its hash remembered then), then edited.
  UnPacked& LoadedScout() {
    // The slots are filled in units_, so the returned reference is good only while the fixture
    // lives and units_ is not loaded again.
    ProcessArchive(units_.get(), archivePath_, "units", LoadMode);
    for (int i = 0; i < units_->Count; ++i) {
      UnPacked& slot = units_->Files[i];
      if (slot.UnpackedFile == "units\\VELSCOUT.FBI") return slot;
    }
    // FAIL() cannot be used here, since it returns without a value and this function returns a
    // reference. The first slot is handed back only so that there is something to refer to.
    ADD_FAILURE() << "units\\VELSCOUT.FBI was not loaded";
    return units_->Files[0];
  }

  // The size has to follow the text, because the entry's hash counts PFileSize bytes and not the
  // whole of Data. For "Name=Third;" it becomes 11.
  static void Edit(UnPacked& entry, const std::string& text) {
    entry.Data = text;
    entry.PFileSize = static_cast<std::int32_t>(text.size());
    entry.Changed = 1;
  }

  TempFolder folder_;
  std::string archivePath_;
  RecordingInterface ui_;
  // Must be declared after ui_, to which it refers: it is then built later and destroyed earlier.
  ScopedUserInterface scope_{ui_};
  std::unique_ptr<AllUnpacked> units_ = std::make_unique<AllUnpacked>();
};

TEST_F(EntrySaveTest, TheHashOfALoadedEntryIsTheHashOfItsBytes) {
  UnPacked& scout = LoadedScout();
  EXPECT_EQ(EntryContentHash(scout), HashOf(kOldScout));
  // PFileSize is left alone, so the added text lies beyond the bytes that count and the hash must
  // not move.
  scout.Data += "more bytes than the entry holds";
  EXPECT_EQ(EntryContentHash(scout), HashOf(kOldScout)) << "only PFileSize bytes count";
  // One more than Data holds: the hash must be refused with an exception and not computed from
  // bytes past the end.
  scout.PFileSize = static_cast<std::int32_t>(scout.Data.size() + 1);
  EXPECT_THROW(EntryContentHash(scout), RangeError);
}

// What happens to the archive between the load and the save, and whether the user chose
// to overwrite: the save writes only where nothing else changed the entry, and never
// touches another entry's change.
struct Meanwhile {
  const char* name;
  // Runs after the slot was edited and before the save.
  std::function<void(const std::string& archivePath)> elsewhere;
  bool overwrite;  // the save expects nothing: the user chose to overwrite
  SaveOutcome outcome;
  std::vector<FixtureEntry> onDisk;  // the archive afterwards
  // Holds a value only where the entry is still in the archive with other bytes. It is empty after
  // a successful save and also when the entry was removed.
  std::optional<archive::ContentHash> diskHash;
  // Tells a removed entry from a successful save, as diskHash is empty for both.
  bool entryGone;
};

void PrintTo(const Meanwhile& meanwhile, std::ostream* out) { *out << meanwhile.name; }

// Uses WithParamInterface because EntrySaveTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class EntrySaveMeanwhileTest : public EntrySaveTest, public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(EntrySaveMeanwhileTest, WritesOnlyOverWhatWasLoaded) {
  UnPacked& scout = LoadedScout();
  // Must come before Edit, or it would be the hash of the new text, which the archive does not
  // hold yet.
  const archive::ContentHash loaded = EntryContentHash(scout);
  Edit(scout, kNewScout);
  GetParam().elsewhere(archivePath_);
  // Read after the change from elsewhere, so that a later difference can come only from the save.
  const std::string before = fixtures::ReadBytes(archivePath_);
  EntrySaveRequest request;
  // Leaving expected unset is how a caller asks to overwrite whatever the archive now holds.
  if (!GetParam().overwrite) request.expected = loaded;

  const EntrySaveResult result = SaveEntry(scout, request);

  EXPECT_EQ(result.outcome, GetParam().outcome) << result.outcome.sentence;
  EXPECT_EQ(fixtures::ReadArchive(archivePath_), GetParam().onDisk);
  EXPECT_EQ(result.diskHash, GetParam().diskHash);
  EXPECT_EQ(result.entryGone, GetParam().entryGone);
  if (result.written()) {
    EXPECT_EQ(result.newHash, HashOf(kNewScout));
    EXPECT_EQ(result.outcome.sentence, "");
  } else {
    // The sentence is the same for a changed and a removed entry; only diskHash and entryGone tell
    // them apart.
    EXPECT_EQ(result.outcome.sentence,
              "units\\VELSCOUT.FBI in " + archivePath_ + " was changed on disk after it was opened.");
    EXPECT_FALSE(result.outcome.cause.message.empty());
    EXPECT_EQ(result.newHash, std::nullopt);
    EXPECT_EQ(fixtures::ReadBytes(archivePath_), before) << "nothing may be written";
  }
  EXPECT_TRUE(ui_.Messages.empty()) << "the save shows nothing itself";
  // The archive must be the only thing in the folder afterwards, so no helper file may stay
  // behind, whether or not the save wrote.
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()), std::vector<std::string>{"mod.ufo"});
}

// The third and fourth rows with a change to the scout differ in the outcome because of what the
// save expects: the same foreign edit is reported when the loaded hash is given and overwritten
// when none is. In the last row the foreign edit to VELWARDN must survive, which shows that the
// save starts from the archive as it is now and not as it was loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntrySaveMeanwhileTest,
    ::testing::Values(
        Meanwhile{"Nothing", [](const std::string&) {}, false, SaveOutcome::Written,
                  ModWith({{"units\\VELSCOUT.FBI", kNewScout}}), std::nullopt, false},
        Meanwhile{"TheEntryChanged",
                  [](const std::string& archive) {
                    ChangeElsewhere(archive, "units\\VELSCOUT.FBI", "Name=Elsewhere;");
                  },
                  false, SaveOutcome::ChangedOnDisk, ModWith({{"units\\VELSCOUT.FBI", "Name=Elsewhere;"}}),
                  HashOf("Name=Elsewhere;"), false},
        Meanwhile{"TheEntryRemoved",
                  [](const std::string& archive) {
                    fixtures::WriteArchive(archive, ModWithout("units\\VELSCOUT.FBI"));
                  },
                  false, SaveOutcome::ChangedOnDisk, ModWithout("units\\VELSCOUT.FBI"), std::nullopt, true},
        Meanwhile{"TheEntryChangedAndTheUserOverwrites",
                  [](const std::string& archive) {
                    ChangeElsewhere(archive, "units\\VELSCOUT.FBI", "Name=Elsewhere;");
                  },
                  true, SaveOutcome::Written, ModWith({{"units\\VELSCOUT.FBI", kNewScout}}), std::nullopt, false},
        Meanwhile{"AnotherEntryChanged",
                  [](const std::string& archive) {
                    ChangeElsewhere(archive, "units\\VELWARDN.FBI", "Name=Elsewhere;");
                  },
                  false, SaveOutcome::Written,
                  ModWith({{"units\\VELSCOUT.FBI", kNewScout}, {"units\\VELWARDN.FBI", "Name=Elsewhere;"}}),
                  std::nullopt, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The hash a save returns is the one to expect at the next save of the same entry.
TEST_F(EntrySaveTest, EachSaveGivesTheHashToExpectAtTheNext) {
  UnPacked& scout = LoadedScout();
  EntrySaveRequest request;
  request.expected = EntryContentHash(scout);
  // The last text is empty, so an entry may shrink to nothing and is still saved as a file with no
  // bytes.
  for (const std::string& text : {kNewScout, std::string("Name=Third;"), std::string()}) {
    Edit(scout, text);
    const EntrySaveResult result = SaveEntry(scout, request);
    ASSERT_TRUE(result.written()) << result.outcome.sentence;
    // Without this the second save would still expect the hash of kOldScout, while the archive
    // already holds kNewScout, and it would be reported as changed on disk.
    request.expected = result.newHash;
  }
  EXPECT_EQ(fixtures::ReadArchive(archivePath_), ModWith({{"units\\VELSCOUT.FBI", ""}}));
}

TEST_F(EntrySaveTest, ASaveThatMayNotWaitLeavesABusyArchiveAlone) {
  UnPacked& scout = LoadedScout();
  Edit(scout, kNewScout);
  archive::LockOptions other;
  // The process number is given as 0, yet the save below must report this process's own number as
  // the holder's.
  other.self = archive::LockHolder{"marrowick-cli", "put", 0};
  const archive::ArchiveLock held = archive::ArchiveLock::Take(archivePath_, other);
  // If the lock were not held, the save would find the archive free and the test would not
  // exercise a busy one.
  ASSERT_EQ(held.state(), archive::ArchiveLock::State::Held);
  const std::string before = fixtures::ReadBytes(archivePath_);
  EntrySaveRequest request;
  // The lock is released only when this test ends, and on this same thread, so a save that waited
  // here could not get it.
  request.lock.wait = false;

  const EntrySaveResult result = SaveEntry(scout, request);

  EXPECT_EQ(result.outcome, SaveOutcome::Busy);
  EXPECT_EQ(result.holder, (archive::LockHolder{"marrowick-cli", "put", ::getpid()}));
  EXPECT_EQ(result.outcome.sentence, "Could not save units\\VELSCOUT.FBI: the archive " + archivePath_ +
                                         " is being written by marrowick-cli put (process " +
                                         std::to_string(::getpid()) + "). The archive was not changed.");
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
}

// A save that waits says so, for whom, before it waits, and saves once the other writer
// is done: over what that writer left, which it checks first.
TEST_F(EntrySaveTest, ASaveThatWaitsIsToldForWhomAndThenChecksWhatTheOtherWriterLeft) {
  UnPacked& scout = LoadedScout();
  const archive::ContentHash loaded = EntryContentHash(scout);
  Edit(scout, kNewScout);
  // Kept in an optional so that the lock can be let go in the middle of the test with reset().
  std::optional<archive::ArchiveLock> held(archive::ArchiveLock::Take(archivePath_));
  std::promise<archive::LockHolder> told;
  bool once = false;
  EntrySaveRequest request;
  request.expected = loaded;
  // The callback may come more than once during a wait, but a promise takes only one value and
  // throws on the second. The flag lets just the first call through.
  request.lock.onWait = [&](const archive::LockHolder& holder) {
    if (!std::exchange(once, true)) told.set_value(holder);
  };
  // The async policy is needed: with the default one the save could be put off until get(), and
  // nobody would report the wait below.
  std::future<EntrySaveResult> saved = std::async(std::launch::async, [&] { return SaveEntry(scout, request); });
  std::future<archive::LockHolder> toldFuture = told.get_future();
  // The limit turns a save that never reports its wait into a failure of the test.
  ASSERT_EQ(toldFuture.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(toldFuture.get().pid, ::getpid());

  // The writer that holds the archive changes the entry before it lets go.
  ASSERT_TRUE(WriteWhileHeld(*held, ModWith({{"units\\VELSCOUT.FBI", "Name=Elsewhere;"}})).ok());
  // Letting go of the lock allows the waiting save to continue. It must compare the entry with the
  // expected hash only now; a check made before the wait would have passed and the save would have
  // overwritten the other writer's text.
  held.reset();

  const EntrySaveResult result = saved.get();
  EXPECT_EQ(result.outcome, SaveOutcome::ChangedOnDisk);
  EXPECT_EQ(fixtures::ReadArchive(archivePath_), ModWith({{"units\\VELSCOUT.FBI", "Name=Elsewhere;"}}));
}

// A save replaces the archive's file by rename: under its other names (hard links) the
// old content stays, which the save says, in the result and through WriteBack.
struct Names {
  // Counts the archive's own name too, so 2 means one further link.
  int count;
  std::string warning;  // with "{}" for the archive
};

class EntrySaveNamesTest : public EntrySaveTest, public ::testing::WithParamInterface<Names> {};

TEST_P(EntrySaveNamesTest, TellsThatOtherNamesKeepTheOldContent) {
  // Starts at 1 because mod.ufo is already the first name: a count of 3 adds other-1.ufo and
  // other-2.ufo.
  for (int i = 1; i < GetParam().count; ++i)
    std::filesystem::create_hard_link(archivePath_, folder_ / ("other-" + std::to_string(i) + ".ufo"));
  const std::string before = fixtures::ReadBytes(archivePath_);
  UnPacked& scout = LoadedScout();
  Edit(scout, kNewScout);
  std::string warning = GetParam().warning;
  warning.replace(warning.find("{}"), 2, archivePath_);

  const EntrySaveResult result = SaveEntry(scout);

  ASSERT_TRUE(result.written()) << result.outcome.sentence;
  EXPECT_EQ(result.hardLinkWarning, warning);
  // The link still leads to the file from before the save, so its bytes are the old ones.
  EXPECT_EQ(fixtures::ReadBytes(folder_ / "other-1.ufo"), before);
  // WriteBack, which shows what the user must know, shows it.
  Edit(scout, kOldScout);
  // The first save gave mod.ufo a new file with a single name, so fresh links are needed for a
  // second warning. They take other names because the earlier links still exist.
  for (int i = 1; i < GetParam().count; ++i)
    std::filesystem::create_hard_link(archivePath_, folder_ / ("again-" + std::to_string(i) + ".ufo"));
  EXPECT_TRUE(WriteBack(scout));
  // Exactly one message is expected, which also shows that the SaveEntry call above displayed
  // nothing.
  EXPECT_EQ(ui_.Messages, std::vector<std::string>{warning});
}

// Two rows are needed because the wording changes: with a single remaining name it says "the other
// keeps", with more it gives their number.
INSTANTIATE_TEST_SUITE_P(
    Counts, EntrySaveNamesTest,
    ::testing::Values(Names{2,
                            "{} has 2 names; the save gives this name a new file and the other keeps the old content"},
                      Names{3,
                            "{} has 3 names; the save gives this name a new file and the other 2 keep the old "
                            "content"}),
    [](const auto& testCase) { return std::to_string(testCase.param.count) + "Names"; });

// An archive with one name leaves no old content reachable elsewhere, so the warning is an empty
// string.
TEST_F(EntrySaveTest, OneNameNoWarning) {
  UnPacked& scout = LoadedScout();
  Edit(scout, kNewScout);
  const EntrySaveResult result = SaveEntry(scout);
  ASSERT_TRUE(result.written()) << result.outcome.sentence;
  EXPECT_EQ(result.hardLinkWarning, "");
}

// Entries that cannot be read are carried over as stored and listed with their cause.
TEST_F(EntrySaveTest, ListsTheDamagedEntriesItKept) {
  // The damage falls in VELWARDN.FBI, an entry that this save does not replace.
  fixtures::DamageChunk(archivePath_, 1);
  // The slot is built by hand instead of loaded, so ParentFile has to be set to tell the save
  // which archive it belongs to.
  UnPacked scout = store_test::FileSlot("units\\VELSCOUT.FBI", kNewScout);
  scout.ParentFile = archivePath_;
  scout.Changed = 1;

  const EntrySaveResult result = SaveEntry(scout);

  ASSERT_TRUE(result.written()) << result.outcome.sentence;
  ASSERT_EQ(result.keptDamaged.size(), 1u);
  EXPECT_EQ(result.keptDamaged[0].path, "units\\VELWARDN.FBI");
  // A successful save normally leaves the sentence empty. Here it is filled although written() is
  // true, so text in it does not by itself mean failure.
  EXPECT_EQ(result.outcome.sentence,
            "Saved units\\VELSCOUT.FBI into " + archivePath_ +
                ". The archive holds a file that cannot be read (units\\VELWARDN.FBI), which was kept "
                "unchanged.\nunits\\VELWARDN.FBI: chunk 0: chunk checksum does not match");
}

// Several entries of one archive in one save: each is checked against what was loaded,
// and when any was changed elsewhere, nothing is saved and each of those is named.
class EntriesSaveTest : public EntrySaveTest {
 protected:
  // Both units as the window holds them: loaded, their hashes remembered, then edited.
  std::vector<EntryToSave> EditedUnits(const std::string& scoutText, const std::string& wardenText) {
    // The returned entries point at slots inside units_, so they hold only until units_ is loaded
    // again or the fixture ends. Each file other than the scout receives wardenText.
    ProcessArchive(units_.get(), archivePath_, "units", LoadMode);
    std::vector<EntryToSave> entries;
    for (int i = 0; i < units_->Count; ++i) {
      UnPacked& slot = units_->Files[i];
      // The archive's folder entries take up slots too, but they have no text to edit or save.
      if (slot.IsDir == DirectoryMark) continue;
      // Has to precede Edit, for it stands for what the archive held when it was loaded.
      const archive::ContentHash loaded = EntryContentHash(slot);
      Edit(slot, slot.UnpackedFile == "units\\VELSCOUT.FBI" ? scoutText : wardenText);
      entries.push_back({&slot, loaded});
    }
    return entries;
  }
};

TEST_F(EntriesSaveTest, SavesEveryEntryInOneRewrite) {
  const std::vector<EntryToSave> entries = EditedUnits(kNewScout, "Name=Warden II;");

  const EntriesSaveResult result = SaveEntries(archivePath_, entries);

  ASSERT_TRUE(result.written()) << result.outcome.sentence;
  EXPECT_EQ(result.outcome.sentence, "");
  // The new hashes come in the order of the entries passed in, so a caller can match them by
  // position.
  EXPECT_EQ(result.newHashes, (std::vector<archive::ContentHash>{HashOf(kNewScout), HashOf("Name=Warden II;")}));
  EXPECT_EQ(fixtures::ReadArchive(archivePath_),
            ModWith({{"units\\VELSCOUT.FBI", kNewScout}, {"units\\VELWARDN.FBI", "Name=Warden II;"}}));
  EXPECT_TRUE(ui_.Messages.empty());
}

struct Elsewhere {
  const char* name;
  std::vector<std::string> changed;  // the entries another program changes meanwhile
  // The placeholder may occur several times, as the archive is named twice in these messages.
  std::string message;               // "{}" stands for the archive
};

void PrintTo(const Elsewhere& c, std::ostream* out) { *out << c.name; }

class EntriesSaveElsewhereTest : public EntriesSaveTest, public ::testing::WithParamInterface<Elsewhere> {};

TEST_P(EntriesSaveElsewhereTest, NamesEachEntryChangedOnDiskAndSavesNothing) {
  const std::vector<EntryToSave> entries = EditedUnits(kNewScout, "Name=Warden II;");
  for (const std::string& path : GetParam().changed) ChangeElsewhere(archivePath_, path, "Name=Elsewhere;");
  // Taken after the foreign edits, so the comparison below detects only what the save wrote.
  const std::string before = fixtures::ReadBytes(archivePath_);

  const EntriesSaveResult result = SaveEntries(archivePath_, entries);

  EXPECT_EQ(result.outcome, SaveOutcome::ChangedOnDisk);
  std::string message = GetParam().message;
  // Each turn searches from the front again, so the loop ends only if the archive's own path
  // contains no "{}".
  for (std::size_t at; (at = message.find("{}")) != std::string::npos;) message.replace(at, 2, archivePath_);
  EXPECT_EQ(result.outcome.sentence, message);
  // Only the entries that differ are listed, so the count is that of the foreign edits and not
  // that of the entries passed in.
  ASSERT_EQ(result.changedOnDisk.size(), GetParam().changed.size());
  for (const EntryChangedOnDisk& changed : result.changedOnDisk) {
    EXPECT_EQ(changed.DiskHash, HashOf("Name=Elsewhere;"));
    EXPECT_FALSE(changed.EntryGone);
  }
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
  EXPECT_TRUE(result.newHashes.empty());
}

// In the first row the scout is unchanged on disk and could be saved alone, yet it must stay
// unsaved because the warden was changed. The second row checks the plural wording and that both
// paths are named.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntriesSaveElsewhereTest,
    ::testing::Values(Elsewhere{"One",
                                {"units\\VELWARDN.FBI"},
                                "units\\VELWARDN.FBI in {} was changed on disk after it was opened. Nothing was "
                                "saved into {}."},
                      Elsewhere{"Both",
                                {"units\\VELSCOUT.FBI", "units\\VELWARDN.FBI"},
                                "units\\VELSCOUT.FBI and units\\VELWARDN.FBI in {} were changed on disk after they "
                                "were opened. Nothing was saved into {}."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(EntriesSaveTest, RefusesAnEntryOfAnotherArchive) {
  std::vector<EntryToSave> entries = EditedUnits(kNewScout, "Name=Warden II;");
  // A copy, so the slot in units_ keeps its real archive. It has to outlive the call to
  // SaveEntries, since the entry holds only a pointer to it.
  UnPacked stranger = *entries[1].Entry;
  stranger.ParentFile = "other.ufo";
  entries[1].Entry = &stranger;
  const std::string before = fixtures::ReadBytes(archivePath_);

  const EntriesSaveResult result = SaveEntries(archivePath_, entries);

  // One stranger refuses the whole save: the scout does belong to this archive, but it is not
  // written either.
  EXPECT_EQ(result.outcome, SaveOutcome::NotSaved);
  EXPECT_EQ(result.outcome.sentence,
            "Could not save 2 entries into " + archivePath_ +
                ". The archive was not changed.\nunits\\VELWARDN.FBI is an entry of other.ufo, not "
                "of " +
                archivePath_);
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
}

TEST_F(EntriesSaveTest, ASaveThatMayNotWaitLeavesABusyArchiveAlone) {
  const std::vector<EntryToSave> entries = EditedUnits(kNewScout, "Name=Warden II;");
  archive::LockOptions other;
  other.self = archive::LockHolder{"marrowick-cli", "set", 0};
  const archive::ArchiveLock held = archive::ArchiveLock::Take(archivePath_, other);
  ASSERT_EQ(held.state(), archive::ArchiveLock::State::Held);
  archive::LockOptions lock;
  // The lock above is held until the test ends, so the save must give up at once instead of
  // waiting for it.
  lock.wait = false;

  const EntriesSaveResult result = SaveEntries(archivePath_, entries, lock);

  EXPECT_EQ(result.outcome, SaveOutcome::Busy);
  // With several entries the message gives their number where the save of a single entry gives its
  // path.
  EXPECT_EQ(result.outcome.sentence, "Could not save 2 entries: the archive " + archivePath_ +
                                         " is being written by marrowick-cli set (process " +
                                         std::to_string(::getpid()) + "). The archive was not changed.");
}

}  // namespace
}  // namespace marrowick
