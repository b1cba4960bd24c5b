// Write-back: rewriting an archive with an edited entry's new bytes and every other
// entry as it is stored, and keeping the archive untouched whenever the edit cannot be
// saved whole, with the cause of each failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/load/process_archive.h"
#include "store/tables/errors.h"
#include "store/write/write_back.h"
#include "store_test_support.h"
#include "tests/support/file_conditions.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::RecordingInterface;
using fixtures::TempFolder;

const std::vector<FixtureEntry> kMod{Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\nName=Old;\r\n"),
                                     File("units\\VELWARDN.FBI", "[UNITINFO]\r\nName=Warden;\r\n"),
                                     Directory("weapons"), File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n")};

class WriteBackTest : public ::testing::Test {
 protected:
  WriteBackTest() : archivePath_(folder_ / "mod.ufo") {}

  // The entry as the program holds it after an edit: loaded from the archive's
  // "units" directory, then given new bytes and marked as changed.
  UnPacked& EditedEntry(const std::string& path, const std::string& newText) {
    ProcessArchive(units_.get(), archivePath_, "units", LoadMode);
    for (int i = 0; i < units_->Count; ++i) {
      UnPacked& slot = units_->Files[i];
      if (slot.UnpackedFile != path) continue;
      slot.Data = newText;
      slot.PFileSize = static_cast<std::int32_t>(newText.size());
      slot.Changed = 1;
      return slot;
    }
    ADD_FAILURE() << path << " was not loaded";
    return units_->Files[0];
  }

  // kMod with the file at path holding text instead.
  static std::vector<FixtureEntry> ModWith(const std::string& path, const std::string& text) {
    std::vector<FixtureEntry> entries = kMod;
    for (FixtureEntry& entry : entries) {
      if (entry.Path == path) entry.Bytes = text;
    }
    return entries;
  }

  TempFolder folder_;
  std::string archivePath_;
  RecordingInterface ui_;
  ScopedUserInterface scope_{ui_};
  std::unique_ptr<AllUnpacked> units_ = std::make_unique<AllUnpacked>();
};

// The new text replaces the entry's content, and every other entry stays as it was and
// in its place.
struct NewText {
  std::string name;
  std::string text;
};

void PrintTo(const NewText& newText, std::ostream* out) { *out << newText.name; }

class WriteBackSavedTest : public WriteBackTest, public ::testing::WithParamInterface<NewText> {};

TEST_P(WriteBackSavedTest, RewritesTheArchiveWithTheNewBytesInPlace) {
  const std::string& text = GetParam().text;
  fixtures::WriteArchive(archivePath_, kMod);
  const std::vector<fixtures::StoredFile> before = fixtures::StoredFiles(archivePath_);
  UnPacked& entry = EditedEntry("units\\VELSCOUT.FBI", text);

  EXPECT_TRUE(WriteBack(entry));

  EXPECT_EQ(fixtures::ReadArchive(archivePath_), ModWith("units\\VELSCOUT.FBI", text));
  // The other files keep the bytes they are stored as; the edited one its compression.
  const std::vector<fixtures::StoredFile> after = fixtures::StoredFiles(archivePath_);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].Compression, before[0].Compression);
  for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(NewTexts, WriteBackSavedTest,
                         ::testing::Values(NewText{"Text", "[UNITINFO]\r\nName=New;\r\n"}, NewText{"Empty", ""},
                                           NewText{"TwoChunks", std::string(70000, 'n')}),
                         [](const auto& testCase) { return testCase.param.name; });

// The library writes no archive with two entries of one path, but one made elsewhere
// may hold such a pair: both get the new bytes, and the archive keeps both.
TEST_F(WriteBackTest, ArchiveHoldingThePathTwiceGetsTheBytesInBoth) {
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\VELSCOUT.FBI", "one"),
                                        File("units\\TWIN.FBI", "two"), File("units\\ZZZZ.FBI", "z")});
  fixtures::RenameStored(archivePath_, "TWIN.FBI", "ZZZZ.FBI");
  UnPacked& entry = EditedEntry("units\\ZZZZ.FBI", "new");

  EXPECT_TRUE(WriteBack(entry));

  EXPECT_TRUE(ui_.Messages.empty());
  const std::vector<fixtures::StoredFile> files = fixtures::StoredFiles(archivePath_);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1].Path, "units\\ZZZZ.FBI");
  EXPECT_EQ(files[2].Path, "units\\ZZZZ.FBI");
  EXPECT_EQ(files[1].Size, 3u);
  EXPECT_EQ(files[2].Size, 3u);
}

