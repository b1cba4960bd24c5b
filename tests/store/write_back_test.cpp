// Write-back: rebuilding an archive with an edited entry's new bytes, and keeping the
// archive untouched whenever the edit cannot be saved whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/errors.h"
#include "store/process_archive.h"
#include "store/write_back.h"
#include "store_test_support.h"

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

// The new text replaces the entry's content, every other entry stays as it was and
// in its place, and the edited entry keeps its own bytes.
struct NewText {
  std::string name;
  std::string text;
};

void PrintTo(const NewText& newText, std::ostream* out) { *out << newText.name; }

class WriteBackSavedTest : public WriteBackTest, public ::testing::WithParamInterface<NewText> {};

TEST_P(WriteBackSavedTest, RewritesTheArchiveWithTheNewBytesInPlace) {
  const std::string& text = GetParam().text;
  fixtures::WriteArchive(archivePath_, kMod);
  UnPacked& entry = EditedEntry("units\\VELSCOUT.FBI", text);
  const char* ownBytes = entry.Data.data();

  EXPECT_TRUE(WriteBack(entry));

  EXPECT_EQ(fixtures::ReadArchive(archivePath_), ModWith("units\\VELSCOUT.FBI", text));
  EXPECT_EQ(entry.Data, text);
  EXPECT_EQ(entry.Data.data(), ownBytes);
  EXPECT_EQ(entry.Changed, 1);
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(NewTexts, WriteBackSavedTest,
                         ::testing::Values(NewText{"Text", "[UNITINFO]\r\nName=New;\r\n"},
                                           NewText{"Empty", ""},
                                           NewText{"TwoChunks", std::string(70000, 'n')}),
                         [](const auto& testCase) { return testCase.param.name; });

// The library writes no archive with two entries of one path, so an archive that
// holds such a pair (made elsewhere) cannot be rewritten: the refusal is shown and the
// archive stays as it was.
TEST_F(WriteBackTest, ArchiveHoldingThePathTwiceIsKept) {
  fixtures::WriteArchive(archivePath_, {Directory("units"), File("units\\VELSCOUT.FBI", "one"),
                                        File("units\\TWIN.FBI", "two"), File("units\\ZZZZ.FBI", "z")});
  fixtures::RenameStored(archivePath_, "TWIN.FBI", "ZZZZ.FBI");
  const std::string before = fixtures::ReadBytes(archivePath_);
  UnPacked& entry = EditedEntry("units\\ZZZZ.FBI", "new");

  EXPECT_FALSE(WriteBack(entry));

  EXPECT_EQ(ui_.Messages,
            std::vector<std::string>{"Error adding file units\\ZZZZ.FBI to " + archivePath_ + " in memory"});
  EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
}

// Paths inside an archive ignore capitals, as the game reads them; an entry found
// only under other capitals is still saved, and the archive keeps its own spelling.
TEST_F(WriteBackTest, MatchesWithoutRegardToCapitalsWhenNoPathIsExactlyTheSame) {
  fixtures::WriteArchive(archivePath_, {Directory("Units"), File("Units\\VelScout.fbi", "old")});
  units_->Files[0] = store_test::FileSlot("units\\VELSCOUT.FBI", "new");
  units_->Files[0].ParentFile = archivePath_;
  units_->Files[0].Changed = 1;

  EXPECT_TRUE(WriteBack(units_->Files[0]));

  EXPECT_EQ(fixtures::ReadArchive(archivePath_),
            (std::vector<FixtureEntry>{Directory("Units"), File("Units\\VelScout.fbi", "new")}));
  EXPECT_TRUE(ui_.Messages.empty());
}

// Every way in which the edit cannot reach the archive: the archive on disk stays
// byte for byte as it was, and one message says why.
struct NotSavedCase {
  std::string name;
  std::function<void(const std::string& archivePath)> damage;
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
  GetParam().damage(archivePath_);
  const bool existed = std::filesystem::exists(archivePath_);
  const std::string before = existed ? fixtures::ReadBytes(archivePath_) : "";

  EXPECT_FALSE(WriteBack(entry));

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

INSTANTIATE_TEST_SUITE_P(
    Failures, WriteBackNotSavedTest,
    ::testing::Values(
        NotSavedCase{"NoEntryOfThatPath", [](const std::string&) {}, "units\\GONE.FBI", 1,
                     [](const std::string& archive) { return NoEntryMessage("units\\GONE.FBI", archive); }},
        NotSavedCase{"ArchiveRemoved", [](const std::string& archive) { std::filesystem::remove(archive); },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return "Could not save units\\VELSCOUT.FBI: the archive " + archive +
                              " cannot be opened. The archive was not changed.";
                     }},
        NotSavedCase{"NotAnArchiveAnyMore",
                     [](const std::string& archive) { fixtures::WriteBytes(archive, "plain text\r\n"); },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return "Could not save units\\VELSCOUT.FBI: the archive " + archive +
                              " cannot be opened. The archive was not changed.";
                     }},
        NotSavedCase{"EntryNotChanged", [](const std::string&) {}, "units\\VELSCOUT.FBI", 0,
                     [](const std::string& archive) { return NoEntryMessage("units\\VELSCOUT.FBI", archive); }},
        NotSavedCase{"AnotherFileUnreadable",
                     [](const std::string& archive) { fixtures::DamageChunk(archive, 1); },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return "Could not save units\\VELSCOUT.FBI: the archive " + archive +
                              " holds a file that cannot be read (units\\VELWARDN.FBI), and rewriting the "
                              "archive would lose it. The archive was not changed.";
                     }},
        NotSavedCase{"TwoFilesUnreadable",
                     [](const std::string& archive) {
                       fixtures::DamageChunk(archive, 1);
                       fixtures::DamageChunk(archive, 2);
                     },
                     "units\\VELSCOUT.FBI", 1,
                     [](const std::string& archive) {
                       return "Could not save units\\VELSCOUT.FBI: the archive " + archive +
                              " holds files that cannot be read (units\\VELWARDN.FBI, weapons\\VELBEAMS.TDF), "
                              "and rewriting the archive would lose them. The archive was not changed.";
                     }}),
    [](const auto& testCase) { return testCase.param.name; });

// The temporary table has 2049 slots: an archive of 2048 entries, directories counted,
// is saved; one of 2049 stops the load with the range error and is left untouched.
class WriteBackCapacityTest : public WriteBackTest, public ::testing::WithParamInterface<int> {};

TEST_P(WriteBackCapacityTest, SavesUpTo2048EntriesAndRaisesTheRangeErrorBeyond) {
  const int entryCount = GetParam();
  std::vector<FixtureEntry> entries{Directory("units")};
  for (int i = 1; i < entryCount; ++i) entries.push_back(File("units\\U" + std::to_string(i) + ".FBI", "u"));
  fixtures::WriteArchive(archivePath_, entries);
  const std::string before = fixtures::ReadBytes(archivePath_);
  UnPacked entry = store_test::FileSlot("units\\U1.FBI", "new");
  entry.ParentFile = archivePath_;
  entry.Changed = 1;

  if (entryCount <= 2048) {
    EXPECT_TRUE(WriteBack(entry));
    entries[1].Bytes = "new";
    EXPECT_EQ(fixtures::ReadArchive(archivePath_), entries);
  } else {
    EXPECT_THROW(WriteBack(entry), RangeError);
    EXPECT_EQ(fixtures::ReadBytes(archivePath_), before);
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, WriteBackCapacityTest, ::testing::Values(2048, 2049));

}  // namespace
}  // namespace marrowick
