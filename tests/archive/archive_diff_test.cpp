// The files that differ between two archives: by content hash, whatever their
// compression, matched by path with letter case aside; what cannot be read is told of
// apart, never as a change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/read/archive_diff.h"
#include "archive/write/writer.h"
#include "test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick::archive {
namespace {

// The span covers the characters alone, without the terminating zero, and points into `text`. The
// string has to outlive every use of the span, so a temporary must not be passed where the span is
// kept.
std::span<const std::byte> AsSpan(const std::string& text) { return std::as_bytes(std::span(text)); }

// A difference without its hashes, so that whole lists can be written out as literals. The
// defaulted comparison is what lets EXPECT_EQ take two vectors of these.
struct Described {
  std::string change;
  std::string path;
  bool operator==(const Described&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Described.
void PrintTo(const Described& d, std::ostream* out) { *out << d.change << " " << d.path; }

// Keeps the order of the report, so comparing the result checks the order as well as the entries.
// A kind that is neither Added nor Removed comes out as "changed".
std::vector<Described> Describe(const FileDifferences& differences) {
  std::vector<Described> lines;
  for (const FileDifference& file : differences.files) {
    const char* change = file.kind == FileDifferenceKind::Added     ? "added"
                         : file.kind == FileDifferenceKind::Removed ? "removed"
                                                                    : "changed";
    lines.push_back({change, file.path});
  }
  return lines;
}

TEST(CompareArchiveFiles, ByContentWhateverTheCompressionAndLetterCase) {
  // The writer borrows the contents: they live to the end of the test.
  const std::string walk = test::ToString(test::RandomBytes(90000, 3));
  // v1 and v2 are both four bytes long and differ in one digit, so a comparison by size alone
  // would miss the change.
  const std::string hum = "hum", v1 = "v1\r\n", v2 = "v2\r\n", gone = "gone", fresh = "new";
  const std::string scout = "UnitName=VELSCOUT;", renamed = "UnitName=VELNEW;";
  ArchiveWriter older;
  ASSERT_TRUE(older.AddFile("anims\\walk.bin", AsSpan(walk), Compression::Lz77).ok());
  ASSERT_TRUE(older.AddFile("sounds\\Vel.wav", AsSpan(hum), Compression::Lz77).ok());
  ASSERT_TRUE(older.AddFile("docs\\readme.txt", AsSpan(v1), Compression::Lz77).ok());
  ASSERT_TRUE(older.AddFile("docs\\old.txt", AsSpan(gone), Compression::Lz77).ok());
  ASSERT_TRUE(older.AddFile("units\\VELSCOUT.FBI", AsSpan(scout), Compression::Lz77).ok());
  ArchiveWriter newer;
  ASSERT_TRUE(newer.AddFile("anims\\walk.bin", AsSpan(walk), Compression::Stored).ok());
  ASSERT_TRUE(newer.AddFile("SOUNDS\\vel.WAV", AsSpan(hum), Compression::Zlib).ok());
  ASSERT_TRUE(newer.AddFile("docs\\readme.txt", AsSpan(v2), Compression::Lz77).ok());
  ASSERT_TRUE(newer.AddFile("docs\\new.txt", AsSpan(fresh), Compression::Lz77).ok());
  ASSERT_TRUE(newer.AddFile("units\\VELSCOUT.FBI", AsSpan(renamed), Compression::Lz77).ok());
  const test::Bytes before = test::BuildArchive(older);
  const test::Bytes after = test::BuildArchive(newer);
  const Result<ArchiveReader> was = ArchiveReader::Open(before);
  const Result<ArchiveReader> is = ArchiveReader::Open(after);
  ASSERT_TRUE(was.ok() && is.ok());

  // The filter leaves out the paths it returns false for. Its prefix test heeds letter case, which
  // is enough here as both archives spell the folder "units\".
  const FileDifferences differences =
      CompareArchiveFiles(*was, *is, [](std::string_view path) { return !path.starts_with("units\\"); });

  // Ordered by path, not by kind or by the order of adding: readme.txt was added before new.txt
  // and old.txt, yet comes last.
  EXPECT_EQ(Describe(differences), (std::vector<Described>{{"added", "docs\\new.txt"},
                                                           {"removed", "docs\\old.txt"},
                                                           {"changed", "docs\\readme.txt"}}));
  EXPECT_TRUE(differences.unread.empty());
  const FileDifference& changed = differences.files[2];
  EXPECT_EQ(changed.oldHash, ContentHashOf(AsSpan(v1)));
  EXPECT_EQ(changed.newHash, ContentHashOf(AsSpan(v2)));
  // An added file has no old hash and a removed one no new hash: the missing side is empty, not a
  // hash of nothing.
  EXPECT_EQ(differences.files[0].oldHash, std::nullopt);
  EXPECT_EQ(differences.files[1].newHash, std::nullopt);
  // Without the filter, units\VELSCOUT.FBI joins the three above. walk.bin and Vel.wav still stay
  // out, though compression or letter case differs.
  EXPECT_EQ(Describe(CompareArchiveFiles(*was, *is)).size(), 4u);
}

TEST(CompareArchiveFiles, AFileThatCannotBeReadIsNoChange) {
  fixtures::TempFolder folder;
  const std::string path = (folder / "new.ufo").string();
  fixtures::WriteArchive(path, {fixtures::File("a.txt", "same"), fixtures::File("b.txt", "same")});
  const test::Bytes before = test::ReadFile(path);
  // Index 1 is b.txt, counted from zero. The intact bytes have to be read before this, as the
  // damage is done to the same file on disk.
  fixtures::DamageChunk(path, 1);
  const test::Bytes after = test::ReadFile(path);
  const Result<ArchiveReader> was = ArchiveReader::Open(before);
  const Result<ArchiveReader> is = ArchiveReader::Open(after);
  // The damaged archive still opens: the damage shows only when the content of b.txt is read.
  ASSERT_TRUE(was.ok() && is.ok());

  const FileDifferences differences = CompareArchiveFiles(*was, *is);

  EXPECT_TRUE(differences.files.empty());
  ASSERT_EQ(differences.unread.size(), 1u);
  EXPECT_EQ(differences.unread[0].path, "b.txt");
  // False says that the newer archive holds the copy that cannot be read.
  EXPECT_FALSE(differences.unread[0].inOlder);
  EXPECT_EQ(differences.unread[0].cause.kind, ErrorKind::Damaged);
}

}  // namespace
}  // namespace marrowick::archive
