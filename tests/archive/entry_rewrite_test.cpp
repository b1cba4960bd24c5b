// Rewriting one file of an archive: every other file keeps the bytes it is stored as,
// the new content takes the compression of the file it replaces, and whatever cannot
// be done leaves the archive byte for byte as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/write/entry_rewrite.h"
#include "archive/write/writer.h"
#include "hpi_fixture.h"
#include "tests/support/rename_watch.h"

namespace marrowick::archive {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::StoredFile;
using test::Bytes;

const std::string kNewUnit = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=720;\r\n}\r\n";

std::span<const std::byte> AsSpan(const std::string& text) { return std::as_bytes(std::span(text)); }

std::vector<FixtureEntry> Mod() {
  return {Directory("units"),
          File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n"),
          File("units\\VELWARDN.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELWARDN;\r\n}\r\n"),
          File("units\\EMPTY.FBI", ""),
          Directory("weapons"),
          File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tdamage=55;\r\n}\r\n"),
          Directory("anims"),
          File("anims\\VELSCOUT.bin", test::ToString(test::RandomBytes(150000, 7))),
          File("readme.txt", "A Veldrane mod.\r\n")};
}

// The mod with one file holding other bytes.
std::vector<FixtureEntry> ModWith(const std::string& path, const std::string& bytes) {
  std::vector<FixtureEntry> entries = Mod();
  for (FixtureEntry& entry : entries)
    if (entry.Path == path) entry.Bytes = bytes;
  return entries;
}

class EntryRewriteTest : public test::HpiTest {
 protected:
  std::string Write(const std::vector<FixtureEntry>& entries, std::int32_t compression = hpi::CompressLz77) {
    fixtures::WriteArchive(path_, entries, compression);
    return path_;
  }

  const std::string path_ = (dir_ / "mod.ufo").string();
};

// Every file but the edited one keeps its stored bytes (chunk table and chunks, or the
// stored bytes), its compression and its place; the edited one is compressed with the
// method it had. An archive under a key comes back without one, its content the same.
struct Layout {
  const char* name;
  std::int32_t compression;
  std::uint32_t headerKey;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class EntryRewriteLayoutTest : public EntryRewriteTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(EntryRewriteLayoutTest, KeepsEveryOtherFileAsItIsStored) {
  Write(Mod(), GetParam().compression);
  if (GetParam().headerKey != 0)
    test::WriteFile(path_, test::WithHeaderKey(test::ReadFile(path_), GetParam().headerKey));
  ASSERT_EQ(fixtures::HeaderKeyOf(path_), GetParam().headerKey);
  const std::vector<StoredFile> before = fixtures::StoredFiles(path_);

  const RewriteReport report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewUnit));

  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.replaced, std::vector<std::string>{"units\\VELSCOUT.FBI"});
  EXPECT_TRUE(report.keptDamaged.empty());
  EXPECT_EQ(fixtures::HeaderKeyOf(path_), 0u);
  EXPECT_EQ(fixtures::ReadArchive(path_), ModWith("units\\VELSCOUT.FBI", kNewUnit));
  const std::vector<StoredFile> after = fixtures::StoredFiles(path_);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (before[i].Path == "units\\VELSCOUT.FBI") {
      EXPECT_EQ(after[i].Path, before[i].Path);
      EXPECT_EQ(after[i].Compression, before[i].Compression) << "the edited file keeps its compression";
      EXPECT_EQ(after[i].Size, kNewUnit.size());
      // The chunk's own method byte, after the 4-byte table and 5 bytes of its header.
      if (after[i].Compression != hpi::CompressStored) {
        EXPECT_EQ(after[i].Data[4 + 5], after[i].Compression);
      }
    } else {
      EXPECT_EQ(after[i], before[i]);
    }
  }
}