// Paths inside an archive ignore capitals, as the game reads them; an entry found
// only under other capitals is still saved, and the archive keeps its own spelling.
TEST_F(WriteBackTest, MatchesWithoutRegardToCapitalsWhenNoPathIsExactlyTheSame) {
  fixtures::WriteArchive(archivePath_, {Directory("Units"), File("Units\\VelScout.fbi", "old")});
  SlotAt(*units_, 0) = store_test::FileSlot("units\\VELSCOUT.FBI", "new");
  units_->Files[0].ParentFile = archivePath_;
  units_->Files[0].Changed = 1;

  EXPECT_TRUE(WriteBack(units_->Files[0]));

  EXPECT_EQ(fixtures::ReadArchive(archivePath_),
            (std::vector<FixtureEntry>{Directory("Units"), File("Units\\VelScout.fbi", "new")}));
  EXPECT_TRUE(ui_.Messages.empty());
}

// Every way in which the edit cannot reach the archive: the archive on disk stays
// byte for byte as it was, nothing is left beside it, and one message says why: the
// text it has always had, then the cause on a line of its own.
struct NotSavedCase {
  std::string name;
  // Changes the archive or its surroundings for the scope of what it returns; null when
  // that cannot be arranged here.
  std::function<std::shared_ptr<void>(const std::string& archivePath)> arrange;
  std::string editedPath;
  std::uint8_t changed;
  std::function<std::string(const std::string& archivePath)> message;
};

void PrintTo(const NotSavedCase& testCase, std::ostream* out) { *out << testCase.name; }

class WriteBackNotSavedTest : public WriteBackTest, public ::testing::WithParamInterface<NotSavedCase> {};

TEST_P(WriteBackNotSavedTest, KeepsTheArchiveAndSaysWhy) {
  fixtures::WriteArchive(archivePath_, kMod);
  UnPacked entry = store_test::FileSlot(GetParam().editedPath, "new");
  entry.ParentFile = archivePath_;
  entry.Changed = GetParam().changed;
  std::shared_ptr<void> arranged = GetParam().arrange(archivePath_);
  if (!arranged) GTEST_SKIP() << "cannot be arranged here";
  const bool existed = std::filesystem::exists(archivePath_);
  const std::string before = existed ? fixtures::ReadBytes(archivePath_) : "";

  EXPECT_FALSE(WriteBack(entry));
  arranged.reset();

  EXPECT_EQ(ui_.Messages, std::vector<std::string>{GetParam().message(archivePath_)});
  ASSERT_EQ(std::filesystem::exists(archivePath_), existed);
  if (existed) {
    EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
  }
  EXPECT_EQ(store_test::TreeBelow(folder_.Path()),
            existed ? std::vector<std::string>{"mod.ufo"} : std::vector<std::string>{});
}

std::string NoEntryMessage(const std::string& entry, const std::string& archivePath) {
  return "Could not save " + entry + ": the archive " + archivePath +
         " holds no entry of that name. The archive was not changed.";
}

std::string NotOpenedMessage(const std::string& archivePath) {
  return "Could not save units\\VELSCOUT.FBI: the archive " + archivePath +
         " cannot be opened. The archive was not changed.";
}

std::string PackingMessage(const std::string& archivePath) { return "Error packing" + archivePath + " in memory."; }

// Nothing to change, or a change inside the archive that keeps it readable.
std::shared_ptr<void> Arranged() { return std::make_shared<int>(0); }

