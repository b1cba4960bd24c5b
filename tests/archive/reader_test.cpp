/*
 * Checks that an archive reader opens well-formed archives, looks up paths and returns file
 * contents, and that it refuses malformed input. Archives come from a fixed vector, from
 * ArchiveWriter output, or byte by byte from RawArchive when a test needs a layout with exact
 * offsets. Damage to the header or the directory tree must make opening fail, while damage to one
 * file's record or data must leave the archive open and fail only in ReadFile and CheckFile. The
 * parameterized refusal suites build their bytes inside the test body and run them through
 * test::BothWays, so each way of opening must refuse the same input.
 */
#include <gtest/gtest.h>

#include <functional>

#include "archive/format/byte_order.h"
#include "archive/read/reader.h"
#include "test_support.h"

namespace marrowick::archive {
namespace {

using test::Bytes;
using test::RawArchive;
using test::ToBytes;

// The result follows entry index order, so comparing it with a literal list checks the reader's
// numbering of entries as well as their names.
std::vector<std::string> Paths(const ArchiveReader& reader) {
  std::vector<std::string> paths;
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) paths.push_back(reader.FullPath(i));
  return paths;
}

// Failures come back as marker text instead of stopping the test, so a failed comparison prints
// why the read went wrong. Asking Find for a file means that a directory of the same name gives
// "<missing>".
std::string ReadText(const ArchiveReader& reader, std::string_view path) {
  const std::optional<std::uint32_t> index = reader.Find(path, EntryKind::File);
  if (!index) return "<missing>";
  Result<Bytes> content = reader.ReadFile(*index);
  if (!content) return "<error: " + content.message() + ">";
  return test::ToString(*content);
}

TEST(ReaderVectorTest, ReadsTheEncryptedLz77Archive) {
  const Bytes archive = test::VectorArchive();
  test::BothWays both(archive);
  for (auto& [way, reader] : both.ways()) {
    ASSERT_TRUE(reader.ok()) << way << ": " << reader.message();
    EXPECT_EQ(reader->headerKey(), 0x7Du);
    EXPECT_EQ(reader->directorySize(), 0x4Eu);
    EXPECT_EQ(Paths(*reader), (std::vector<std::string>{"units", "units\\TEST.FBI"}));
    // Entry 0 is the directory "units", so the file is entry 1. Its data offset equals the
    // directory size, 0x4E: the data starts right where the directory block ends.
    const DirectoryEntry& file = reader->entry(1);
    EXPECT_EQ(file.file.dataOffset, 0x4Eu);
    EXPECT_EQ(file.file.fileSize, 35u);
    EXPECT_EQ(file.file.compression, 1);
    EXPECT_EQ(ReadText(*reader, "units\\TEST.FBI"), test::VectorContent) << way;
    EXPECT_TRUE(reader->CheckFile(1).ok()) << way;
  }
}

// The same archive in other keys, and in zlib, made from the writer's output.
TEST(ReaderVectorTest, ReadsWrittenArchivesUnderEveryKey) {
  // One writer serves all three compressions, so building an archive must leave its added files in
  // place for the next build.
  ArchiveWriter writer;
  ASSERT_TRUE(writer.AddFile("units\\TEST.FBI", ToBytes(test::VectorContent)).ok());
  for (Compression compression : {Compression::Stored, Compression::Lz77, Compression::Zlib}) {
    WriteOptions options;
    options.compression = compression;
    const Bytes plain = test::BuildArchive(writer, options);
    // 0x4000 is a nonzero key whose low byte is zero, so a test of the whole key and a test of its
    // low byte give different answers there. 0xDEADBEEF has bits set in all four bytes.
    for (std::uint32_t key : {0u, 0x7Du, 0xAFu, 0x4000u, 0xDEADBEEFu}) {
      const Bytes archive = test::WithHeaderKey(plain, key);
      Result<ArchiveReader> reader = ArchiveReader::Open(archive);
      ASSERT_TRUE(reader.ok()) << reader.message();
      EXPECT_EQ(ReadText(*reader, "units\\TEST.FBI"), test::VectorContent) << "key " << key;
    }
  }
}

struct HeaderCase {
  const char* name;
  // A function rather than ready bytes, so the archive is built when the test runs and not while
  // the cases are being registered.
  std::function<Bytes()> make;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case name instead of
  // a dump of the struct's bytes.
  friend void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }
};