// The content hash that a rewrite checks is of the plain content, the same whatever the
// compression or key layer; a caller that gives each rewrite the hash the last one
// reported rewrites again and again.
TEST_P(EntryRewriteLayoutTest, ChecksTheHashOfThePlainContentWhateverTheStoredForm) {
  Write(Mod(), GetParam().compression);
  if (GetParam().headerKey != 0)
    test::WriteFile(path_, test::WithHeaderKey(test::ReadFile(path_), GetParam().headerKey));
  const std::string old = Mod()[1].Bytes;
  RewriteOptions options;
  options.expected = ExpectedEntry{true, ContentHashOf(AsSpan(old))};

  RewriteReport report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewUnit), options);
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  options.expected->hash = report.newHash;
  report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(old), options);
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(fixtures::ReadArchive(path_), Mod());
}

INSTANTIATE_TEST_SUITE_P(Archives, EntryRewriteLayoutTest,
                         ::testing::Values(Layout{"Stored", hpi::CompressStored, 0},
                                           Layout{"Lz77", hpi::CompressLz77, 0}, Layout{"Zlib", hpi::CompressZlib, 0},
                                           Layout{"Lz77UnderAKey", hpi::CompressLz77, 0x7D}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Files of one archive may use different compressions; each keeps its own.
TEST_F(EntryRewriteTest, EachFileKeepsItsOwnCompression) {
  ArchiveWriter writer;
  const std::string text(70000, 't');
  ASSERT_TRUE(writer.AddFile("a.txt", AsSpan(text), Compression::Zlib).ok());
  ASSERT_TRUE(writer.AddFile("b.txt", AsSpan(text), Compression::Stored).ok());
  ASSERT_TRUE(writer.AddFile("c.txt", AsSpan(text)).ok());
  ASSERT_TRUE(writer.WriteTo(path_).ok());
  const std::vector<StoredFile> before = fixtures::StoredFiles(path_);
  ASSERT_EQ(before[0].Compression, 2);
  ASSERT_EQ(before[1].Compression, 0);
  ASSERT_EQ(before[2].Compression, 1);

  for (const char* edited : {"a.txt", "b.txt", "c.txt"}) {
    ASSERT_TRUE(RewriteEntry(path_, edited, AsSpan(kNewUnit)).written()) << edited;
    const std::vector<StoredFile> after = fixtures::StoredFiles(path_);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Compression, before[i].Compression) << edited;
  }
}

// No table of slots stands in the way: an archive of 3,000 entries saves.
TEST_F(EntryRewriteTest, SavesAnArchiveOfThreeThousandEntries) {
  std::vector<FixtureEntry> entries{Directory("units")};
  for (int i = 1; i < 3000; ++i)
    entries.push_back(File("units\\U" + std::to_string(i) + ".FBI", "UnitNumber=" + std::to_string(i) + ";"));
  Write(entries);
  const RewriteReport report = RewriteEntry(path_, "units\\U2999.FBI", AsSpan(kNewUnit));
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  entries.back().Bytes = kNewUnit;
  EXPECT_EQ(fixtures::ReadArchive(path_), entries);
}

// A file whose chunks cannot be decoded is kept as it is stored, and reported.
TEST_F(EntryRewriteTest, ADamagedFileIsCarriedOverUnchangedAndReported) {
  Write(Mod());
  fixtures::DamageChunk(path_, 1);  // the second chunk: units\VELWARDN.FBI
  const StoredFile damaged = fixtures::StoredFiles(path_)[1];
  ASSERT_EQ(damaged.Path, "units\\VELWARDN.FBI");

  const RewriteReport report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewUnit));

  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  ASSERT_EQ(report.keptDamaged.size(), 1u);
  EXPECT_EQ(report.keptDamaged[0].path, "units\\VELWARDN.FBI");
  EXPECT_EQ(report.keptDamaged[0].cause.message, "chunk 0: chunk checksum does not match");
  EXPECT_EQ(report.keptDamaged[0].cause.kind, ErrorKind::Damaged);
  EXPECT_EQ(fixtures::StoredFiles(path_)[1], damaged);
}