INSTANTIATE_TEST_SUITE_P(
    Failures, WriteBackNotSavedTest,
    ::testing::Values(
        NotSavedCase{"NoEntryOfThatPath", [](const std::string&) { return Arranged(); }, "units\\GONE.FBI", 1,
                     [](const std::string& archive) {
                       return NoEntryMessage("units\\GONE.FBI", archive) + "\nno file units\\GONE.FBI in the archive";
                     }},
        NotSavedCase{"ArchiveRemoved",
                     [](const std::string& archive) {
                       std::filesystem::remove(archive);
                       return Arranged();
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return NotOpenedMessage(archive) + "\ncannot open " + archive + ": No such file or directory";
                     }},
        NotSavedCase{"NotAnArchiveAnyMore",
                     [](const std::string& archive) {
                       fixtures::WriteBytes(archive, "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n");
                       return Arranged();
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return NotOpenedMessage(archive) + "\nnot an archive: the HAPI marker is missing";
                     }},
        NotSavedCase{"EntryNotChanged", [](const std::string&) { return Arranged(); }, "units\\VELSCOUT.FBI", 0,
                     [](const std::string& archive) {
                       return NoEntryMessage("units\\VELSCOUT.FBI", archive) + "\nthe entry holds no edit to save";
                     }},
        // Where a file's data ends cannot be told, so rewriting would lose it.
        NotSavedCase{"AnotherFileCutShort",
                     [](const std::string& archive) {
                       std::string bytes = fixtures::ReadBytes(archive);
                       bytes.resize(bytes.size() - 3);
                       fixtures::WriteBytes(archive, bytes);
                       return Arranged();
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return "Could not save units\\VELSCOUT.FBI: the archive " + archive +
                              " holds a file that cannot be read (weapons\\VELBEAMS.TDF), and rewriting the archive "
                              "would lose it. The archive was not changed.\nfile data runs past the end of the archive";
                     }},
        NotSavedCase{"ReadOnlyFile",
                     [](const std::string& archive) {
                       ::chmod(archive.c_str(), 0444);
                       return Arranged();
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return PackingMessage(archive) + "\n" + archive +
                              " is read-only: its permissions allow no writing";
                     }},
        NotSavedCase{"ImmutableFile",
                     [](const std::string& archive) -> std::shared_ptr<void> {
                       auto immutable = std::make_shared<fixtures::ImmutableScope>(archive);
                       return immutable->active() ? immutable : nullptr;
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return PackingMessage(archive) + "\ncannot write " + archive + ": Operation not permitted";
                     }},
        NotSavedCase{"ReadOnlyFolder",
                     [](const std::string& archive) -> std::shared_ptr<void> {
                       const std::filesystem::path folder = std::filesystem::path(archive).parent_path();
                       ::chmod(archive.c_str(), 0666);
                       ::chmod(folder.c_str(), 0555);
                       auto other = std::make_shared<fixtures::UnprivilegedScope>();
                       return ::geteuid() != 0 ? other : nullptr;
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return PackingMessage(archive) + "\ncannot create a file in " +
                              std::filesystem::path(archive).parent_path().string() + ": Permission denied";
                     }},
        NotSavedCase{"DiskFull",
                     [](const std::string&) -> std::shared_ptr<void> {
                       auto limit = std::make_shared<fixtures::FileSizeLimit>(64);
                       return limit->active() ? limit : nullptr;
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return PackingMessage(archive) + "\ncannot write " + archive + ": " + std::strerror(EFBIG);
                     }}),
    [](const auto& testCase) { return testCase.param.name; });

// Files whose chunks cannot be decoded are carried over as they are stored, so the save
// loses nothing; the user is told that they are there and were kept unchanged.
TEST_F(WriteBackTest, SavesAroundDamagedFilesAndTellsOfThem) {
  fixtures::WriteArchive(archivePath_, kMod);
  fixtures::DamageChunk(archivePath_, 1);
  fixtures::DamageChunk(archivePath_, 2);
  const std::vector<fixtures::StoredFile> before = fixtures::StoredFiles(archivePath_);
  UnPacked entry = store_test::FileSlot("units\\VELSCOUT.FBI", "new");
  entry.ParentFile = archivePath_;
  entry.Changed = 1;

  EXPECT_TRUE(WriteBack(entry));

  EXPECT_EQ(ui_.Messages,
            std::vector<std::string>{
                "Saved units\\VELSCOUT.FBI into " + archivePath_ +
                ". The archive holds files that cannot be read (units\\VELWARDN.FBI, weapons\\VELBEAMS.TDF), which "
                "were kept unchanged.\n"
                "units\\VELWARDN.FBI: chunk 0: chunk checksum does not match\n"
                "weapons\\VELBEAMS.TDF: chunk 0: chunk checksum does not match"});
  const std::vector<fixtures::StoredFile> after = fixtures::StoredFiles(archivePath_);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
}

// No table of slots stands between an archive and its save: archives of 2,049 entries
// and more save like any other.
class WriteBackCapacityTest : public WriteBackTest, public ::testing::WithParamInterface<int> {};

TEST_P(WriteBackCapacityTest, SavesArchivesOfAnySize) {
  const int entryCount = GetParam();
  std::vector<FixtureEntry> entries{Directory("units")};
  for (int i = 1; i < entryCount; ++i) entries.push_back(File("units\\U" + std::to_string(i) + ".FBI", "u"));
  fixtures::WriteArchive(archivePath_, entries);
  UnPacked entry = store_test::FileSlot("units\\U1.FBI", "new");
  entry.ParentFile = archivePath_;
  entry.Changed = 1;

  EXPECT_TRUE(WriteBack(entry));
  entries[1].Bytes = "new";
  EXPECT_EQ(fixtures::ReadArchive(archivePath_), entries);
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, WriteBackCapacityTest, ::testing::Values(2048, 2049, 3000));

}  // namespace
}  // namespace marrowick
