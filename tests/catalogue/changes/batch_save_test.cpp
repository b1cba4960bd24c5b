// A batch change over many definitions of two archives, kept in the record and then
// saved: one rewrite per archive, the changed files hold exactly the new values, and
// every other file keeps the bytes it is stored as. Undone after the save (Undo last
// save), the archives hold what they held before.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue/changes/batch_change.h"
#include "catalogue/changes/disk_record.h"
#include "catalogue/listing/workspace.h"
#include "tests/support/recording_interface.h"
#include "tests/support/rename_watch.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::StoredFile;

constexpr int UnitsPerArchive = 250;

std::string Unit(const std::string& side, int number, int cost) {
  return "// unit " + std::to_string(number) + "\r\n[UNITINFO]\r\n{\r\n\tUnitName=" + side + std::to_string(number) +
         ";\r\n\tUnitNumber=" + std::to_string(number) + ";\r\n\tSide=" + side +
         ";\r\n\tBuildCostMetal = " + std::to_string(cost) +
         " ; // pass 3\r\n\tMaxDamage=" + std::to_string(number * 3) + ";\r\n}\r\n";
}

std::string UnitPath(int number) { return "units\\U" + std::to_string(number) + ".FBI"; }

// A mod of UnitsPerArchive units (numbered from first), a weapon file and a binary
// asset, none of which the batch touches but the units.
std::vector<FixtureEntry> Mod(const std::string& side, int first) {
  std::vector<FixtureEntry> entries{Directory("units")};
  for (int i = 0; i < UnitsPerArchive; ++i) entries.push_back(File(UnitPath(first + i), Unit(side, first + i, 40 + i)));
  entries.push_back(Directory("weapons"));
  entries.push_back(File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n\trange=380;\r\n}\r\n"));
  entries.push_back(Directory("objects3d"));
  std::string asset;
  for (int i = 0; i < 50000; ++i) asset += static_cast<char>((i * 7919) % 251);
  entries.push_back(File("objects3d\\VELASSET.bin", asset));
  return entries;
}

TEST(BatchSave, FiveHundredDefinitionsInTwoArchivesAreTwoRewrites) {
  fixtures::TempFolder folder;
  const std::string base = (folder / "base.ufo").string();
  const std::string patch = (folder / "patch.ufo").string();
  fixtures::WriteArchive(base, Mod("VEL", 1000));
  fixtures::WriteArchive(patch, Mod("ARM", 2000));
  const std::vector<StoredFile> storedBase = fixtures::StoredFiles(base);
  const std::vector<StoredFile> storedPatch = fixtures::StoredFiles(patch);

  fixtures::RecordingInterface ui;
  ScopedUserInterface installed(ui);
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  workspace->OpenArchives({base, patch});
  const Listing units = workspace->ListingOf(ListingKind::Units);
  ASSERT_EQ(units.View.RowCount(), 2 * UnitsPerArchive);
  std::vector<int> rows;
  for (int i = 0; i < units.View.RowCount(); ++i) rows.push_back(i);

  const BatchRequest request{"BuildCostMetal", BatchOperation::MultiplyBy, "1.1"};
  const ValueChangePreview preview = PreviewBatch(units.View, rows, std::span(&request, 1));
  ASSERT_EQ(preview.Changes.size(), 2u * UnitsPerArchive);
  ASSERT_FALSE(preview.AnyLeftOut());
  DiskRecord& record = workspace->Record();
  const ChangeStep step = StepOf(preview, "Multiply BuildCostMetal by 1.1");
  ASSERT_TRUE(record.Apply(step).empty());
  EXPECT_EQ(PendingText(record.Count()), "500 definitions changed in 2 archives");

  fixtures::RenameWatch watch(folder.Path());
  std::vector<SavedArchive> saves;
  for (const std::string& archive : record.PendingArchives()) {
    ArchiveSaveRequest save;
    save.Archive = archive;
    ArchiveSaveResult saved = record.Save(save);
    ASSERT_TRUE(saved.written()) << saved.outcome.sentence;
    EXPECT_FALSE(saved.OtherWriter);
    saves.push_back(std::move(saved.Saved));
  }

  EXPECT_EQ(watch.RenamesOnto(), (std::map<std::string, int>{{"base.ufo", 1}, {"patch.ufo", 1}}));
  EXPECT_TRUE(record.Count().Empty());
  for (const auto& [path, side, first, stored] :
       {std::tuple{base, "VEL", 1000, storedBase}, std::tuple{patch, "ARM", 2000, storedPatch}}) {
    std::vector<FixtureEntry> expected = Mod(side, first);
    for (int i = 0; i < UnitsPerArchive; ++i) {
      const int cost = (40 + i) * 11;  // tenths: rounded to a whole number, halves up
      expected[static_cast<std::size_t>(i) + 1].Bytes = Unit(side, first + i, (cost + 5) / 10);
    }
    EXPECT_EQ(fixtures::ReadArchive(path), expected) << path;
    const std::vector<StoredFile> after = fixtures::StoredFiles(path);
    ASSERT_EQ(after.size(), stored.size());
    for (std::size_t i = UnitsPerArchive; i < after.size(); ++i)
      EXPECT_EQ(after[i], stored[i]) << "a file the batch did not change was stored anew: " << after[i].Path;
  }
  EXPECT_TRUE(ui.Messages.empty());

  // Undo last save: each value gets back what its archive held, in a save of each
  // archive of its own.
  record.SetLastSave(std::move(saves));
  LineList archives;
  ASSERT_TRUE(record.Apply(record.UndoLastSaveStep({}, archives)).empty());
  EXPECT_EQ(archives, (LineList{base, patch}));
  for (const std::string& archive : archives) {
    ArchiveSaveRequest save;
    save.Archive = archive;
    const ArchiveSaveResult undone = record.Save(save);
    ASSERT_TRUE(undone.written()) << undone.outcome.sentence;
  }
  EXPECT_EQ(watch.RenamesOnto(), (std::map<std::string, int>{{"base.ufo", 2}, {"patch.ufo", 2}}));
  EXPECT_EQ(fixtures::ReadArchive(base), Mod("VEL", 1000));
  EXPECT_EQ(fixtures::ReadArchive(patch), Mod("ARM", 2000));
}

}  // namespace
}  // namespace marrowick