// A save killed part way leaves its temporary file beside the archive; the next save
// removes it, and leaves a live process's own.
TEST_F(EntryRewriteTest, TheNextSaveRemovesWhatAKilledOneLeft) {
  Write(Mod());
  const std::string orphan = ".marrowick-" + std::to_string(test::EndedProcess()) + "-0-4242.tmp";
  const std::string live = ".marrowick-" + std::to_string(::getppid()) + "-0-1.tmp";
  for (const std::string& name : {orphan, live}) test::WriteFile(dir_ / name, test::ToBytes("half an archive"));

  ASSERT_TRUE(RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewUnit)).written());

  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{live, "mod.ufo"}));
  EXPECT_EQ(fixtures::ReadArchive(path_), ModWith("units\\VELSCOUT.FBI", kNewUnit));
}

// Every way a rewrite cannot be done: the archive stays byte for byte as it was, nothing
// else appears beside it, and the report says why.
struct Refusal {
  const char* name;
  std::function<void(const std::string& archive)> arrange;
  std::string entryPath;
  MissingEntry missing;
  RewriteOutcome outcome;
  ErrorKind kind;
  std::string cause;      // the cause's message, with the archive's path for "{}"
  std::string causePath;  // the file a CannotCarry outcome is about
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class EntryRewriteRefusalTest : public EntryRewriteTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EntryRewriteRefusalTest, LeavesTheArchiveAsItWas) {
  Write(Mod());
  GetParam().arrange(path_);
  const bool existed = std::filesystem::exists(path_);
  const std::string before = existed ? fixtures::ReadBytes(path_) : "";

  const RewriteReport report = RewriteEntry(path_, GetParam().entryPath, AsSpan(kNewUnit), GetParam().missing);

  EXPECT_EQ(report.outcome, GetParam().outcome);
  std::string cause = GetParam().cause;
  if (const std::size_t at = cause.find("{}"); at != std::string::npos) cause.replace(at, 2, path_);
  EXPECT_EQ(report.outcome.cause.message, cause);
  EXPECT_EQ(report.outcome.cause.kind, GetParam().kind);
  EXPECT_EQ(report.causePath, GetParam().causePath);
  if (existed) {
    EXPECT_EQ(fixtures::ReadBytes(path_), before);
  }
  EXPECT_EQ(test::ListFolder(dir_.Path()), existed ? std::vector<std::string>{"mod.ufo"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EntryRewriteRefusalTest,
    ::testing::Values(
        Refusal{"NoSuchFile", [](const std::string&) {}, "units\\GONE.FBI", MissingEntry::Refuse,
                RewriteOutcome::NoSuchEntry, ErrorKind::NoSuchEntry, "no file units\\GONE.FBI in the archive", ""},
        Refusal{"ADirectoryIsNoFile", [](const std::string&) {}, "weapons", MissingEntry::Refuse,
                RewriteOutcome::NoSuchEntry, ErrorKind::NoSuchEntry, "no file weapons in the archive", ""},
        Refusal{"AddingWhereADirectoryIs", [](const std::string&) {}, "WEAPONS", MissingEntry::Add,
                RewriteOutcome::CannotAdd, ErrorKind::Other, "\"WEAPONS\" names a directory", ""},
        Refusal{"AddingBelowAFile", [](const std::string&) {}, "readme.txt\\more.txt", MissingEntry::Add,
                RewriteOutcome::CannotAdd, ErrorKind::Other, "\"readme.txt\" is a file, not a directory", ""},
        Refusal{"ArchiveMissing", [](const std::string& archive) { std::filesystem::remove(archive); },
                "units\\VELSCOUT.FBI", MissingEntry::Refuse, RewriteOutcome::NotOpened, ErrorKind::NotFound,
                "cannot open {}: No such file or directory", ""},
        Refusal{"NotAnArchive",
                [](const std::string& archive) {
                  fixtures::WriteBytes(archive, "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n");
                },
                "units\\VELSCOUT.FBI", MissingEntry::Refuse, RewriteOutcome::NotOpened, ErrorKind::NotArchive,
                "not an archive: the HAPI marker is missing", ""},
        // The last file's data is cut short: where it ends cannot be told, so it cannot
        // be kept, and the archive is not rewritten without it.
        Refusal{"DataCutShort",
                [](const std::string& archive) {
                  std::string bytes = fixtures::ReadBytes(archive);
                  bytes.resize(bytes.size() - 5);
                  fixtures::WriteBytes(archive, bytes);
                },
                "units\\VELSCOUT.FBI", MissingEntry::Refuse, RewriteOutcome::CannotCarry, ErrorKind::Damaged,
                "file data runs past the end of the archive", "readme.txt"},
        Refusal{"ReadOnlyFile",
                [](const std::string& archive) {
                  std::filesystem::permissions(archive, std::filesystem::perms::owner_read);
                },
                "units\\VELSCOUT.FBI", MissingEntry::Refuse, RewriteOutcome::NotWritten, ErrorKind::ReadOnly,
                "{} is read-only: its permissions allow no writing", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The path matches byte for byte first; only when nothing does, ignoring letter case.
// Every match gets the content, and a file is never matched by a directory.
TEST_F(EntryRewriteTest, MatchesExactlyFirstThenIgnoringCase) {
  Write({Directory("Units"), File("Units\\VelScout.fbi", "old"), File("Units\\VELSCOUT.FBX", "other")});
  RewriteReport report = RewriteEntry(path_, "units\\VELSCOUT.FBI", AsSpan(kNewUnit));
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.replaced, std::vector<std::string>{"Units\\VelScout.fbi"});
  EXPECT_EQ(fixtures::ReadArchive(path_),
            (std::vector<FixtureEntry>{Directory("Units"), File("Units\\VelScout.fbi", kNewUnit),
                                       File("Units\\VELSCOUT.FBX", "other")}));

  // Two stored names that differ only in case: the exact one alone is replaced.
  Write({File("A.FBI", "upper"), File("B.FBI", "lower")});
  fixtures::RenameStored(path_, "B.FBI", "a.FBI");
  const std::vector<StoredFile> before = fixtures::StoredFiles(path_);
  report = RewriteEntry(path_, "a.FBI", AsSpan(kNewUnit));
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.replaced, std::vector<std::string>{"a.FBI"});
  const std::vector<StoredFile> after = fixtures::StoredFiles(path_);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1].Path, "a.FBI");
  EXPECT_EQ(after[1].Size, kNewUnit.size());
}

// An archive written elsewhere may hold one path twice, or names that Marrowick's own
// writer would refuse; a rewrite keeps them all, and every match gets the content.
TEST_F(EntryRewriteTest, KeepsNamesAsStoredAndReplacesEveryMatch) {
  Write({Directory("units"), File("units\\TWIN.FBI", "one"), File("units\\XXXX.FBI", "two"), Directory("dd"),
         File("dd\\f", "kept")});
  fixtures::RenameStored(path_, "XXXX.FBI", "TWIN.FBI");
  fixtures::RenameStored(path_, "dd", "..");

  const RewriteReport report = RewriteEntry(path_, "units\\TWIN.FBI", AsSpan(kNewUnit));

  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.replaced, (std::vector<std::string>{"units\\TWIN.FBI", "units\\TWIN.FBI"}));
  EXPECT_EQ(fixtures::ReadArchive(path_),
            (std::vector<FixtureEntry>{Directory("units"), File("units\\TWIN.FBI", kNewUnit),
                                       File("units\\TWIN.FBI", kNewUnit), Directory(".."), File("..\\f", "kept")}));
}

