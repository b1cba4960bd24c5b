/*
 * Drives a whole Workspace with archives written to a temporary folder: opening, closing and
 * reloading them, and sorting what they hold. OpenArchives reads four folders of each new archive
 * into four tables and then lists the entries as rows of four views; a Listing ties one table to
 * its view, folder and sort column. Rows point at table entries, so a close or reload returns an
 * ArchiveChange that tells where each old entry went. Failures come back in ArchiveLoad values,
 * which LoadProblem turns into words for the user. Workspace::SetUp has to run before the first
 * open.
 */
#include "catalogue/listing/workspace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/listing/fields.h"
#include "store/messages/user_interface.h"
#include "store/tables/errors.h"
#include "store/write/write_back.h"
#include "tests/support/file_conditions.h"
#include "tests/support/file_open_counter.h"
#include "tests/support/recording_interface.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::WriteArchive;
using Texts = std::vector<std::string>;

// Counts the sorts of one view: a filling of a view ends with exactly one.
class SortCounter : public ReportViewListener {
 public:
  void Sorted() override { ++sorts; }
  int sorts = 0;
};

// Reads the rows in their present order, so a comparison with a list checks the sort along with
// the contents.
Texts ColumnTexts(const ReportView& view, int column) {
  Texts texts;
  for (int i = 0; i < view.RowCount(); ++i) texts.push_back(view.Row(i).Text(column));
  return texts;
}

// What the program is to tell the user of an open: each archive's problems, in order.
Texts ProblemsOf(const std::vector<ArchiveLoad>& loads) {
  Texts problems;
  for (const ArchiveLoad& load : loads) {
    // An archive without a problem gives an empty string and is left out, so an empty result means
    // that nothing needs telling.
    if (std::string problem = Workspace::LoadProblem(load); !problem.empty()) problems.push_back(std::move(problem));
  }
  return problems;
}

Texts Captions(const ReportView& view) {
  Texts captions;
  for (int i = 0; i < view.ColumnCount(); ++i) captions.push_back(view.Column(i).Caption);
  return captions;
}

// A workspace set up as the window's creation does, with a fit hook that behaves like
// the list control: a column is as wide as its caption (7 pixels a character), and the
// column that is last at that moment stretches to the view's right edge.
class WorkspaceTest : public testing::Test {
 protected:
  static constexpr int ViewWidth = 5000;

  void SetUp() override {
    for (Listing listing : workspace_->Listings()) {
      listing.View.SetFitColumnHook([](const ReportView& view, int column) {
        const int fitted = static_cast<int>(view.Column(column).Caption.size()) * 7;
        if (column != view.ColumnCount() - 1) return fitted;
        // The last column takes what the columns to its left leave free, but not less than its
        // caption needs. UnitNumber alone in its view has left = 0 and gets 5000; once another
        // column follows, its 10 characters give 70.
        int left = 0;
        for (int i = 0; i < column; ++i) left += view.ColumnWidth(i);
        return std::max(fitted, ViewWidth - left);
      });
    }
    // The hooks must be in place first, because this call adds and fits the columns.
    workspace_->SetUp();
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // A mod archive whose unit has UnitNumber number, with one weapon, one build menu
  // and one corpse named after it.
  std::string WriteMod(const std::string& name, const std::string& number) {
    const std::string path = PathOf(name);
    // One number runs through all four kinds: "1" gives unit 1, weapon W1 with ID 1, menu M1 and
    // corpse dead1. The tree lies beside the corpses folder and not in it, so it must not appear
    // in CorpseView.
    WriteArchive(
        path,
        {Directory("units"),
         File("units\\U" + number + ".FBI", "[UNITINFO]\r\n{\r\n\tUnitNumber=" + number + ";\r\n}\r\n"),
         Directory("weapons"), File("weapons\\W.TDF", "[W" + number + "]\r\n{\r\n\tID=" + number + ";\r\n}\r\n"),
         Directory("download"), File("download\\D.TDF", "[MENUENTRY]\r\n{\r\n\tUNITMENU=M" + number + ";\r\n}\r\n"),
         Directory("features"), Directory("features\\corpses"),
         File("features\\corpses\\C.TDF", "[dead" + number + "]\r\n{\r\n\tworld=w;\r\n}\r\n"),
         Directory("features\\trees"), File("features\\trees\\T.TDF", "[tree]\r\n{\r\n\tworld=w;\r\n}\r\n")});
    return path;
  }

  fixtures::TempFolder folder_;
  std::unique_ptr<Workspace> workspace_ = std::make_unique<Workspace>();
};

// ---------------------------------------------------------------------------------
// Set-up.

TEST_F(WorkspaceTest, SetUpGivesEachViewItsColumnsAndEachTableItsFields) {
  // The view shows the 50 unit fields, 0 to 49, and then three columns about the entry itself, so
  // ParentFile is column 50.
  Texts units(UnitFields.begin(), UnitFields.end());
  units.insert(units.end(), {"ParentFile", "UnPackedFile", "PFileSize"});
  EXPECT_EQ(Captions(workspace_->UnitView), units);
  EXPECT_EQ(units.front(), "UnitNumber");
  EXPECT_EQ(units[49], "ai_limit");
  EXPECT_EQ(Captions(workspace_->DownloadView),
            (Texts{"UnitMenu", "Menu", "Button", "UnitName", "ParentFile", "UnPackedFile", "PFileSize"}));
  EXPECT_EQ(workspace_->WeaponView.ColumnCount(), 14);
  EXPECT_EQ(workspace_->CorpseView.ColumnCount(), 19);
  EXPECT_EQ(workspace_->WeaponView.Column(1).Caption, "SName");
  EXPECT_EQ(workspace_->CorpseView.Column(0).Caption, "SName");

  for (Listing listing : workspace_->Listings()) {
    SCOPED_TRACE(listing.Directory);
    // The two lists run in step: field i of the table is the caption of column i of the view.
    EXPECT_EQ(listing.Table.Fields, Captions(listing.View));
    EXPECT_EQ(listing.Table.Count, 0);
    EXPECT_EQ(listing.Table.Listed, 0);
    EXPECT_EQ(listing.SortColumn, 0);
    // Column 0 filled the view while it was alone, and was fitted to its caption
    // once others followed it.
    EXPECT_EQ(listing.View.ColumnWidth(0), static_cast<int>(listing.View.Column(0).Caption.size()) * 7);
    for (int i = 0; i < listing.View.ColumnCount(); ++i) {
      EXPECT_EQ(listing.View.Column(i).Alignment, ColumnAlignment::LeftJustify);
    }
  }
}

// ---------------------------------------------------------------------------------
// Opening archives: which picks are loaded, in which order, and what is listed.

struct OpenCase {
  const char* name;
  std::vector<Texts> picks;  // archive names, one list per confirmed dialog
  Texts loads;               // the archives read, in order, over all picks
  Texts opened;              // OpenedArchives at the end
  Texts unitNumbers;         // UnitView's first column at the end
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenArchivesTest : public WorkspaceTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenArchivesTest, LoadsOnlyArchivesNotOpenedBefore) {
  WriteMod("A.hpi", "1");
  WriteMod("B.ufo", "2");
  WriteMod("C.gp3", "3");
  WriteMod("a.hpi", "1");
  std::ofstream(PathOf("BAD.hpi")) << "not an archive";
  // LINK.hpi leads to A.hpi by its path and HARD.hpi is a second directory entry of the same file.
  // Telling archives apart by spelling alone would load the same definitions two or three times.
  std::filesystem::create_symlink(PathOf("A.hpi"), PathOf("LINK.hpi"));
  std::filesystem::create_hard_link(PathOf("A.hpi"), PathOf("HARD.hpi"));

  Texts loads;
  for (const Texts& pick : GetParam().picks) {
    LineList paths;
    for (const std::string& name : pick) paths.push_back(PathOf(name));
    // The callback gets the path of each archive that is tried, also of one that then fails, so
    // loads shows which picks were passed over.
    workspace_->OpenArchives(paths, [&](const std::string& path) {
      // The + 1 also drops the slash after the folder, which leaves the bare archive name.
      loads.push_back(path.substr(folder_.Path().string().size() + 1));
    });
  }

  Texts opened;
  for (const std::string& name : GetParam().opened) opened.push_back(PathOf(name));
  EXPECT_EQ(loads, GetParam().loads);
  // The list is dereferenced in the next check, so its absence has to end the test here.
  ASSERT_TRUE(workspace_->OpenedArchives.has_value());
  EXPECT_EQ(*workspace_->OpenedArchives, opened);
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), GetParam().unitNumbers);
}

