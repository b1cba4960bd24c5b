// Changes of an archive's tree in one rewrite: files added, replaced, removed and moved,
// folders removed, moved and made. Read back by the independent reader, every file that
// no change gave new content keeps the bytes it is stored as, wherever it moved; names
// that the format or extraction cannot take, and changes that would lose or clash with
// what the archive holds, leave it byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "archive/write/archive_edit.h"
#include "archive/write/archive_lock.h"
#include "archive/write/writer.h"
#include "hpi_fixture.h"
#include "tests/support/independent_reader.h"

namespace marrowick::archive {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::ReadEntry;

// At namespace scope because the parameter lists below take views of it through AsSpan, and it has
// to outlive them.
const std::string kNewUnit = "[UNITINFO]\r\n{\r\n\tUnitName=VELNEW;\r\n\tUnitNumber=44;\r\n}\r\n";
const std::string kOtherUnit = "[UNITINFO]\n{\n\tUnitName=VELOTHER;\n}\n";

// A view into `text`, not a copy: the string must live for as long as a change or a writer uses
// the span.
std::span<const std::byte> AsSpan(const std::string& text) { return std::as_bytes(std::span(text)); }
// The hash of the plain text, which is what expected hashes are compared with, however the archive
// compresses the file.
ContentHash HashOf(const std::string& text) { return ContentHashOf(AsSpan(text)); }

// Positions matter here: kModAsItIs repeats this list entry by entry, ModWith counts in it, and
// the tests below pick entries by index, such as 1 for VELSCOUT.FBI and 8 for walk.bin. The folder
// anims\VELSCOUT and the file anims\VELSCOUT.bin share a prefix on purpose of the cases that move
// or remove one of them: a match on the prefix without the separator would take both. The random
// contents come from fixed seeds, so that each call gives the same bytes.
std::vector<FixtureEntry> Mod() {
  return {Directory("units"),
          File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n"),
          File("units\\VELWARDN.FBI", "[UNITINFO]\n{\n\tUnitName=VELWARDN;\n}\n"),
          File("units\\EMPTY.FBI", ""),
          Directory("weapons"),
          File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tdamage=55;\r\n}\r\n"),
          Directory("anims"),
          Directory("anims\\VELSCOUT"),
          File("anims\\VELSCOUT\\walk.bin", test::ToString(test::RandomBytes(150000, 7))),
          File("anims\\VELSCOUT.bin", test::ToString(test::RandomBytes(70000, 8))),
          File("readme.txt", "A Veldrane mod.\r\n")};
}

// One way to lay out the archive before the changes. A headerKey of 0 means that Write leaves the
// file without a key.
struct Layout {
  std::int32_t compression;
  std::uint32_t headerKey;
};
// Each compression once, and a header key on the first only. The added-file rule has its special
// case in the last one, where no file is compressed.
constexpr Layout kLayouts[] = {{hpi::CompressLz77, 0x7D}, {hpi::CompressZlib, 0}, {hpi::CompressStored, 0}};

class ArchiveEditTest : public test::HpiTest {
 protected:
  // The archive is first written without a key; a key that is not 0 is then applied to the
  // finished bytes, and the file written again.
  void Write(const std::vector<FixtureEntry>& entries, Layout layout = {hpi::CompressLz77, 0}) {
    fixtures::WriteArchive(path_, entries, layout.compression);
    if (layout.headerKey != 0) test::WriteFile(path_, test::WithHeaderKey(test::ReadFile(path_), layout.headerKey));
  }
  // Reads the file from disk at each call, so a result taken before a change stays as it was and
  // can be compared with a later one.
  std::vector<ReadEntry> Read() const { return fixtures::ReadIndependently(fixtures::ReadBytes(path_)); }
  // Const because only the file on disk changes, never the fixture.
  FileChangeReport Apply(const std::vector<FileChange>& changes, FileChangeOptions options = {}) const {
    return ApplyFileChanges(path_, changes, options);
  }

  // The base class is constructed first, so its folder exists by the time this is set. The archive
  // is the only file the tests put there, which lets them check for leftovers by listing the
  // folder.
  const std::string path_ = (dir_ / "mod.ufo").string();
};

// What the archive holds after the changes, entry by entry in order: a folder (a path
// ending in "\"), or a file and where its content comes from: the path of a file of
// the archive as it was (whose stored bytes it must keep), or "new" (kNewUnit).
struct Expected {
  std::string path;
  // Left empty for a folder, where the test does not look at it.
  std::string origin;
};