// A path that no file has is added, when asked, at the end of its folder, with the
// folders it needs, compressed as the archive's first compressed file is (LZ77 when
// none is).
TEST_F(EntryRewriteTest, AddsAMissingFileAtTheEndOfItsFolder) {
  Write(Mod(), hpi::CompressZlib);
  RewriteReport report = RewriteEntry(path_, "UNITS\\VELNEW.FBI", AsSpan(kNewUnit), MissingEntry::Add);
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.added, "UNITS\\VELNEW.FBI");
  EXPECT_TRUE(report.replaced.empty());
  report = RewriteEntry(path_, "features\\corpses\\VELDEAD.TDF", AsSpan(kNewUnit), MissingEntry::Add);
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;

  std::vector<FixtureEntry> expected = Mod();
  expected.insert(expected.begin() + 4, File("units\\VELNEW.FBI", kNewUnit));
  expected.push_back(Directory("features"));
  expected.push_back(Directory("features\\corpses"));
  expected.push_back(File("features\\corpses\\VELDEAD.TDF", kNewUnit));
  EXPECT_EQ(fixtures::ReadArchive(path_), expected);
  for (const StoredFile& file : fixtures::StoredFiles(path_))
    EXPECT_EQ(file.Compression, hpi::CompressZlib) << file.Path;

  Write({File("stored.txt", "plain")}, hpi::CompressStored);
  ASSERT_TRUE(RewriteEntry(path_, "new.txt", AsSpan(kNewUnit), MissingEntry::Add).written());
  EXPECT_EQ(fixtures::StoredFiles(path_).back().Compression, hpi::CompressLz77);
}