// An archive is remembered under the name it was first opened by: LINK.hpi and then A.hpi leaves
// just LINK.hpi. In NewThenRepeated the second pick, C.gp3 and B.ufo, reads C.gp3 alone and adds
// it behind the first two. BAD.hpi never gets into the list, so both picks try it.
INSTANTIATE_TEST_SUITE_P(
    Picks, OpenArchivesTest,
    testing::Values(
        OpenCase{"TwoArchives", {{"A.hpi", "B.ufo"}}, {"A.hpi", "B.ufo"}, {"A.hpi", "B.ufo"}, {"1", "2"}},
        OpenCase{"RepeatedPick", {{"A.hpi"}, {"A.hpi"}}, {"A.hpi"}, {"A.hpi"}, {"1"}},
        OpenCase{
            "RepeatedWithNew", {{"A.hpi"}, {"A.hpi", "C.gp3"}}, {"A.hpi", "C.gp3"}, {"A.hpi", "C.gp3"}, {"1", "3"}},
        OpenCase{"NewThenRepeated",
                 {{"A.hpi", "B.ufo"}, {"C.gp3", "B.ufo"}},
                 {"A.hpi", "B.ufo", "C.gp3"},
                 {"A.hpi", "B.ufo", "C.gp3"},
                 {"1", "2", "3"}},
        OpenCase{"ThreePicksFirstTwoOpened",
                 {{"A.hpi", "B.ufo"}, {"A.hpi", "B.ufo", "C.gp3"}},
                 {"A.hpi", "B.ufo", "C.gp3"},
                 {"A.hpi", "B.ufo", "C.gp3"},
                 {"1", "2", "3"}},
        // On a file system that tells letter cases apart, a.hpi is another file.
        OpenCase{
            "OtherFileDifferingInCase", {{"A.hpi"}, {"a.hpi"}}, {"A.hpi", "a.hpi"}, {"A.hpi", "a.hpi"}, {"1", "1"}},
        OpenCase{"OtherSpellingIsTheSameArchive", {{"A.hpi"}, {"./A.hpi"}}, {"A.hpi"}, {"A.hpi"}, {"1"}},
        OpenCase{"TwiceInOnePick", {{"A.hpi", "A.hpi"}}, {"A.hpi"}, {"A.hpi"}, {"1"}},
        OpenCase{
            "LinkInTheSamePick", {{"A.hpi", "LINK.hpi", "B.ufo"}}, {"A.hpi", "B.ufo"}, {"A.hpi", "B.ufo"}, {"1", "2"}},
        OpenCase{"LinkThenItsFile", {{"LINK.hpi"}, {"A.hpi"}}, {"LINK.hpi"}, {"LINK.hpi"}, {"1"}},
        OpenCase{"HardLinkIsTheSameFile", {{"A.hpi"}, {"HARD.hpi"}}, {"A.hpi"}, {"A.hpi"}, {"1"}},
        OpenCase{"FailedArchiveIsTriedAgain", {{"BAD.hpi"}, {"BAD.hpi"}}, {"BAD.hpi", "BAD.hpi"}, {}, {}},
        OpenCase{"MissingArchiveIsTriedAgain",
                 {{"NONE.hpi", "B.ufo"}, {"NONE.hpi"}},
                 {"NONE.hpi", "B.ufo", "NONE.hpi"},
                 {"B.ufo"},
                 {"2"}}),
    [](const testing::TestParamInfo<OpenCase>& p) { return std::string(p.param.name); });

TEST_F(WorkspaceTest, TellsOfArchivesAndFilesThatCouldNotBeRead) {
  std::ofstream(PathOf("BAD.hpi")) << "not an archive";
  const std::string damaged = PathOf("D.hpi");
  WriteArchive(damaged,
               {Directory("units"), File("units\\A.FBI", "UnitNumber=1;"), File("units\\B.FBI", "UnitNumber=2;"),
                Directory("weapons"), File("weapons\\W.TDF", "[W]\r\n{\r\nID=7;\r\n}\r\n")});
  // The index counts chunks over the whole archive: A.FBI is 0, B.FBI is 1 and W.TDF is 2, so
  // A.FBI alone stays readable. The messages below say chunk 0 because they count within each
  // file.
  fixtures::DamageChunk(damaged, 1);
  fixtures::DamageChunk(damaged, 2);
  const std::string good = WriteMod("A.hpi", "5");

  const std::vector<ArchiveLoad> loads =
      workspace_->OpenArchives({PathOf("BAD.hpi"), PathOf("NONE.hpi"), damaged, good});

  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1", "5"})) << "what could be read is listed";
  // The problems follow the order of the pick, and the archive that loaded without trouble adds no
  // text. The damaged archive gets a single message with one line for each file.
  EXPECT_EQ(ProblemsOf(loads), (Texts{"Could not open " + PathOf("BAD.hpi") + ": the file is not a Veldrane archive",
                                      "Could not open " + PathOf("NONE.hpi") + ": the file does not exist",
                                      "Some files of " + damaged +
                                          " are damaged and could not be read, so they are not listed:\n"
                                          "units\\B.FBI: chunk 0: chunk checksum does not match\n"
                                          "weapons\\W.TDF: chunk 0: chunk checksum does not match"}));
  EXPECT_EQ(workspace_->LoadedArchives(), 2) << "the damaged archive opened; two did not";
}