// Adds nothing to the base, but gives the header cases a suite name of their own to be
// instantiated under.
class HeaderRefusedTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRefusedTest, CannotBeOpened) {
  const Bytes archive = GetParam().make();
  test::BothWays both(archive);
  for (auto& [way, reader] : both.ways()) {
    ASSERT_FALSE(reader.ok()) << way;
    // Refusal alone is not enough: every way must give the same message as the first, so the
    // reason cannot depend on how the archive was opened.
    EXPECT_EQ(reader.message(), both.ways().front().reader.message()) << way;
  }
}

Bytes Valid() { return test::VectorArchive(); }
// Takes the bytes by value, so each case patches its own copy. The caller must keep at + 4 within
// the size, since nothing here checks it.
Bytes WithU32(Bytes b, std::size_t at, std::uint32_t value) {
  StoreU32(b.data() + at, value);
  return b;
}

// The cases patch header words at 0 (marker), 4 (version), 8 (directory size) and 16 (directory
// start). The boundary values sit just outside what fits: start 19 lies one byte inside the
// 20-byte header, and size 20 + 7 leaves one byte too few for the 8-byte root record. Start
// 0xFFFFFFFC is for sums that wrap: adding 8 in 32 bits gives 4, which would look like a small,
// valid end.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderRefusedTest,
                         ::testing::Values(HeaderCase{"Empty", [] { return Bytes{}; }},
                                           HeaderCase{"Truncated",
                                                      [] {
                                                        Bytes b = Valid();
                                                        // One byte short of the full 20-byte header.
                                                        b.resize(19);
                                                        return b;
                                                      }},
                                           HeaderCase{"WrongMarker", [] { return WithU32(Valid(), 0, 0x49504149); }},
                                           HeaderCase{"SavedGame", [] { return WithU32(Valid(), 4, 0x4B4E4142); }},
                                           HeaderCase{"Version2", [] { return WithU32(Valid(), 4, 0x00020000); }},
                                           HeaderCase{"OtherVersion", [] { return WithU32(Valid(), 4, 0x00010001); }},
                                           HeaderCase{"StartInsideHeader", [] { return WithU32(Valid(), 16, 19); }},
                                           HeaderCase{"DirectoryTooSmall", [] { return WithU32(Valid(), 8, 20 + 7); }},
                                           HeaderCase{"DirectoryPastEnd", [] { return WithU32(Valid(), 8, 144); }},
                                           HeaderCase{"StartPastDirectory",
                                                      [] { return WithU32(Valid(), 16, 0xFFFFFFFC); }}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Hand-made directory blocks. The root record sits at 20; offsets are absolute.
struct TreeCase {
  const char* name;
  std::function<Bytes()> make;
  friend void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }
};

class TreeRefusedTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeRefusedTest, CannotBeOpened) {
  const Bytes archive = GetParam().make();
  test::BothWays both(archive);
  for (auto& [way, reader] : both.ways()) EXPECT_FALSE(reader.ok()) << way;
}