// Several files in one rewrite: each gets its content and keeps its compression, every
// other file keeps the bytes it is stored as, and the archive is replaced once.
TEST_F(EntryRewriteTest, ReplacesSeveralFilesInOnePass) {
  Write(Mod());
  const std::vector<StoredFile> before = fixtures::StoredFiles(path_);
  const std::string scout = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tBuildCostMetal=48;\r\n}\r\n";
  const std::string beams = "[VEL_PULSE]\r\n{\r\n\tdamage=60;\r\n}\r\n";
  const std::vector<EntryReplacement> replacements{{"units\\VELSCOUT.FBI", AsSpan(scout),
                                                    ExpectedEntry{true, ContentHashOf(AsSpan(Mod()[1].Bytes))}},
                                                   {"WEAPONS\\velbeams.tdf", AsSpan(beams), std::nullopt}};
  fixtures::RenameWatch watch(dir_.Path());

  const EntriesRewriteReport report = RewriteEntries(path_, replacements);

  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(watch.RenamesOnto(), (std::map<std::string, int>{{"mod.ufo", 1}}));
  EXPECT_EQ(report.replaced,
            (std::vector<std::vector<std::string>>{{"units\\VELSCOUT.FBI"}, {"weapons\\VELBEAMS.TDF"}}));
  EXPECT_EQ(report.newHashes, (std::vector<ContentHash>{ContentHashOf(AsSpan(scout)), ContentHashOf(AsSpan(beams))}));
  std::vector<FixtureEntry> expected = ModWith("units\\VELSCOUT.FBI", scout);
  expected[5].Bytes = beams;
  EXPECT_EQ(fixtures::ReadArchive(path_), expected);
  const std::vector<StoredFile> after = fixtures::StoredFiles(path_);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i].Path == "units\\VELSCOUT.FBI" || after[i].Path == "weapons\\VELBEAMS.TDF") {
      EXPECT_EQ(after[i].Compression, before[i].Compression);
    } else {
      EXPECT_EQ(after[i], before[i]);
    }
  }
}