// With a listing in front, whose folder is read first, the damaged files are still
// named in the order of the four folders.
TEST_F(WorkspaceTest, DamagedFilesAreNamedInFolderOrderWhateverIsInFront) {
  const std::string damaged = PathOf("D.hpi");
  WriteArchive(damaged, {Directory("units"), File("units\\VELSCOUT.FBI", "UnitNumber=1;"), Directory("weapons"),
                         File("weapons\\VEL_PULSE.TDF", "[VEL_PULSE]\r\n{\r\nID=7;\r\n}\r\n")});
  fixtures::DamageChunk(damaged, 0);
  fixtures::DamageChunk(damaged, 1);
  // The second member is a callback for the moment the front view is listed; it is left empty
  // here, so the load has to manage without one.
  const FrontListing front{ListingKind::Weapons, {}};
  // Weapons are read before units in this load, so naming the files in reading order would put
  // VEL_PULSE.TDF first.
  const std::vector<ArchiveLoad> loads = workspace_->OpenArchives({damaged}, {}, &front);

  ASSERT_EQ(loads.size(), 1u);
  Texts paths;
  for (const UnreadableFile& file : loads[0].UnreadableFiles) paths.push_back(file.Path);
  EXPECT_EQ(paths, (Texts{"units\\VELSCOUT.FBI", "weapons\\VEL_PULSE.TDF"}));
}

// An archive that failed to open is not remembered: once the user has mended it, the
// next pick loads it.
TEST_F(WorkspaceTest, AFailedOpenIsTriedAgainOnTheNextPick) {
  const std::string path = PathOf("LATER.hpi");
  EXPECT_EQ(ProblemsOf(workspace_->OpenArchives({path})).size(), 1u);
  // The failed pick still gives OpenedArchives a value, an empty list, which is why it can be
  // dereferenced here.
  EXPECT_TRUE(workspace_->OpenedArchives->empty());

  // The same path now holds a proper archive, so only a remembered failure could keep it from
  // loading.
  WriteMod("LATER.hpi", "7");
  workspace_->OpenArchives({path});
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"7"}));
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{path}));
}

// Each cause of a failed open has its own words.
struct OpenFailureCase {
  const char* name;
  std::function<void(const std::string& path)> make;  // puts the file there (or not)
  std::string reason;                                 // after "Could not open P: "
  bool unprivileged = false;                          // needs an identity that root's rights do not cover
};

// Builds 20 bytes: the marker HAPI and four 32-bit values, each with its lowest byte first.
// Version 0x00010000 comes out as the bytes 00 00 01 00. A start of 20 therefore points just
// behind this header.
std::string ArchiveHeader(std::uint32_t version, std::uint32_t directorySize, std::uint32_t start) {
  std::string bytes = "HAPI";
  for (std::uint32_t value : {version, directorySize, 0u, start}) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class OpenFailureTest : public WorkspaceTest, public testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailureTest, NamesTheCause) {
  const OpenFailureCase& c = GetParam();
  const std::string path = PathOf("mod.ufo");
  // The file is made before any rights are given up, so the case can still create it and change
  // its permissions.
  c.make(path);
  // The optional lets the changed identity last until the end of the test, although it is taken on
  // only in some cases.
  std::optional<fixtures::UnprivilegedScope> unprivileged;
  // Root may read a file whatever its permissions, so the permission case proves nothing with
  // root's rights. The scope is entered only if the case asks for it and the test runs as root; if
  // the identity cannot be changed, the test is skipped.
  if (c.unprivileged && getuid() == 0 && !unprivileged.emplace().active()) GTEST_SKIP() << "cannot drop root's rights";
  EXPECT_EQ(ProblemsOf(workspace_->OpenArchives({path})), (Texts{"Could not open " + path + ": " + c.reason}));
  EXPECT_EQ(workspace_->LoadedArchives(), 0);
}

// Each file holds just enough to reach one cause. Damaged claims a directory of 4000 bytes in a
// file of 20, so the block runs past the end. Version2 shows that the upper half of the version
// number is the one named to the user: 0x00020000 reads as 2. NotReadable has a header and 8 more
// bytes, and fails on its permissions before the contents matter.
INSTANTIATE_TEST_SUITE_P(
    Causes, OpenFailureTest,
    testing::Values(
        OpenFailureCase{"Missing", [](const std::string&) {}, "the file does not exist"},
        OpenFailureCase{"NotReadable",
                        [](const std::string& path) {
                          WriteBytes(path, ArchiveHeader(0x00010000, 28, 20) + std::string(8, '\0'));
                          std::filesystem::permissions(path, std::filesystem::perms::none);
                        },
                        "permission denied", true},
        OpenFailureCase{"Empty", [](const std::string& path) { WriteBytes(path, ""); }, "the file is empty"},
        OpenFailureCase{"Zip", [](const std::string& path) { WriteBytes(path, "PK\x03\x04" + std::string(40, '\0')); },
                        "the file is not a Veldrane archive"},
        OpenFailureCase{"Version2",
                        [](const std::string& path) { WriteBytes(path, ArchiveHeader(0x00020000, 0, 0) + "rest"); },
                        "the file is a Veldrane archive of version 2, which Marrowick cannot read"},
        OpenFailureCase{"SavedGame", [](const std::string& path) { WriteBytes(path, ArchiveHeader(0x4B4E4142, 0, 0)); },
                        "the file is a Veldrane saved game, not an archive"},
        OpenFailureCase{"Damaged",
                        [](const std::string& path) { WriteBytes(path, ArchiveHeader(0x00010000, 4000, 20)); },
                        "the file is damaged: directory block runs past the end of the archive"}),
    [](const testing::TestParamInfo<OpenFailureCase>& p) { return std::string(p.param.name); });