// The one-entry cases share a layout: root record at 20 (count, list offset), a 9-byte entry at 28
// (name, data, kind), its name at 37 and its record at 39. Each case breaks one rule of it. A file
// record takes 9 bytes, so FileRecordPastBlock supplies 8 and the record would end at 48 in a
// block that ends at 47. For DirectoryRecordPastBlock, 0xFFFFFFFE + 8 wraps to 6 in 32 bits, so an
// end computed that way would seem to lie inside the block.
INSTANTIATE_TEST_SUITE_P(
    Trees, TreeRefusedTest,
    ::testing::Values(
        // root {1, 28}; entry {name 37, data 20, dir}: the root contains itself.
        TreeCase{"DirectoryPointsAtRoot",
                 [] { return RawArchive().U32(1).U32(28).U32(37).U32(20).U8(1).Text("a").Finish(); }},
        // root {1, 28}; entry {37, 39, dir} "a"; record at 39 {1, 47}; entry {56, 39, dir}: points at itself.
        TreeCase{"DirectoryPointsAtItself",
                 [] {
                   // The root is sound here and the loop starts one level down, so a check against
                   // the root's offset alone would not catch it.
                   return RawArchive()
                       .U32(1)
                       .U32(28)
                       .U32(37)
                       .U32(39)
                       .U8(1)
                       .Text("a")
                       .U32(1)
                       .U32(47)
                       .U32(56)
                       .U32(39)
                       .U8(1)
                       .Text("b")
                       .Finish();
                 }},
        // Two entries share one directory record: refused, it would repeat the subtree.
        TreeCase{"SharedDirectoryRecord",
                 [] {
                   // The entries at 28 and 37 both name the text at 46 and the record at 48. That
                   // record is an empty directory whose list offset, 56, is the end of the block,
                   // so sharing is what sets this case apart from a valid tree.
                   return RawArchive()
                       .U32(2)
                       .U32(28)
                       .U32(46)
                       .U32(48)
                       .U8(1)
                       .U32(46)
                       .U32(48)
                       .U8(1)
                       .Text("a")
                       .U32(0)
                       .U32(56)
                       .Finish();
                 }},
        TreeCase{"UnterminatedName",
                 [] { return RawArchive().U32(1).U32(28).U32(37).U32(0).U8(0).Raw(ToBytes("abc")).Finish(); }},
        TreeCase{"NameOutsideBlock",
                 [] { return RawArchive().U32(1).U32(28).U32(500).U32(39).U8(0).Text("a").Raw(Bytes(9)).Finish(); }},
        TreeCase{"NameInsideHeader",
                 [] { return RawArchive().U32(1).U32(28).U32(4).U32(39).U8(0).Text("a").Raw(Bytes(9)).Finish(); }},
        TreeCase{"Kind2",
                 [] { return RawArchive().U32(1).U32(28).U32(37).U32(39).U8(2).Text("a").Raw(Bytes(9)).Finish(); }},
        TreeCase{"EntryCountOverflows32Bits",
                 [] {
                   // 0x1C71C71D entries of 9 bytes make 2^32 + 5 bytes, which wraps to 5 in 32
                   // bits. The list would then seem to end at 33, inside the block, so the size
                   // has to be computed in a wider type or checked by division.
                   return RawArchive().U32(0x1C71C71D).U32(28).U32(37).U32(39).U8(0).Text("a").Raw(Bytes(9)).Finish();
                 }},
        TreeCase{"EntryListPastBlock",
                 [] { return RawArchive().U32(2).U32(28).U32(37).U32(39).U8(0).Text("a").Finish(); }},
        TreeCase{"EntryListBeforeStart", [] { return RawArchive().U32(1).U32(8).Raw(Bytes(20)).Finish(); }},
        TreeCase{"FileRecordPastBlock",
                 [] { return RawArchive().U32(1).U32(28).U32(37).U32(39).U8(0).Text("a").Raw(Bytes(8)).Finish(); }},
        TreeCase{"DirectoryRecordPastBlock",
                 [] { return RawArchive().U32(1).U32(28).U32(37).U32(0xFFFFFFFE).U8(1).Text("a").Finish(); }},
        TreeCase{"TooDeep",
                 [] {
                   // 65 nested directories named "d", each record followed by its one entry.
                   RawArchive raw;
                   std::uint32_t record = 20;
                   // Each level takes 19 bytes: an 8-byte record, a 9-byte entry and the 2 bytes
                   // of "d" with its terminator. The first level has its record at 20, list at 28,
                   // name at 37 and the next record at 39.
                   for (int level = 0; level < 65; ++level) {
                     const std::uint32_t list = record + 8;
                     const std::uint32_t name = list + 9;
                     const std::uint32_t next = name + 2;
                     raw.U32(1).U32(list).U32(name).U32(next).U8(1).Text("d");
                     record = next;
                   }
                   // The innermost directory is empty, with its list offset at the end of the
                   // block. The 64-level test below ends the same way and opens, so depth is the
                   // only reason left for refusing this one.
                   raw.U32(0).U32(record + 8);
                   return raw.Finish();
                 }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The accepting side of the depth limit. It has the same layout as TooDeep with one level fewer,
// so the two tests together pin the limit at exactly 64; change them together.
TEST(ReaderTreeTest, AcceptsSixtyFourLevels) {
  RawArchive raw;
  std::uint32_t record = 20;
  for (int level = 0; level < 64; ++level) {
    raw.U32(1).U32(record + 8).U32(record + 17).U32(record + 19).U8(1).Text("d");
    record += 19;
  }
  raw.U32(0).U32(record + 8);
  const Bytes archive = raw.Finish();
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  EXPECT_EQ(reader->entries().size(), 64u);
}

// Names are delivered as stored, whatever they hold; stored files read.
TEST(ReaderTreeTest, DeliversOddNamesAsStored) {
  // root {3, 28}; entries at 28, 37, 46; then names and file records.
  RawArchive raw;
  raw.U32(3).U32(28);
  // The three 9-byte entries fill 28 to 54, so the names start at 55. From there come ".." at 55,
  // the shared file record at 58, "a\b" at 67, the empty name at 71 and the empty directory's
  // record at 72, which ends at 80.
  const std::uint32_t names = 28 + 27;
  raw.U32(names).U32(names + 3).U8(0);        // ".."
  // Two files may share one file record, unlike two directories sharing a directory record,
  // because no subtree is repeated.
  raw.U32(names + 12).U32(names + 3).U8(0);   // "a\b" shares the file record
  raw.U32(names + 16).U32(names + 17).U8(1);  // "" an empty directory
  raw.Text("..").U32(0).U32(0).U8(0).Text("a\\b").Text("").U32(0).U32(names + 25);
  const Bytes archive = raw.Finish();
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  EXPECT_EQ(Paths(*reader), (std::vector<std::string>{"..", "a\\b", ""}));
  // The record holds offset 0 and size 0. An empty stored file reads as empty even though its
  // offset points into the header.
  EXPECT_EQ(ReadText(*reader, ".."), "");
}

TEST(ReaderTreeTest, ToleratesSlackAndTrailingBytes) {
  // root {1, 28}; entry "e" with its record at 39; one unused byte at 48 inside the
  // block; data at 49; then a trailer that nothing refers to.
  const Bytes archive = RawArchive()
                            .U32(1)
                            .U32(28)
                            .U32(37)
                            .U32(39)
                            .U8(0)
                            .Text("e")
                            .U32(49)
                            .U32(5)
                            .U8(0)
                            .U8(0)
                            .Raw(ToBytes("alpha"))
                            .Raw(ToBytes("a line of text that nothing refers to "))
                            .Finish(49);
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  EXPECT_EQ(ReadText(*reader, "e"), "alpha");
}

TEST(ReaderLookupTest, FindsPathsIgnoringCaseAndTakesTheFirstMatch) {
  // root {3, 28}: "Units" (dir), "UNITS" (dir), "readme" (file).
  RawArchive raw;
  // Each offset is the one before it plus the size of that item: 9 for an entry or a file record,
  // 8 for a directory record, and length plus one for a name. Changing a name shifts everything
  // after it.
  const std::uint32_t list = 28;
  const std::uint32_t n1 = list + 27;  // "Units\0" at 55
  const std::uint32_t d1 = n1 + 6;     // record {1, 69} at 61
  const std::uint32_t e1 = d1 + 8;     // entry at 69
  const std::uint32_t n1a = e1 + 9;    // "A.FBI\0" at 78
  const std::uint32_t f1 = n1a + 6;    // file record at 84
  const std::uint32_t n2 = f1 + 9;     // "UNITS\0" at 93
  const std::uint32_t d2 = n2 + 6;     // record {1, 107} at 99
  const std::uint32_t e2 = d2 + 8;     // entry at 107
  const std::uint32_t n2a = e2 + 9;    // "a.fbi\0" at 116
  const std::uint32_t f2 = n2a + 6;    // file record at 122
  const std::uint32_t n3 = f2 + 9;     // "readme\0" at 131
  const std::uint32_t f3 = n3 + 7;     // file record at 138
  const std::uint32_t data = f3 + 9;   // 147: "first" "second" "readme"
  raw.U32(3).U32(list);
  raw.U32(n1).U32(d1).U8(1).U32(n2).U32(d2).U8(1).U32(n3).U32(f3).U8(0);
  raw.Text("Units").U32(1).U32(e1).U32(n1a).U32(f1).U8(0).Text("A.FBI").U32(data).U32(5).U8(0);
  raw.Text("UNITS").U32(1).U32(e2).U32(n2a).U32(f2).U8(0).Text("a.fbi").U32(data + 5).U32(6).U8(0);
  raw.Text("readme").U32(data + 11).U32(6).U8(0);
  // Checks the hand-computed offsets against the bytes really appended, so a slip in the layout
  // stops the test here and does not look like a reader fault.
  ASSERT_EQ(raw.here(), data);
  raw.Raw(ToBytes("firstsecondreadme"));
  const Bytes archive = raw.Finish(data);
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();

  // The order is depth first: each directory is followed at once by its contents, before its next
  // sibling. The two directories that differ only in case stay separate entries.
  EXPECT_EQ(Paths(*reader), (std::vector<std::string>{"Units", "Units\\A.FBI", "UNITS", "UNITS\\a.fbi", "readme"}));
  EXPECT_EQ(ReadText(*reader, "units\\a.fbi"), "first");
  // The spelling matches the second directory exactly, yet the first one wins: order decides, not
  // the closer match in letter case.
  EXPECT_EQ(ReadText(*reader, "UNITS\\A.FBI"), "first");
  EXPECT_EQ(ReadText(*reader, "README"), "readme");
  EXPECT_EQ(reader->Find("uNiTs", EntryKind::Directory), std::optional<std::uint32_t>(0));
  // The empty path means the root, which has no entry of its own and is therefore reported by a
  // special index.
  EXPECT_EQ(reader->Find("", EntryKind::Directory), std::optional<std::uint32_t>(ArchiveReader::RootDirectory));
  // From here on, a name must match in full and with the requested kind. A trailing separator does
  // not name a file, a file cannot be descended into, and a prefix such as "unit" is no match.
  EXPECT_FALSE(reader->Find("readme", EntryKind::Directory));
  EXPECT_FALSE(reader->Find("units", EntryKind::File));
  EXPECT_FALSE(reader->Find("units\\", EntryKind::File));
  EXPECT_FALSE(reader->Find("units\\a.fbi\\x", EntryKind::File));
  EXPECT_FALSE(reader->Find("unit", EntryKind::Directory));
}

TEST(ReaderFileTest, ReadsAnEmptyChunkedFileWithoutATable) {
  // File record {DataOffset = end of archive, size 0, LZ77}: no table, no chunks.
  const Bytes archive = RawArchive().U32(1).U32(28).U32(37).U32(39).U8(0).Text("e").U32(48).U32(0).U8(1).Finish();
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  EXPECT_EQ(ReadText(*reader, "e"), "");
}

TEST(ReaderFileTest, ReadsAChunkWithAnExtraByteAfterTheEndMarker) {
  ArchiveWriter writer;
  ASSERT_TRUE(writer.AddFile("x", ToBytes("ABABABAB")).ok());
  Bytes archive = test::BuildArchive(writer);  // LZ77
  // Append one spare byte to the chunk's payload after its end marker (a reader stops
  // at the end marker and ignores what follows it), and fix up the table, the chunk
  // header and its checksum.
  const std::uint32_t table = LoadU32(archive.data() + 8);
  // The file has a single chunk, so its table is one 4-byte size and the chunk follows directly.
  const std::uint32_t chunk = table + 4;
  // Within the 19-byte chunk header, the compressed size is at 7 and the checksum at 15; the
  // payload starts at 19.
  const std::uint32_t compressed = LoadU32(archive.data() + chunk + 7);
  const std::size_t extraAt = chunk + 19 + compressed;
  // Appending works only if the payload is the last thing in the archive, since otherwise the new
  // byte would land after something else.
  ASSERT_EQ(extraAt, archive.size());
  const auto extra = static_cast<std::uint8_t>(0x5A);
  // Payload bytes are stored as (byte ^ position) + position, cut to 8 bits. The new byte's
  // position is the old payload length, so compressed serves as the position here.
  const auto scrambled = static_cast<std::uint8_t>((extra ^ compressed) + compressed);
  archive.push_back(static_cast<std::byte>(scrambled));
  StoreU32(archive.data() + table, LoadU32(archive.data() + table) + 1);
  StoreU32(archive.data() + chunk + 7, compressed + 1);
  // The checksum is a sum over the payload bytes as stored, so it grows by the scrambled value and
  // not by 0x5A.
  StoreU32(archive.data() + chunk + 15, LoadU32(archive.data() + chunk + 15) + scrambled);
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  EXPECT_EQ(ReadText(*reader, "x"), "ABABABAB");
}

TEST(ReaderFileTest, RefusesAFileAboveTheSizeLimitBeforeAllocating) {
  // Claims 4 GiB - 1 stored at offset 48.
  const Bytes archive =
      RawArchive().U32(1).U32(28).U32(37).U32(39).U8(0).Text("e").U32(48).U32(0xFFFFFFFF).U8(0).Finish();
  test::BothWays both(archive);
  // With the limit raised to the claimed size, the limit can no longer be the reason for refusing,
  // which leaves the check against the archive's end. The archive is 48 bytes long, and 48 +
  // 0xFFFFFFFF wraps to 47 in 32 bits, so a wrapped end would seem to fit.
  ReaderLimits unlimited;
  unlimited.maxFileSize = 0xFFFFFFFF;
  test::BothWays lenient(archive, unlimited);
  for (auto* ways : {&both, &lenient}) {
    for (auto& [way, reader] : ways->ways()) {
      ASSERT_TRUE(reader.ok()) << way << ": " << reader.message();
      // Past the end, whatever the limit: refused, nothing allocated.
      EXPECT_FALSE(reader->ReadFile(0).ok()) << way;
      EXPECT_FALSE(reader->CheckFile(0).ok()) << way;
    }
  }
}

struct FileCase {
  const char* name;
  std::function<Bytes()> make;
  friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }
};

class FileRefusedTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileRefusedTest, CannotBeRead) {
  const Bytes archive = GetParam().make();
  test::BothWays both(archive);
  for (auto& [way, reader] : both.ways()) {
    // Opening must succeed: one bad file record or bad file data must not make the rest of an
    // archive unusable.
    ASSERT_TRUE(reader.ok()) << way << ": " << reader.message();
    ASSERT_EQ(reader->entries().size(), 1u);
    const Result<Bytes> content = reader->ReadFile(0);
    ASSERT_FALSE(content.ok()) << way;
    // The kind is checked too, so that callers can tell damaged content from other failures such
    // as a missing entry.
    EXPECT_EQ(content.error().kind, ErrorKind::Damaged) << way << ": " << content.message();
    EXPECT_FALSE(reader->CheckFile(0).ok()) << way;
  }
}

// One file "e", its record at 39, data from 48 on.
Bytes OneFile(std::uint32_t offset, std::uint32_t size, std::uint8_t compression, const Bytes& data) {
  return RawArchive()
      .U32(1)
      .U32(28)
      .U32(37)
      .U32(39)
      .U8(0)
      .Text("e")
      .U32(offset)
      .U32(size)
      .U8(compression)
      .Raw(data)
      .Finish(48);
}

// StoredStraddlesEnd claims 6 bytes where 5 are left. In StoredOffsetPastEnd, 0xFFFFFFF0 + 0x20
// wraps to 0x10 in 32 bits. TablePastEnd needs two chunks, as 65537 is one byte over the 65536 a
// chunk holds, so its table takes 8 bytes and only 7 are there. HugeClaimSmallFile claims 200 MiB,
// or 3200 chunks, whose table alone would take 12800 bytes against the 400 present.
INSTANTIATE_TEST_SUITE_P(
    Files, FileRefusedTest,
    ::testing::Values(FileCase{"StoredStraddlesEnd", [] { return OneFile(48, 6, 0, ToBytes("12345")); }},
                      FileCase{"StoredOffsetPastEnd", [] { return OneFile(0xFFFFFFF0, 0x20, 0, ToBytes("12345")); }},
                      FileCase{"Compression3", [] { return OneFile(48, 5, 3, ToBytes("12345")); }},
                      FileCase{"TablePastEnd", [] { return OneFile(48, 65537, 1, Bytes(7)); }},
                      FileCase{"HugeClaimSmallFile", [] { return OneFile(48, 200u << 20, 2, Bytes(400)); }},
                      FileCase{"ChunkShorterThanHeader",
                               [] {
                                 Bytes data(4 + 19);
                                 // The table gives the chunk 18 bytes, one fewer than its header
                                 // needs, although 19 bytes do follow the table.
                                 StoreU32(data.data(), 18);
                                 return OneFile(48, 5, 1, data);
                               }},
                      FileCase{"ChunkPastEnd",
                               [] {
                                 Bytes data(4 + 19);
                                 // The table claims 100 bytes for the chunk, but only 19 follow
                                 // it.
                                 StoreU32(data.data(), 100);
                                 return OneFile(48, 5, 1, data);
                               }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace marrowick::archive