// `name` becomes the end of the test's name, so it must be unique in its suite and hold only
// letters, digits and underscores. `after` lists the whole archive, not just what changed, so that
// an entry lost or moved elsewhere also fails the case.
struct ChangeCase {
  const char* name;
  std::vector<FileChange> changes;
  std::vector<Expected> after;
};

// Prints the name alone; GoogleTest would otherwise dump the case as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class EachChange : public ArchiveEditTest, public ::testing::WithParamInterface<ChangeCase> {};

// Runs one case on each layout in turn, writing the mod anew each time so that no layout sees the
// changes of the one before. The archive is read before and after, and the two readings are
// matched by position and by origin.
TEST_P(EachChange, KeepsEveryOtherFileAsItIsStored) {
  for (const Layout& layout : kLayouts) {
    // The three layouts share one test, so a failure has to say which of them it came from.
    SCOPED_TRACE("compression " + std::to_string(layout.compression) + ", key " + std::to_string(layout.headerKey));
    Write(Mod(), layout);
    // Keyed by the path exactly as it is stored, letter case included. An origin in a case has to
    // be spelled the way Mod() spells it.
    std::map<std::string, ReadEntry> before;
    for (const ReadEntry& entry : Read()) before[entry.Path] = entry;

    const FileChangeReport report = Apply(GetParam().changes);

    ASSERT_TRUE(report.written()) << report.outcome.cause.message;
    EXPECT_TRUE(report.keptDamaged.empty());
    // The rewritten archive has no header key, even when the one before had one, as in the first
    // layout.
    EXPECT_EQ(fixtures::HeaderKeyOf(path_), 0u);
    const std::vector<ReadEntry> after = Read();
    // Has to stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(after.size(), GetParam().after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      const Expected& expected = GetParam().after[i];
      // The closing "\" is only the mark of a folder in the expected list; the reader gives
      // "units" for "units\", so it is cut off before comparing.
      const bool folder = expected.path.ends_with('\\');
      EXPECT_EQ(after[i].Path, folder ? expected.path.substr(0, expected.path.size() - 1) : expected.path);
      EXPECT_EQ(after[i].IsDir, folder) << expected.path;
      if (folder) continue;
      // Whether a new file was added or replaced is told by its path having been there before.
      // That works because a replaced file keeps the archive's spelling: a put to
      // UNITS/velscout.fbi lands at units\VELSCOUT.FBI, which the map holds.
      if (expected.origin == "new") {
        EXPECT_EQ(after[i].Content, kNewUnit) << expected.path;
        // An added file is compressed as the archive's files are (in an archive of stored
        // files, with LZ77); a replaced one as it was.
        if (before.contains(after[i].Path))
          EXPECT_EQ(after[i].Compression, before[after[i].Path].Compression) << expected.path;
        else
          EXPECT_EQ(after[i].Compression,
                    layout.compression == hpi::CompressStored ? hpi::CompressLz77 : layout.compression)
              << expected.path;
      } else {
        // Guards the lookups below: operator[] would quietly insert an empty entry for a
        // misspelled origin and compare with that.
        ASSERT_TRUE(before.contains(expected.origin)) << expected.origin;
        // The stricter check of the two. A file decoded and compressed again could have the same
        // content and yet other stored bytes.
        EXPECT_EQ(after[i].Stored, before[expected.origin].Stored) << expected.path << " keeps its stored bytes";
        EXPECT_EQ(after[i].Content, before[expected.origin].Content) << expected.path;
      }
    }
    // The library's own reader reads the same.
    EXPECT_EQ(fixtures::ReadArchive(path_).size(), after.size());
  }
}

// Mod() as an expected result, each file being its own origin. The two lists have to change
// together, and so do the positions given to ModWith.
const std::vector<Expected> kModAsItIs = {{"units\\", ""},
                                          {"units\\VELSCOUT.FBI", "units\\VELSCOUT.FBI"},
                                          {"units\\VELWARDN.FBI", "units\\VELWARDN.FBI"},
                                          {"units\\EMPTY.FBI", "units\\EMPTY.FBI"},
                                          {"weapons\\", ""},
                                          {"weapons\\VELBEAMS.TDF", "weapons\\VELBEAMS.TDF"},
                                          {"anims\\", ""},
                                          {"anims\\VELSCOUT\\", ""},
                                          {"anims\\VELSCOUT\\walk.bin", "anims\\VELSCOUT\\walk.bin"},
                                          {"anims\\VELSCOUT.bin", "anims\\VELSCOUT.bin"},
                                          {"readme.txt", "readme.txt"}};