// The four directory loads of a pick share one read of each archive.
TEST_F(WorkspaceTest, ReadsEachArchiveOnceForItsFourDirectories) {
  const std::string a = WriteMod("A.hpi", "1");
  const std::string b = WriteMod("B.hpi", "2");
  // Counting starts after both archives are written, so the opens made for writing them are left
  // out.
  fixtures::FileOpenCounter opens(folder_.Path());
  workspace_->OpenArchives({a, b, PathOf("NONE.hpi")});
  EXPECT_EQ(workspace_->UnitView.RowCount(), 2);
  EXPECT_EQ(workspace_->CorpseView.RowCount(), 2);
  // The row counts above hold on any file system, so they are checked before the test may be
  // skipped.
  if (!opens.Works()) GTEST_SKIP() << "this file system does not report opens";
  EXPECT_EQ(opens.Opens("A.hpi"), 1u);
  EXPECT_EQ(opens.Opens("B.hpi"), 1u);
}

// The tables grow as the archives need: past 2,048 entries of one table in one archive
// or over several picks, every definition is listed and no entry moves.
TEST_F(WorkspaceTest, TablesGrowAsTheArchivesNeedWithoutMovingAnEntry) {
  // Gives the entries of one archive with count units, numbered from first upwards. The corpses
  // folder comes last, so corpse files can simply be added at the end.
  const auto unitsOf = [](int first, int count) {
    std::vector<fixtures::FixtureEntry> entries{Directory("units"), Directory("features"),
                                                Directory("features\\corpses")};
    for (int unit = first; unit < first + count; ++unit) {
      const std::string n = std::to_string(unit);
      entries.push_back(File("units\\VELU" + n + ".FBI",
                             "[UNITINFO]\r\n{\r\n\tUnitName=VELU" + n + ";\r\n\tUnitNumber=" + n + ";\r\n}\r\n"));
    }
    return entries;
  };
  std::vector<fixtures::FixtureEntry> a = unitsOf(0, 1500);
  // 2,100 corpses pass 2,048 within one archive. The units pass it only with the second pick, 1500
  // + 700 = 2200, so both ways of growing are covered.
  for (int corpse = 0; corpse < 2100; ++corpse) {
    a.push_back(File("features\\corpses\\C" + std::to_string(corpse) + ".TDF",
                     "[VELU" + std::to_string(corpse) + "_DEAD]\r\n{\r\n\tworld=greenworld;\r\n}\r\n"));
  }
  WriteArchive(PathOf("a.ufo"), a);
  WriteArchive(PathOf("b.hpi"), unitsOf(1500, 700));
  workspace_->OpenArchives({PathOf("a.ufo")});
  // Both addresses are taken before the table grows. The rows already listed point at these
  // entries, so a table that moved them would leave the rows pointing at freed memory.
  const UnPacked* first = &SlotAt(workspace_->UnitFiles, 0);
  const UnPacked* lastOfA = &SlotAt(workspace_->UnitFiles, 1499);

  workspace_->OpenArchives({PathOf("b.hpi")});
  EXPECT_EQ(workspace_->UnitView.RowCount(), 2200);
  EXPECT_EQ(workspace_->CorpseView.RowCount(), 2100);
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{PathOf("a.ufo"), PathOf("b.hpi")}));
  EXPECT_EQ(&SlotAt(workspace_->UnitFiles, 0), first);
  EXPECT_EQ(&SlotAt(workspace_->UnitFiles, 1499), lastOfA);
  EXPECT_EQ(lastOfA->UnpackedFile, "units\\VELU1499.FBI");
  // 2199 is the last slot, and it holds the last unit of the second archive: entries keep the
  // order of loading.
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 2199).UnpackedFile, "units\\VELU2199.FBI");
}

// A save replaces the archive by a new file at the same path; picked again under any
// spelling, it is still the archive already open.
TEST_F(WorkspaceTest, ASavedArchiveIsStillTheArchiveAlreadyOpen) {
  const std::string path = WriteMod("A.hpi", "1");
  workspace_->OpenArchives({path});
  UnPacked& unit = SlotAt(workspace_->UnitFiles, 0);
  ASSERT_EQ(unit.UnpackedFile, "units\\U1.FBI");
  // The edit is made by hand, so all three parts belong together: the new text, its size and the
  // mark that the entry has changed.
  unit.Data = "[UNITINFO]\r\n{\r\n\tUnitNumber=9;\r\n}\r\n";
  unit.PFileSize = static_cast<std::int32_t>(unit.Data.size());
  unit.Changed = 1;
  const std::filesystem::path link = PathOf("LINK.hpi");
  // A symbolic link follows the path, so after the save it leads to the new file. A hard link
  // would still lead to the replaced one.
  std::filesystem::create_symlink(path, link);
  ASSERT_TRUE(WriteBack(unit));

  // Knowing the archive only by the identity of the file first opened would fail here, because the
  // save put another file at its path. Both spellings must lead back to the entry already in the
  // list.
  workspace_->OpenArchives({PathOf("./A.hpi"), link.string()});
  EXPECT_EQ(workspace_->UnitView.RowCount(), 1);
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{path}));
}

TEST_F(WorkspaceTest, FirstPickWithNothingLeftCreatesTheEmptyList) {
  // An empty pick reads nothing, yet the optional list has to hold a value afterwards.
  workspace_->OpenArchives({});
  ASSERT_TRUE(workspace_->OpenedArchives.has_value());
  EXPECT_TRUE(workspace_->OpenedArchives->empty());
}

TEST_F(WorkspaceTest, LoadsTheFourDirectoriesOfEachArchiveThenListsEachViewOnce) {
  const std::string a = WriteMod("A.hpi", "1");
  const std::string b = PathOf("B.hpi");
  WriteArchive(b, {Directory("units"), File("units\\B.FBI", "UnitNumber=2;")});

  std::map<std::string, SortCounter> sorts;
  // A std::map does not move its elements when others are added, so the address given to each view
  // stays valid while the loop creates the next counter.
  for (Listing listing : workspace_->Listings()) listing.View.SetListener(&sorts[listing.Directory]);
  // -1 would show that the callback was never called for B; 0 can only come from a view that was
  // still empty at that moment.
  int unitRowsWhenBLoads = -1;
  workspace_->OpenArchives({a, b}, [&](const std::string& path) {
    if (path == b) unitRowsWhenBLoads = workspace_->UnitView.RowCount();
  });

  EXPECT_EQ(unitRowsWhenBLoads, 0) << "rows are listed only after every archive is loaded";
  for (auto& [directory, counter] : sorts) EXPECT_EQ(counter.sorts, 1) << directory;

  // Entries stand archive by archive; B has no weapons, build menus or corpses.
  EXPECT_EQ(workspace_->UnitFiles.Count, 2);
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 0).ParentFile, a);
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 1).ParentFile, b);
  for (Listing listing : workspace_->Listings()) {
    // Listed is the number of entries already turned into rows, so it must catch up with Count
    // once the filling is done.
    EXPECT_EQ(listing.Table.Listed, listing.Table.Count) << listing.Directory;
  }
  // Column 50 of the units view is ParentFile.
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 50), (Texts{a, b}));
  EXPECT_EQ(ColumnTexts(workspace_->WeaponView, 1), (Texts{"W1"}));
  EXPECT_EQ(ColumnTexts(workspace_->DownloadView, 0), (Texts{"M1"}));
  EXPECT_EQ(ColumnTexts(workspace_->CorpseView, 0), (Texts{"dead1"}));
  EXPECT_EQ(ColumnTexts(workspace_->CorpseView, 17), (Texts{"features\\corpses\\C.TDF"}));
}