// Each replacement's check is made from the one read of the archive: when any fails,
// nothing is written, and every one that failed is named.
TEST_F(EntryRewriteTest, NamesEveryFileThatChangedAndWritesNothing) {
  Write(Mod());
  const std::string bytes = fixtures::ReadBytes(path_);
  const ContentHash stale{0x0123456789abcdefULL};
  const std::vector<EntryReplacement> replacements{
      {"units\\VELSCOUT.FBI", AsSpan(kNewUnit), ExpectedEntry{true, ContentHashOf(AsSpan(Mod()[1].Bytes))}},
      {"units\\VELWARDN.FBI", AsSpan(kNewUnit), ExpectedEntry{true, stale}},
      {"units\\GONE.FBI", AsSpan(kNewUnit), ExpectedEntry{true, stale}},
      {"readme.txt", AsSpan(kNewUnit), ExpectedEntry{false, {}}}};

  const EntriesRewriteReport report = RewriteEntries(path_, replacements);

  EXPECT_EQ(report.outcome, RewriteOutcome::Changed);
  ASSERT_EQ(report.changed.size(), 3u);
  EXPECT_EQ(report.changed[0].index, 1u);
  EXPECT_EQ(report.changed[0].causePath, "units\\VELWARDN.FBI");
  EXPECT_EQ(report.changed[0].found, ContentHashOf(AsSpan(Mod()[2].Bytes)));
  EXPECT_EQ(report.changed[1].index, 2u);
  EXPECT_EQ(report.changed[1].cause.kind, ErrorKind::NoSuchEntry);
  EXPECT_EQ(report.changed[2].index, 3u);
  EXPECT_EQ(report.changed[2].cause.message, "readme.txt is in the archive already");
  EXPECT_EQ(report.outcome.cause.message, report.changed[0].cause.message);
  EXPECT_EQ(fixtures::ReadBytes(path_), bytes);
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

// Paths that no file has: refused together, or added together.
TEST_F(EntryRewriteTest, MissingFilesAreRefusedOrAddedTogether) {
  Write(Mod());
  const std::string bytes = fixtures::ReadBytes(path_);
  const std::vector<EntryReplacement> replacements{{"units\\VELNEW.FBI", AsSpan(kNewUnit), std::nullopt},
                                                   {"units\\VELSCOUT.FBI", AsSpan(kNewUnit), std::nullopt},
                                                   {"units\\VELOLD.FBI", AsSpan(kNewUnit), std::nullopt}};
  EntriesRewriteReport report = RewriteEntries(path_, replacements);
  EXPECT_EQ(report.outcome, RewriteOutcome::NoSuchEntry);
  EXPECT_EQ(report.missing, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(fixtures::ReadBytes(path_), bytes);

  EntriesRewriteOptions options;
  options.missing = MissingEntry::Add;
  report = RewriteEntries(path_, replacements, options);
  ASSERT_TRUE(report.written()) << report.outcome.cause.message;
  EXPECT_EQ(report.added, (std::vector<std::string>{"units\\VELNEW.FBI", "units\\VELOLD.FBI"}));
  EXPECT_EQ(report.replaced[1], std::vector<std::string>{"units\\VELSCOUT.FBI"});
  EXPECT_TRUE(report.replaced[0].empty());
}

// A request that cannot be meant is refused before the archive is even read.
TEST_F(EntryRewriteTest, RefusesTwoContentsForOneFileAndAnEmptyRequest) {
  Write(Mod());
  const std::string bytes = fixtures::ReadBytes(path_);
  const std::vector<EntryReplacement> twice{{"units\\VELSCOUT.FBI", AsSpan(kNewUnit), std::nullopt},
                                            {"UNITS\\velscout.fbi", AsSpan(kNewUnit), std::nullopt}};
  EntriesRewriteReport report = RewriteEntries(path_, twice);
  EXPECT_EQ(report.outcome, RewriteOutcome::NotWritten);
  EXPECT_EQ(report.outcome.cause.message, "two new contents are given for UNITS\\velscout.fbi");
  report = RewriteEntries(path_, {});
  EXPECT_EQ(report.outcome, RewriteOutcome::NotWritten);
  EXPECT_EQ(fixtures::ReadBytes(path_), bytes);
}

}  // namespace
}  // namespace marrowick::archive