// The mod as it is, with the entries at `at` replaced by `with`.
std::vector<Expected> ModWith(std::size_t at, std::size_t count, std::vector<Expected> with) {
  // Works on a copy, as the cases share the constant. `at` and `count` refer to positions in the
  // unchanged mod: 0 is units, 6 is anims, 10 is readme.txt, and 11 is the end.
  std::vector<Expected> entries = kModAsItIs;
  // Nothing is erased when `count` is 0, which is how a case only adds: ModWith(4, 0, ...) puts
  // its entry between EMPTY.FBI at 3 and weapons at 4.
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at),
                entries.begin() + static_cast<std::ptrdiff_t>(at + count));
  // The position is taken from begin() again, because the erase has made earlier iterators
  // invalid. ModWith(1, 2, ...) with one entry thus leaves ten of the eleven, the new one at 1.
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
  return entries;
}

// What the expected lists settle is mostly order and spelling. New entries go to the end of their
// folder, while a rename within a folder keeps its place. A replacing put keeps the old spelling,
// but a move over a file takes the spelling asked for. In the last case weapons is removed and
// then made again by the move into it, so it ends up after VELNEW.FBI, and units\EMPTY.FBI turns
// from a file into a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, EachChange,
    ::testing::Values(
        ChangeCase{"AddAFileAtTheEndOfItsFolder",
                   {PutFile("units\\VELNEW.FBI", AsSpan(kNewUnit))},
                   ModWith(4, 0, {{"units\\VELNEW.FBI", "new"}})},
        ChangeCase{"AddAFileWithTheFoldersItNeeds",
                   {PutFile("docs/notes/VELNEW.txt", AsSpan(kNewUnit))},
                   ModWith(11, 0, {{"docs\\", ""}, {"docs\\notes\\", ""}, {"docs\\notes\\VELNEW.txt", "new"}})},
        ChangeCase{"ReplaceAFileInAnyLetterCaseKeepingItsName",
                   {PutFile("UNITS/velscout.fbi", AsSpan(kNewUnit), true)},
                   ModWith(1, 1, {{"units\\VELSCOUT.FBI", "new"}})},
        ChangeCase{"RemoveAFile", {RemoveEntry("units\\VELWARDN.FBI")}, ModWith(2, 1, {})},
        ChangeCase{"RemoveAFolderWithWhatItHolds", {RemoveEntry("Anims")}, ModWith(6, 4, {})},
        ChangeCase{"RenameAFileInItsPlace",
                   {MoveEntry("units\\VELWARDN.FBI", "units\\VELGUARD.FBI")},
                   ModWith(2, 1, {{"units\\VELGUARD.FBI", "units\\VELWARDN.FBI"}})},
        ChangeCase{"ChangeOnlyTheLetterCaseOfAName",
                   {MoveEntry("units\\VELSCOUT.FBI", "units\\VelScout.fbi")},
                   ModWith(1, 1, {{"units\\VelScout.fbi", "units\\VELSCOUT.FBI"}})},
        ChangeCase{"MoveAFileIntoANewFolder",
                   {MoveEntry("readme.txt", "docs\\readme.txt")},
                   ModWith(10, 1, {{"docs\\", ""}, {"docs\\readme.txt", "readme.txt"}})},
        ChangeCase{"MoveAFolderWithWhatItHolds",
                   {MoveEntry("anims\\VELSCOUT", "units\\moves")},
                   {{"units\\", ""},
                    {"units\\VELSCOUT.FBI", "units\\VELSCOUT.FBI"},
                    {"units\\VELWARDN.FBI", "units\\VELWARDN.FBI"},
                    {"units\\EMPTY.FBI", "units\\EMPTY.FBI"},
                    {"units\\moves\\", ""},
                    {"units\\moves\\walk.bin", "anims\\VELSCOUT\\walk.bin"},
                    {"weapons\\", ""},
                    {"weapons\\VELBEAMS.TDF", "weapons\\VELBEAMS.TDF"},
                    {"anims\\", ""},
                    {"anims\\VELSCOUT.bin", "anims\\VELSCOUT.bin"},
                    {"readme.txt", "readme.txt"}}},
        ChangeCase{"RenameAFolderInItsPlace",
                   {MoveEntry("anims", "Animations")},
                   ModWith(6, 4,
                           {{"Animations\\", ""},
                            {"Animations\\VELSCOUT\\", ""},
                            {"Animations\\VELSCOUT\\walk.bin", "anims\\VELSCOUT\\walk.bin"},
                            {"Animations\\VELSCOUT.bin", "anims\\VELSCOUT.bin"}})},
        ChangeCase{"MoveOverAFileWhenAskedTo",
                   {MoveEntry("units\\VELWARDN.FBI", "units\\velscout.fbi", true)},
                   ModWith(1, 2, {{"units\\velscout.fbi", "units\\VELWARDN.FBI"}})},
        ChangeCase{"MakeAFolderWithTheFoldersAboveIt",
                   {MakeFolder("sounds\\vel")},
                   ModWith(11, 0, {{"sounds\\", ""}, {"sounds\\vel\\", ""}})},
        ChangeCase{"SeveralChangesEachOnWhatTheOnesBeforeLeft",
                   {PutFile("units\\VELNEW.FBI", AsSpan(kNewUnit)), MoveEntry("units\\VELNEW.FBI", "VELNEW.FBI"),
                    RemoveEntry("units\\EMPTY.FBI"), MakeFolder("units\\EMPTY.FBI"), RemoveEntry("weapons"),
                    MoveEntry("anims\\VELSCOUT.bin", "weapons\\VELSCOUT.bin")},
                   {{"units\\", ""},
                    {"units\\VELSCOUT.FBI", "units\\VELSCOUT.FBI"},
                    {"units\\VELWARDN.FBI", "units\\VELWARDN.FBI"},
                    {"units\\EMPTY.FBI\\", ""},
                    {"anims\\", ""},
                    {"anims\\VELSCOUT\\", ""},
                    {"anims\\VELSCOUT\\walk.bin", "anims\\VELSCOUT\\walk.bin"},
                    {"readme.txt", "readme.txt"},
                    {"VELNEW.FBI", "new"},
                    {"weapons\\", ""},
                    {"weapons\\VELSCOUT.bin", "anims\\VELSCOUT.bin"}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A change that cannot be made leaves the archive byte for byte as it was, and says which
// change and why; so does a name that the format or an extraction cannot take.
struct RefusedCase {
  const char* name;
  std::vector<FileChange> changes;
  // Counted from zero in `changes`. With no changes at all, 0 is expected.
  std::size_t change;  // the one refused
  // Searched for within the message, so the words around it may vary without failing the case.
  std::string cause;   // part of the message
  // Not every clash counts: a put onto the folder units is refused with this false, while a move
  // onto the folder weapons has it true.
  bool taken = false;  // refused for a name that another entry has
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedChange : public ArchiveEditTest, public ::testing::WithParamInterface<RefusedCase> {};

// Writes the mod in the plain default layout, applies the changes once and checks both the report
// and the disk. As the bytes are compared as a whole, the valid changes ahead of the refused one
// must have left no trace either.
TEST_P(RefusedChange, LeavesTheArchiveAsItWas) {
  Write(Mod());
  const std::string before = fixtures::ReadBytes(path_);

  const FileChangeReport report = Apply(GetParam().changes);

  // `outcome` compares with the enumerators directly and also carries the cause, whose message is
  // checked below.
  EXPECT_EQ(report.outcome, FileChangeOutcome::Refused);
  EXPECT_EQ(report.change, GetParam().change);
  EXPECT_EQ(report.nameTaken, GetParam().taken);
  EXPECT_NE(report.outcome.cause.message.find(GetParam().cause), std::string::npos) << report.outcome.cause.message;
  EXPECT_EQ(fixtures::ReadBytes(path_), before);
  // Nothing but the archive may be left in the folder, so a temporary file that outlived the
  // refusal would show here.
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

// Builds a path of `count` levels with a number on each name: Levels("d", 3) is d0\d1\d2. The
// separator goes before every name but the first, so the path neither starts nor ends with one,
// which would be refused for another reason.
std::string Levels(const std::string& name, int count) {
  std::string path;
  for (int i = 0; i < count; ++i) path += (i == 0 ? "" : "\\") + name + std::to_string(i);
  return path;
}

// The limits are tried one step beyond: 65536 bytes against 65535, and 65 levels against 64. The
// path with a zero byte gives its length, 17, because a string built from the literal alone would
// end at the zero and become the valid units\VEL. Both kinds of slash count as separators, and the
// message shows "\" for either. In the last case the first change is fine, so the index reported
// is 1.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedChange,
    ::testing::Values(
        RefusedCase{"Empty", {PutFile("", AsSpan(kNewUnit))}, 0, "the path is empty"},
        RefusedCase{"Absolute", {PutFile("\\units\\VELNEW.FBI", AsSpan(kNewUnit))}, 0, "starts with \"\\\""},
        RefusedCase{"AbsoluteWithSlash", {MakeFolder("/units/new")}, 0, "starts with \"\\\""},
        RefusedCase{"Drive", {PutFile("C:\\units\\VELNEW.FBI", AsSpan(kNewUnit))}, 0, "holds \":\""},
        RefusedCase{"Stream", {MoveEntry("readme.txt", "readme.txt:hidden")}, 0, "holds \":\""},
        RefusedCase{"ParentLevel", {PutFile("units\\..\\..\\VELNEW.FBI", AsSpan(kNewUnit))}, 0, "has a \"..\" in it"},
        RefusedCase{"ParentLevelOnly", {MoveEntry("readme.txt", "..")}, 0, "has a \"..\" in it"},
        RefusedCase{"Dot", {MakeFolder("units\\.\\new")}, 0, "has a \".\" in it"},
        RefusedCase{"EmptyName", {PutFile("units\\\\VELNEW.FBI", AsSpan(kNewUnit))}, 0, "has an empty name"},
        RefusedCase{"TrailingSeparator", {MakeFolder("sounds\\")}, 0, "has an empty name"},
        RefusedCase{
            "ZeroByte", {PutFile(std::string("units\\VEL\0NEW.FBI", 17), AsSpan(kNewUnit))}, 0, "holds a zero byte"},
        RefusedCase{"TooLong", {MakeFolder(std::string(65536, 'v'))}, 0, "longer than 65535 bytes"},
        RefusedCase{"TooDeep", {MakeFolder(Levels("d", 65))}, 0, "more than 64 levels"},
        RefusedCase{"ALaterOne",
                    {PutFile("units\\VELNEW.FBI", AsSpan(kNewUnit)), MakeFolder("a\\..\\b")},
                    1,
                    "has a \"..\" in it"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// These names are well formed, and what the archive holds decides. Messages use the archive's
// spelling: a put to Units\velscout.fbi is told as units\VELSCOUT.FBI. Permission to replace
// covers only a file over a file, so the moves that involve a folder are refused even with it. In
// the case of the levels, the target is only 11 deep, but the folder brings 60 levels of its own
// below the 10 above it, 70 in all, so the check has to count what moves along.
INSTANTIATE_TEST_SUITE_P(
    WhatTheArchiveHolds, RefusedChange,
    ::testing::Values(
        RefusedCase{"NoChange", {}, 0, "no change to make"},
        RefusedCase{"AddOverAFile",
                    {PutFile("units\\VELSCOUT.FBI", AsSpan(kNewUnit))},
                    0,
                    "units\\VELSCOUT.FBI is already in the archive",
                    true},
        RefusedCase{"AddOverAFileInOtherLetterCase",
                    {PutFile("Units\\velscout.fbi", AsSpan(kNewUnit))},
                    0,
                    "units\\VELSCOUT.FBI is already in the archive",
                    true},
        RefusedCase{"PutOntoAFolder", {PutFile("UNITS", AsSpan(kNewUnit), true)}, 0, "\"units\" is a folder"},
        RefusedCase{"PutBelowAFile",
                    {PutFile("readme.txt\\more.txt", AsSpan(kNewUnit))},
                    0,
                    "\"readme.txt\" is a file, not a folder"},
        RefusedCase{"RemoveWhatIsNotThere",
                    {RemoveEntry("units\\VELNONE.FBI")},
                    0,
                    "no file or folder units\\VELNONE.FBI in the archive"},
        RefusedCase{"MoveWhatIsNotThere",
                    {MoveEntry("units\\VELNONE.FBI", "units\\VELNEW.FBI")},
                    0,
                    "no file or folder units\\VELNONE.FBI in the archive"},
        RefusedCase{"MoveOntoAFileUnasked",
                    {MoveEntry("units\\VELWARDN.FBI", "UNITS\\VELSCOUT.fbi")},
                    0,
                    "units\\VELSCOUT.FBI is already in the archive",
                    true},
        RefusedCase{"MoveOntoAFolder",
                    {MoveEntry("readme.txt", "weapons", true)},
                    0,
                    "weapons is already in the archive",
                    true},
        RefusedCase{"MoveAFolderOntoAFile",
                    {MoveEntry("weapons", "readme.txt", true)},
                    0,
                    "readme.txt is already in the archive",
                    true},
        RefusedCase{"MoveAFolderIntoItself",
                    {MoveEntry("anims", "ANIMS\\velscout\\deeper")},
                    0,
                    "\"anims\" cannot move into itself"},
        RefusedCase{"MoveOntoItself", {MoveEntry("readme.txt", "readme.txt")}, 0, "readme.txt has that name already"},
        RefusedCase{"MakeAFolderThatIsThere", {MakeFolder("UNITS")}, 0, "units is already in the archive", true},
        RefusedCase{
            "MakeAFolderWhereAFileIs", {MakeFolder("readme.txt")}, 0, "readme.txt is already in the archive", true},
        RefusedCase{"RemoveAFolderByItsHash",
                    {RemoveEntry("anims", HashOf("x"))},
                    0,
                    "anims is a folder, which has no content hash"},
        RefusedCase{"MoveAFolderBeyondTheLevels",
                    {MakeFolder(Levels("d", 60)), MoveEntry("d0", Levels("e", 10) + "\\d0")},
                    1,
                    "beyond the 64 levels"},
        RefusedCase{"ALaterChange",
                    {PutFile("units\\VELNEW.FBI", AsSpan(kNewUnit)), RemoveEntry("units\\VELNEW.FBI"),
                     RemoveEntry("units\\VELNEW.FBI")},
                    2,
                    "no file or folder units\\VELNEW.FBI in the archive"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// With an expected content hash, a change goes ahead only when the file that it drops
// holds that content on disk; otherwise nothing is written and every conflict is told.
TEST_F(ArchiveEditTest, WritesOnlyOverWhatWasSeen) {
  Write(Mod());
  // A second call gives the same bytes as the archive just written, so these hashes are those of
  // its files.
  const std::vector<FixtureEntry> mod = Mod();
  const ContentHash scout = HashOf(mod[1].Bytes);
  const ContentHash walk = HashOf(mod[8].Bytes);
  const ContentHash bin = HashOf(mod[9].Bytes);
  const std::string before = fixtures::ReadBytes(path_);

  // Of the four changes only the second, index 1, expects the right hash. The first expects
  // content that was never there, the third the hash of another file, and the fourth a file that
  // does not exist: with an expected hash, a put is not taken as an add.
  FileChangeReport report = Apply({PutFile("units\\VELSCOUT.FBI", AsSpan(kNewUnit), true, HashOf("old")),
                                   RemoveEntry("anims\\VELSCOUT.bin", bin), RemoveEntry("readme.txt", scout),
                                   PutFile("units\\VELNONE.FBI", AsSpan(kNewUnit), true, scout)});
  EXPECT_EQ(report.outcome, FileChangeOutcome::Changed);
  ASSERT_EQ(report.conflicts.size(), 3u);
  // `change` is the index in the list passed in, not in the conflicts, so the three conflicts
  // point to 0, 2 and 3.
  EXPECT_EQ(report.conflicts[0].change, 0u);
  EXPECT_EQ(report.conflicts[0].path, "units\\VELSCOUT.FBI");
  // The hash that is really there is handed back, so that a caller can tell what it would have
  // overwritten.
  EXPECT_EQ(report.conflicts[0].found, scout);
  EXPECT_EQ(report.conflicts[0].cause.message,
            "the content hash of units\\VELSCOUT.FBI is " + scout.Hex() + ", not " + HashOf("old").Hex());
  // The outcome as a whole repeats the cause of the first conflict.
  EXPECT_EQ(report.outcome.cause.message, report.conflicts[0].cause.message);
  EXPECT_EQ(report.conflicts[1].change, 2u);
  EXPECT_EQ(report.conflicts[2].change, 3u);
  EXPECT_EQ(report.conflicts[2].cause.kind, ErrorKind::NoSuchEntry);
  EXPECT_EQ(report.conflicts[2].cause.message, "no file units\\VELNONE.FBI in the archive");
  // Even the removal of VELSCOUT.bin, whose hash did match, has not been made: one conflict holds
  // back all the changes.
  EXPECT_EQ(fixtures::ReadBytes(path_), before);

  // A folder removed file by file, each with its hash, then the folder; a file that an
  // earlier change gave content is held to that content.
  report = Apply({RemoveEntry("anims\\VELSCOUT\\walk.bin", walk), RemoveEntry("anims\\velscout.bin", bin),
                  RemoveEntry("anims"), PutFile("units\\VELSCOUT.FBI", AsSpan(kNewUnit), true, scout),
                  MoveEntry("units\\VELWARDN.FBI", "units\\VELSCOUT.FBI", true, HashOf(kNewUnit))});
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  // One entry for each change, in the same order, whether or not it gave new content. A removal
  // leaves its entry empty; the put at index 3 has the hash of what it wrote.
  ASSERT_EQ(report.newHashes.size(), 5u);
  EXPECT_EQ(report.newHashes[3], HashOf(kNewUnit));
  EXPECT_EQ(report.newHashes[0], std::nullopt);
  std::vector<std::string> paths;
  for (const ReadEntry& entry : Read()) paths.push_back(entry.Path);
  // Six of the eleven entries remain: anims went with the three it held, and VELWARDN.FBI took the
  // place of VELSCOUT.FBI.
  EXPECT_EQ(paths, (std::vector<std::string>{"units", "units\\VELSCOUT.FBI", "units\\EMPTY.FBI", "weapons",
                                             "weapons\\VELBEAMS.TDF", "readme.txt"}));
  // The entry named VELSCOUT.FBI now holds the content of VELWARDN.FBI, so the unit put there by
  // the fourth change was in turn replaced by the fifth.
  EXPECT_EQ(Read()[1].Content, mod[2].Bytes);
}

// A file that cannot be decoded meets no expected hash, and is told of as such; carried
// over unchanged where nothing expects it, it is told of at the path it moved to.
TEST_F(ArchiveEditTest, ADamagedFileIsKeptAsStoredAndTold) {
  Write(Mod());
  // The index counts files from zero and passes over folders: VELSCOUT.FBI is 0. StoredFiles
  // counts the same way below.
  fixtures::DamageChunk(path_, 1);  // units\VELWARDN.FBI
  const std::string before = fixtures::ReadBytes(path_);

  FileChangeReport report = Apply({RemoveEntry("units\\VELWARDN.FBI", HashOf("anything"))});
  // Reported as a conflict, not as a failure of the rewrite: content that cannot be decoded has no
  // hash to match.
  EXPECT_EQ(report.outcome, FileChangeOutcome::Changed);
  ASSERT_EQ(report.conflicts.size(), 1u);
  EXPECT_EQ(report.conflicts[0].cause.kind, ErrorKind::Damaged);
  EXPECT_EQ(fixtures::ReadBytes(path_), before);

  // Taken after the damage, as it is the damaged bytes that have to survive the move. The folder
  // keeps its place, so the file is still at index 1 afterwards.
  const std::string damagedStored = fixtures::StoredFiles(path_)[1].Data;
  // Only the folder is named in the change. The damaged file is carried along with it, and damage
  // alone does not stop the rewrite.
  report = Apply({MoveEntry("units", "defs")});
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  ASSERT_EQ(report.keptDamaged.size(), 1u);
  EXPECT_EQ(report.keptDamaged[0].path, "defs\\VELWARDN.FBI");
  EXPECT_EQ(report.keptDamaged[0].cause.kind, ErrorKind::Damaged);
  EXPECT_EQ(fixtures::StoredFiles(path_)[1].Data, damagedStored);
}

// An added file takes the compression of the archive's first compressed file, a
// replaced one keeps its own.
TEST_F(ArchiveEditTest, NewContentIsCompressedAsTheArchiveOrTheFileItReplaces) {
  // The stored file comes first and the Zlib one second, so this tells apart following the first
  // file from following the first compressed file.
  ArchiveWriter writer;
  // Declared ahead of WriteTo and kept to the end, since the writer borrows the contents.
  const std::string text(70000, 't');
  ASSERT_TRUE(writer.AddFile("stored.txt", AsSpan(text), Compression::Stored).ok());
  ASSERT_TRUE(writer.AddFile("zlib.txt", AsSpan(text), Compression::Zlib).ok());
  ASSERT_TRUE(writer.AddFile("lz77.txt", AsSpan(text), Compression::Lz77).ok());
  ASSERT_TRUE(writer.WriteTo(path_).ok());

  ASSERT_TRUE(Apply({PutFile("stored.txt", AsSpan(kNewUnit), true), PutFile("lz77.txt", AsSpan(kNewUnit), true),
                     PutFile("added.txt", AsSpan(kNewUnit))})
                  .written());

  std::vector<int> compressions;
  for (const ReadEntry& entry : Read()) compressions.push_back(entry.Compression);
  // In order: stored.txt stays 0, zlib.txt is untouched at 2, lz77.txt stays 1, and added.txt
  // follows zlib.txt with 2.
  EXPECT_EQ(compressions, (std::vector<int>{0, 2, 1, 2}));
}

// Writers take turns: without waiting, a held lock leaves the archive as it was and names
// its holder.
TEST_F(ArchiveEditTest, ABusyArchiveIsLeftAsItWas) {
  Write(Mod());
  const std::string before = fixtures::ReadBytes(path_);
  LockOptions holder;
  // The name given here is what the refused writer is expected to find as the holder.
  holder.self = LockHolder{"marrowick", "save", 0};
  // Named, so that it lives until after Apply; a lock let go of earlier would let the change
  // through.
  const ArchiveLock held = ArchiveLock::Take(path_, holder);
  ASSERT_EQ(held.state(), ArchiveLock::State::Held);
  FileChangeOptions options;
  // Waiting would be in vain, since the lock is held by this very test.
  options.lock.wait = false;

  const FileChangeReport report = Apply({RemoveEntry("readme.txt")}, options);

  EXPECT_EQ(report.outcome, FileChangeOutcome::Busy);
  EXPECT_EQ(report.holder.program, "marrowick");
  EXPECT_EQ(fixtures::ReadBytes(path_), before);
}

TEST_F(ArchiveEditTest, AFileThatIsNoArchiveIsNotOpened) {
  test::WriteFile(path_, test::ToBytes("[UNITINFO]\r\n{\r\n}\r\n"));
  // The change would be valid in any archive without such a folder, so only the file itself can be
  // the cause of the outcome.
  const FileChangeReport report = Apply({MakeFolder("units")});
  EXPECT_EQ(report.outcome, FileChangeOutcome::NotOpened);
  EXPECT_EQ(fixtures::ReadBytes(path_), "[UNITINFO]\r\n{\r\n}\r\n");
}

// A new archive holds nothing, reads back with both readers, and takes files; one that
// is there is replaced only when asked.
TEST_F(ArchiveEditTest, AnEmptyArchive) {
  // The second argument is left out, so this works only because there is no file at the path yet.
  ASSERT_TRUE(WriteEmptyArchive(path_).ok());
  EXPECT_TRUE(Read().empty());
  EXPECT_TRUE(fixtures::ReadArchive(path_).empty());

  // Brings the folder units along, which is why two entries are expected below and the file is at
  // index 1.
  ASSERT_TRUE(Apply({PutFile("units\\VELNEW.FBI", AsSpan(kNewUnit))}).written());
  const std::string withUnit = fixtures::ReadBytes(path_);
  const Status again = WriteEmptyArchive(path_);
  EXPECT_FALSE(again.ok());
  EXPECT_EQ(again.message(), path_ + " is there already");
  // The refusal must come before anything is written: the archive with its unit is still whole.
  EXPECT_EQ(fixtures::ReadBytes(path_), withUnit);
  ASSERT_EQ(Read().size(), 2u);
  // An empty archive has no compressed file to follow, so the added one gets LZ77, as in an
  // archive of stored files.
  EXPECT_EQ(Read()[1].Compression, hpi::CompressLz77);

  // With replacing allowed, the archive is emptied although it holds a unit.
  ASSERT_TRUE(WriteEmptyArchive(path_, true).ok());
  EXPECT_TRUE(Read().empty());
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

}  // namespace
}  // namespace marrowick::archive