// With a listing in front, that view is listed (fitted and sorted) first and told of
// while the others wait; in the end every view holds what it holds without one.
TEST_F(WorkspaceTest, TheListingInFrontIsListedFirst) {
  const std::string a = WriteMod("A.hpi", "1");
  const std::string b = WriteMod("B.hpi", "2");
  std::map<std::string, SortCounter> sorts;
  for (Listing listing : workspace_->Listings()) listing.View.SetListener(&sorts[listing.Directory]);
  int listedCalls = 0;
  std::map<std::string, int> rowsWhenListed;
  std::map<std::string, int> entriesWhenListed;
  // The callback runs inside OpenArchives, after the front view is filled and before the other
  // three folders are read. It notes rows and entries of all four listings at that moment, which
  // the test compares once the call has returned.
  const FrontListing front{ListingKind::Weapons, [&] {
                             ++listedCalls;
                             for (Listing listing : workspace_->Listings()) {
                               rowsWhenListed[listing.Directory] = listing.View.RowCount();
                               entriesWhenListed[listing.Directory] = listing.Table.Count;
                             }
                             // The front view is already sorted when it is told of. The loop
                             // further down finds its count still at 1, so it is not sorted again
                             // when the others are listed.
                             EXPECT_EQ(sorts["weapons"].sorts, 1);
                           }};
  workspace_->OpenArchives({a, b}, {}, &front);

  EXPECT_EQ(listedCalls, 1);
  EXPECT_EQ(rowsWhenListed,
            (std::map<std::string, int>{{"units", 0}, {"weapons", 2}, {"download", 0}, {"features\\corpses", 0}}));
  EXPECT_EQ(entriesWhenListed, rowsWhenListed) << "the other folders are read once the front view is listed";
  for (auto& [directory, counter] : sorts) EXPECT_EQ(counter.sorts, 1) << directory;
  // A second workspace opens the same archives with no listing in front and serves as the
  // reference. Comparing cell by cell shows that a front listing changes the order of the work and
  // not its result.
  Workspace plain;
  plain.SetUp();
  plain.OpenArchives({a, b});
  for (std::size_t i = 0; i < 4; ++i) {
    const Listing listing = workspace_->Listings()[i];
    const Listing without = plain.Listings()[i];
    SCOPED_TRACE(listing.Directory);
    EXPECT_EQ(listing.Table.Listed, listing.Table.Count);
    ASSERT_EQ(listing.View.RowCount(), without.View.RowCount());
    for (int column = 0; column < listing.View.ColumnCount(); ++column)
      EXPECT_EQ(ColumnTexts(listing.View, column), ColumnTexts(without.View, column)) << column;
  }
}

// A workspace that loads one listing reads only that folder: its rows are those of a
// full load, the other tables stay empty, and a damaged file elsewhere is not read.
TEST_F(WorkspaceTest, LoadingOneListingReadsOnlyItsFolder) {
  const std::string a = WriteMod("A.hpi", "1");
  const std::string b = PathOf("B.hpi");
  WriteArchive(b, {Directory("units"), File("units\\B.FBI", "UnitNumber=2;"), Directory("weapons"),
                   File("weapons\\BAD.TDF", "[VEL_BAD]{ID=7;}")});
  // B.FBI is chunk 0 and BAD.TDF chunk 1. Reading the weapons folder would add an entry to
  // UnreadableFiles, so the empty list below proves that it was left alone.
  fixtures::DamageChunk(b, 1);
  // Has to be set before the open, since it decides which folders the load reads.
  workspace_->SetLoadsOnly(ListingKind::Units);
  const std::vector<ArchiveLoad> loads = workspace_->OpenArchives({a, b}, {});

  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].outcome, LoadOutcome::Opened);
  EXPECT_TRUE(loads[1].UnreadableFiles.empty()) << "the weapons folder is not read";
  EXPECT_EQ(workspace_->WeaponFiles.Count, 0);
  EXPECT_EQ(workspace_->DownloadFiles.Count, 0);
  EXPECT_EQ(workspace_->CorpseFiles.Count, 0);
  Workspace plain;
  plain.SetUp();
  // The reference workspace reads all four folders and so meets the damaged weapon, which must not
  // alter its units either.
  plain.OpenArchives({a, b}, {});
  ASSERT_EQ(workspace_->UnitView.RowCount(), plain.UnitView.RowCount());
  for (int column = 0; column < plain.UnitView.ColumnCount(); ++column)
    EXPECT_EQ(ColumnTexts(workspace_->UnitView, column), ColumnTexts(plain.UnitView, column)) << column;
}

TEST_F(WorkspaceTest, PickOfOpenedArchivesOnlyChangesNothing) {
  const std::string a = WriteMod("A.hpi", "1");
  workspace_->OpenArchives({a});
  SortCounter sorts;
  // The counter is attached after the first open, so the one sort of that filling is not counted.
  workspace_->UnitView.SetListener(&sorts);
  workspace_->OpenArchives({a, a});
  EXPECT_EQ(sorts.sorts, 0);
  EXPECT_EQ(workspace_->UnitView.RowCount(), 1);
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{a}));
}

// A file with a line too long to read costs that file its rows, not the pick: every
// other file and archive is listed, the user is told which file, and later picks work.
TEST_F(WorkspaceTest, LineTooLongSkipsThatFileOnly) {
  const std::string longWeapon = PathOf("LONG.hpi");
  // The last line of L.TDF has 70,000 characters, above the 65,535 a line may have. M.TDF in the
  // same folder and the build menu of the same archive must still be listed.
  WriteArchive(longWeapon,
               {Directory("weapons"), File("weapons\\L.TDF", "[L]\r\n{\r\nID=9;\r\n}\r\n" + std::string(70000, 'x')),
                File("weapons\\M.TDF", "[M]\r\n{\r\nID=8;\r\n}\r\n"), Directory("download"),
                File("download\\D.TDF", "[M]\r\n{\r\nUNITMENU=M;\r\n}\r\n")});
  const std::vector<ArchiveLoad> loads = workspace_->OpenArchives({longWeapon, WriteMod("A.hpi", "1")});

  const std::string message =
      "Range check error: a line longer than 65,535 characters in weapons\\L.TDF of " + longWeapon;
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].UnreadDefinitions, (Texts{message}));
  EXPECT_TRUE(loads[1].UnreadDefinitions.empty());
  EXPECT_EQ(ProblemsOf(loads), (Texts{message + "\nThat file is not listed."}));
  // ID 1 comes from the second archive and ID 8 from M.TDF. ID 9 is missing although its
  // definition stands complete before the long line, because the file is skipped as a whole.
  EXPECT_EQ(ColumnTexts(workspace_->WeaponView, 0), (Texts{"1", "8"}));
  EXPECT_EQ(workspace_->DownloadView.RowCount(), 2);
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1"}));

  // A later pick must neither stumble over the skipped file nor report it a second time.
  const std::vector<ArchiveLoad> later = workspace_->OpenArchives({WriteMod("B.hpi", "2")});
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1", "2"}));
  EXPECT_EQ(ProblemsOf(later), Texts{}) << "the skipped file is not read again";
}

// A definition file larger than a definition can sensibly be is not read at all (a
// hostile archive could make many such entries share one huge record); the rest loads.
TEST_F(WorkspaceTest, DefinitionFileOverTheSizeLimitIsNotRead) {
  const std::string path = PathOf("BIG.hpi");
  // One byte over the limit, 16,777,216 + 1 = 16,777,217, so a file of exactly the limit is not
  // what this checks. The contents do not matter, as the size alone rules the file out.
  WriteArchive(path, {Directory("units"), File("units\\BIG.FBI", std::string(MaxDefinitionFileSize + 1, ' ')),
                      File("units\\A.FBI", "UnitNumber=1;")});
  const std::vector<ArchiveLoad> loads = workspace_->OpenArchives({path});
  ASSERT_EQ(loads.size(), 1u);
  ASSERT_EQ(loads[0].UnreadableFiles.size(), 1u);
  EXPECT_TRUE(loads[0].UnreadableFiles[0].TooLarge);
  EXPECT_EQ(ProblemsOf(loads),
            (Texts{"Some files of " + path +
                   " are larger than the 16 MiB (16,777,216 bytes) that a definition file may hold, so they were "
                   "not read:\nunits\\BIG.FBI: 16,777,217 bytes"}));
  EXPECT_EQ(workspace_->UnitFiles.Count, 1) << "only the small file";
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1"}));
}

// Definitions without a value in the first column are counted, kept apart and listed on
// request, with an empty first cell; asked again, they go back.
TEST_F(WorkspaceTest, DefinitionsWithoutANumberAreListedOnRequest) {
  const std::string path = PathOf("U.hpi");
  WriteArchive(path, {Directory("units"), File("units\\A.FBI", "UnitNumber=1;\r\nUnitName=VELA;"),
                      File("units\\GHOST.FBI", "UnitName=VELGHOST;"), Directory("weapons"),
                      File("weapons\\W.TDF", "[VEL_NEEDLE] // no ID yet\r\n{\r\nname=Needle;\r\n}\r\n")});
  // Both kinds of missing number are here: the ghost unit has no UnitNumber and the weapon no ID.
  // Neither may show up in its view until it is asked for.
  workspace_->OpenArchives({path});
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 1), (Texts{"VELA"}));
  EXPECT_EQ(workspace_->UnnumberedCount(ListingKind::Units), 1);
  EXPECT_EQ(workspace_->UnnumberedCount(ListingKind::Weapons), 1);
  // The name is taken from between the brackets, so the remark behind the closing bracket does not
  // become part of it.
  EXPECT_EQ(ColumnTexts(workspace_->WeaponUnlisted, 1), (Texts{"VEL_NEEDLE"}));

  workspace_->SetListUnnumbered(true);  // the textual sort puts an empty cell first
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"", "1"}));
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 1), (Texts{"VELGHOST", "VELA"}));
  EXPECT_EQ(ColumnTexts(workspace_->WeaponView, 1), (Texts{"VEL_NEEDLE"}));
  // The row has gone over to the view and is not copied, so the definition is never in both
  // places.
  EXPECT_EQ(workspace_->UnitUnlisted.RowCount(), 0);
  // The count covers definitions without a number wherever they stand, so listing them does not
  // bring it down to 0.
  EXPECT_EQ(workspace_->UnnumberedCount(ListingKind::Units), 1);

  // A later pick lists its own such definitions at once.
  const std::string more = PathOf("V.hpi");
  WriteArchive(more, {Directory("units"), File("units\\B.FBI", "UnitName=VELB;")});
  workspace_->OpenArchives({more});
  // VELGHOST and VELB both have an empty first cell. They tie in the sort and keep their order of
  // loading, ahead of VELA with its 1.
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 1), (Texts{"VELGHOST", "VELB", "VELA"}));

  workspace_->SetListUnnumbered(false);
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 1), (Texts{"VELA"}));
  EXPECT_EQ(ColumnTexts(workspace_->UnitUnlisted, 1), (Texts{"VELGHOST", "VELB"}));
  EXPECT_EQ(workspace_->UnnumberedCount(ListingKind::Units), 2);
}

// ---------------------------------------------------------------------------------
// Closing and reloading an archive.

// Closing takes an archive's rows and entries out; the others keep their order and
// their rows follow them; the archive can be opened again.
TEST_F(WorkspaceTest, CloseTakesOutTheArchiveAndFreesItsSlots) {
  const std::string a = WriteMod("A.hpi", "1");
  const std::string b = WriteMod("B.hpi", "2");
  const std::string c = WriteMod("C.hpi", "3");
  workspace_->OpenArchives({a, b, c});
  // The pointer serves as a key after the close: the entries behind B move up, and change.Moves
  // translates C's old address, slot 2, into its new one, slot 1.
  UnPacked* cUnit = &SlotAt(workspace_->UnitFiles, 2);
  ASSERT_EQ(cUnit->ParentFile, c);

  const ArchiveChange change = workspace_->CloseArchive(b);
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1", "3"}));
  EXPECT_EQ(ColumnTexts(workspace_->WeaponView, 0), (Texts{"1", "3"}));
  EXPECT_EQ(workspace_->UnitFiles.Count, 2);
  EXPECT_EQ(workspace_->UnitFiles.Listed, 2);
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 1).ParentFile, c);
  EXPECT_EQ(change.Moves(cUnit), &SlotAt(workspace_->UnitFiles, 1));
  // Rows carry pointers into the table, so this walks all four views to see that none still leads
  // to an entry of the closed archive.
  for (const Listing& listing : workspace_->Listings()) {
    for (const auto& row : listing.View.Rows()) EXPECT_NE(row->Data->ParentFile, b);
  }
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{a, c}));
  EXPECT_EQ(workspace_->LoadedArchives(), 2);

  workspace_->OpenArchives({b});
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1", "2", "3"}));
  // Opened again, B goes to the end of the list and does not get its old place back. The view
  // shows 1, 2, 3 all the same, because it is sorted by number.
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{a, c, b}));
}

// Opening and closing never fills a table: a closed archive's slots are free again.
TEST_F(WorkspaceTest, ClosingAndOpeningAgainNeverRunsOutOfSlots) {
  std::vector<fixtures::FixtureEntry> entries{Directory("units")};
  for (int i = 0; i < 1500; ++i) {
    entries.push_back(File("units\\U" + std::to_string(i) + ".FBI", "UnitNumber=" + std::to_string(i) + ";"));
  }
  const std::string big = PathOf("BIG.hpi");
  WriteArchive(big, entries);
  // The three rounds load 4,500 entries in all but hold at most 1,500 at once, which works out
  // only if Count is back at 0 after each close.
  for (int round = 0; round < 3; ++round) {
    workspace_->OpenArchives({big});
    ASSERT_EQ(workspace_->UnitView.RowCount(), 1500);
    workspace_->CloseArchive(big);
    ASSERT_EQ(workspace_->UnitView.RowCount(), 0);
    ASSERT_EQ(workspace_->UnitFiles.Count, 0);
  }
}

// Reloading reads an archive as it now is: changed, added and removed files are shown,
// in the archive's own place of the order of opening, and the views keep their sort.
TEST_F(WorkspaceTest, ReloadShowsTheArchiveAsItIsNow) {
  const std::string a = WriteMod("A.hpi", "1");
  const std::string b = PathOf("B.hpi");
  WriteArchive(b, {Directory("units"), File("units\\X.FBI", "UnitNumber=20;\r\nUnitName=VELX;"),
                   File("units\\Y.FBI", "UnitNumber=21;\r\nUnitName=VELY;")});
  const std::string c = WriteMod("C.hpi", "3");
  workspace_->OpenArchives({a, b, c});
  // Sorting by UnitName first makes a fall back to column 0 visible after the reload.
  workspace_->ColumnClick(workspace_->ListingOf(ListingKind::Units), workspace_->UnitView.Column(1));
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty());
  // The units stand archive by archive: A's in slot 0, B's X and Y in slots 1 and 2, C's in slot
  // 3. The three old addresses are looked up in the change after the reload.
  UnPacked* x = &SlotAt(workspace_->UnitFiles, 1);
  UnPacked* y = &SlotAt(workspace_->UnitFiles, 2);
  UnPacked* cUnit = &SlotAt(workspace_->UnitFiles, 3);

  // Another program changes X, removes Y and adds Z.
  WriteArchive(b, {Directory("units"), File("units\\X.FBI", "UnitNumber=22;\r\nUnitName=VELX2;"),
                   File("units\\Z.FBI", "UnitNumber=23;\r\nUnitName=VELZ;")});
  EXPECT_EQ(workspace_->ArchivesChangedOnDisk(), (LineList{b}));

  const ArchiveChange change = workspace_->ReloadArchive(b);
  EXPECT_EQ(change.Load.outcome, LoadOutcome::Opened);
  // The reload also takes over the file's present state, so the archive no longer counts as
  // changed.
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty());
  // The units of A and C have no UnitName, and as text their empty cells come before both names.
  // Being equal, they keep the order 1, 3.
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 1), (Texts{"", "", "VELX2", "VELZ"})) << "still sorted by name";
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1", "3", "22", "23"}));
  // The archive's entries stand where they stood, between A's and C's.
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 1).UnpackedFile, "units\\X.FBI");
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 2).UnpackedFile, "units\\Z.FBI");
  EXPECT_EQ(SlotAt(workspace_->UnitFiles, 3).ParentFile, c);
  EXPECT_EQ(change.Moves(x), &SlotAt(workspace_->UnitFiles, 1)) << "to the fresh entry of the same path";
  // The path of Y is gone from the archive, so its entry has no successor. Whoever holds such a
  // pointer has to drop it on nullptr.
  EXPECT_EQ(change.Moves(y), nullptr);
  // One file went and one came, so C's entry ends up in slot 3 again.
  EXPECT_EQ(change.Moves(cUnit), &SlotAt(workspace_->UnitFiles, 3));
  EXPECT_EQ(*workspace_->OpenedArchives, (LineList{a, b, c}));
}

// A unit's damage per second comes from the copy of its weapon that the game uses: the
// cells follow an open of an archive that ranks higher, its reload and its close.
TEST_F(WorkspaceTest, ComputedCellsFollowOpenReloadAndClose) {
  const std::string base = PathOf("base.hpi");
  WriteArchive(base, {Directory("units"),
                      File("units\\VELSCOUT.FBI",
                           "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=VELSCOUT;\r\n"
                           "\tWeapon1=VEL_PULSE;\r\n}\r\n"),
                      Directory("weapons"),
                      File("weapons\\W.TDF",
                           "[VEL_PULSE]\r\n{\r\n\tID=1;\r\n\treloadtime=2;\r\n\t[DAMAGE]\r\n"
                           "\t{\r\n\t\tdefault=100;\r\n\t}\r\n}\r\n")});
  // Each call writes patch.ufo anew and returns its path. Used as the argument of ReloadArchive,
  // it therefore changes the file on disk just before the reload reads it.
  const auto patch = [this](const std::string& damage) {
    WriteArchive(PathOf("patch.ufo"),
                 {Directory("weapons"), File("weapons\\P.TDF",
                                             "[VEL_PULSE]\n{\n\tID=1;\n\treloadtime=2;\n\tburst=2;\n\t[DAMAGE]\n\t{\n"
                                             "\t\tdefault=" +
                                                 damage + ";\n\t}\n}\n")});
    return PathOf("patch.ufo");
  };
  workspace_->OpenArchives({base});
  // The column is found by its name and not by a fixed number. The optional is dereferenced at
  // once, so the units listing must have such a column.
  const int dps = *workspace_->ComputedColumnOf(ListingKind::Units, "@DPS");
  const auto scout = [this, dps] { return workspace_->UnitView.Row(0).Text(dps); };
  EXPECT_EQ(scout(), "50");  // 100 / 2

  workspace_->OpenArchives({patch("100")});
  EXPECT_EQ(scout(), "100");  // 100 × 2 / 2
  workspace_->ReloadArchive(patch("300"));
  // 300 × 2 / 2, so the cell was computed again from the reloaded weapon although the unit's own
  // archive was not touched.
  EXPECT_EQ(scout(), "300");
  workspace_->CloseArchive(PathOf("patch.ufo"));
  // With the patch gone the weapon of the base archive counts again, 100 / 2.
  EXPECT_EQ(scout(), "50");
}

TEST_F(WorkspaceTest, ReloadOfAnArchiveThatNoLongerOpensChangesNothing) {
  const std::string a = WriteMod("A.hpi", "1");
  workspace_->OpenArchives({a});
  std::filesystem::remove(a);
  // A file that has vanished counts as changed too.
  EXPECT_EQ(workspace_->ArchivesChangedOnDisk(), (LineList{a}));
  const ArchiveChange change = workspace_->ReloadArchive(a);
  EXPECT_EQ(change.Load.outcome, LoadOutcome::NotOpened);
  // The cause tells a missing file from one that is there but damaged, so the caller can name the
  // right reason.
  EXPECT_EQ(change.Load.outcome.cause.kind, archive::ErrorKind::NotFound);
  // The row of the last good read stays, so a failed reload does not cost the user the listing.
  EXPECT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1"}));
}

// A write of this run's own, through its record, is no change made elsewhere; a write
// of another kind is.
TEST_F(WorkspaceTest, OwnWritesAreNoChangeOnDisk) {
  const std::string a = WriteMod("A.hpi", "1");
  workspace_->OpenArchives({a});
  UnPacked& unit = SlotAt(workspace_->UnitFiles, 0);
  fixtures::RecordingInterface recorder;
  // Messages go to the recorder while this object lives, so a failed write can show its first
  // message in the check below. The recorder is declared first and so outlives it.
  ScopedUserInterface installed(recorder);
  unit.Data = "UnitNumber=9;";
  unit.PFileSize = static_cast<std::int32_t>(unit.Data.size());
  unit.Changed = 1;
  ASSERT_TRUE(WriteBack(unit)) << (recorder.Messages.empty() ? "" : recorder.Messages.front());
  // WriteBack does not go through the workspace's record, so the archive looks as if another
  // program had written it.
  EXPECT_EQ(workspace_->ArchivesChangedOnDisk(), (LineList{a}));

  // The reload makes the record agree with the disk again; without it the last check would still
  // find the earlier write.
  workspace_->ReloadArchive(a);
  // The reload read the archive afresh, so the entry is fetched from its slot again and the old
  // reference is not used any further.
  UnPacked& again = SlotAt(workspace_->UnitFiles, 0);
  // The new text is first stored in the entry through the record, and Save then writes it to the
  // archive. The request only points at the entry, which must stay in place until Save returns.
  workspace_->Record().StoreText(again, false, "UnitNumber=10;");
  ArchiveSaveRequest save;
  save.Archive = a;
  save.Files = {&again};
  ASSERT_TRUE(workspace_->Record().Save(save).written());
  EXPECT_TRUE(workspace_->ArchivesChangedOnDisk().empty());
}

// ---------------------------------------------------------------------------------
// Sorting by column.

TEST_F(WorkspaceTest, HeaderClickSortsThatViewByTheColumn) {
  const std::string path = PathOf("M.hpi");
  WriteArchive(path, {Directory("units"), File("units\\A.FBI", "UnitNumber=1;\r\nUnitName=zeta;"),
                      File("units\\B.FBI", "UnitNumber=2;\r\nUnitName=Alpha;"),
                      File("units\\C.FBI", "UnitNumber=3;\r\nUnitName=mu;"), Directory("weapons"),
                      File("weapons\\W.TDF", "[B]\r\n{\r\nID=1;\r\n}\r\n[A]\r\n{\r\nID=2;\r\n}\r\n")});
  workspace_->OpenArchives({path});
  ASSERT_EQ(ColumnTexts(workspace_->UnitView, 0), (Texts{"1", "2", "3"}));

  Listing units = workspace_->ListingOf(ListingKind::Units);
  // The value sort is off here, so a second click on the same header has to leave the order
  // ascending.
  for (int click = 0; click < 2; ++click) {
    workspace_->ColumnClick(units, workspace_->UnitView.Column(1));
    EXPECT_EQ(workspace_->UnitSortColumn, 1);
    EXPECT_EQ(ColumnTexts(workspace_->UnitView, 1), (Texts{"Alpha", "mu", "zeta"}));
  }
  EXPECT_EQ(workspace_->WeaponSortColumn, 0);
  // The weapons stay ordered by ID, B with 1 before A with 2; sorted by name they would stand the
  // other way round.
  EXPECT_EQ(ColumnTexts(workspace_->WeaponView, 1), (Texts{"B", "A"}));
}

TEST_F(WorkspaceTest, LaterFillingKeepsTheClickedOrder) {
  const std::string first = PathOf("FIRST.hpi");
  WriteArchive(first, {Directory("weapons"), File("weapons\\W.TDF", "[Y]\r\n{\r\nID=1;\r\nmodel=m2;\r\n}\r\n")});
  workspace_->OpenArchives({first});
  // Column 3 of the weapons view is model.
  workspace_->ColumnClick(workspace_->ListingOf(ListingKind::Weapons), workspace_->WeaponView.Column(3));
  EXPECT_EQ(workspace_->WeaponSortColumn, 3);

  const std::string second = PathOf("SECOND.hpi");
  WriteArchive(second, {Directory("weapons"),
                        File("weapons\\W.TDF",
                             "[X]\r\n{\r\nID=2;\r\nmodel=M1;\r\n}\r\n[Z]\r\n{\r\nID=0;\r\nmodel=m3;\r\n}\r\n")});
  workspace_->OpenArchives({second});
  // Case does not count, so M1 comes before m2. The IDs run against the models, m3 having 0, m2
  // having 1 and M1 having 2, so a fall back to column 0 would show exactly the reverse.
  EXPECT_EQ(ColumnTexts(workspace_->WeaponView, 3), (Texts{"M1", "m2", "m3"}));
}

}  // namespace
}  // namespace marrowick
