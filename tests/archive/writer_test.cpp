/*
 * Packs archives with ArchiveWriter and checks them by reading them back, by comparing their
 * bytes, or by comparing builds made in different ways. Tables of Items feed the round-trip and
 * refusal tests: an Item goes to AddFile or AddDirectory, the writer is built, and ArchiveReader
 * or a second build judges the result. Further tests drive ChunkPipeline directly and hold the
 * name-folding functions to one another, since the writer must find existing names whatever their
 * case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

#include "archive/format/byte_order.h"
#include "archive/format/chunk.h"
#include "archive/format/path.h"
#include "archive/read/reader.h"
#include "archive/write/chunk_compressor.h"
#include "archive/write/writer.h"
#include "test_support.h"
#include "tests/support/temp_folder.h"

namespace marrowick::archive {
namespace {

using test::Bytes;
using test::ToBytes;

// An entry to add: a directory when content is absent.
struct Item {
  std::string path;
  // Empty Bytes and std::nullopt differ: the first is a file of no bytes, the second a directory.
  std::optional<Bytes> content;
};

struct Contents {
  const char* name;
  // A function rather than a vector, so that the contents are generated when a case runs and
  // copying a Contents into each RoundTrip stays cheap.
  std::function<std::vector<Item>()> items;
  std::vector<std::string> expectedPaths;  // every entry, in enumeration order; empty: the items' own paths
};

// Makes 3000 files in 30 directories that are never added themselves, only implied by the paths.
// Sizes run from 0 up and wrap below 900: file 24 has 888 bytes and file 25 has 925 % 900 = 25.
std::vector<Item> ManyEntries() {
  std::vector<Item> items;
  for (int d = 0; d < 30; ++d)
    for (int f = 0; f < 100; ++f)
      items.push_back({"dir" + std::to_string(d) + "\\file" + std::to_string(f) + ".tdf",
                       test::DefinitionText(static_cast<std::size_t>(f * 37 % 900),
                                            static_cast<std::uint32_t>(d * 100 + f))});
  return items;
}

const Contents kContents[] = {
    {"EmptyArchive", [] { return std::vector<Item>{}; }, {}},
    {"EmptyFile",
     [] {
       return std::vector<Item>{{"empty.fbi", Bytes{}}};
     },
     {}},
    {"Exactly65536",
     [] {
       return std::vector<Item>{{"a", test::DefinitionText(65536, 1)}};
     },
     {}},
    {"Exactly65537",
     [] {
       return std::vector<Item>{{"a", test::DefinitionText(65537, 2)}};
     },
     {}},
    {"Random65535",
     [] {
       return std::vector<Item>{{"a", test::RandomBytes(65535, 3)}};
     },
     {}},
    {"ManyChunks",
     [] {
       // The small second file lies behind a large one, so a wrong size for any part of big.bin's
       // data would show up as a wrong offset for z.txt.
       return std::vector<Item>{{"big.bin", test::RandomBytes(300000, 4)}, {"z.txt", ToBytes("z")}};
     },
     {}},
    {"NestedDirectories",
     [] {
       return std::vector<Item>{{"a\\b\\c\\deep.txt", ToBytes("deep")},
                                {"a\\b\\side", std::nullopt},
                                {"a\\top.txt", ToBytes("top")},
                                {"empty", std::nullopt}};
     },
     {"a", "a\\b", "a\\b\\c", "a\\b\\c\\deep.txt", "a\\b\\side", "a\\top.txt", "empty"}},
    // Order of adding, not of names; directories alternate with files.
    {"UnsortedOrder",
     [] {
       // The expected paths must be written out here. weapons\VELBEAMS.TDF is added last but
       // enumerated straight after weapons, because a directory's contents follow it at once; the
       // list derived from the items would put it at the end.
       return std::vector<Item>{{"VELSCOUT_DEAD.TDF", ToBytes("dead")},
                                {"VELSCOUT.FBI", ToBytes("alive")},
                                {"weapons", std::nullopt},
                                {"README.txt", ToBytes("notes")},
                                {"download\\VELMENU.TDF", ToBytes("menu")},
                                {"weapons\\VELBEAMS.TDF", ToBytes("beams")}};
     },
     {"VELSCOUT_DEAD.TDF", "VELSCOUT.FBI", "weapons", "weapons\\VELBEAMS.TDF", "README.txt", "download",
      "download\\VELMENU.TDF"}},
    {"ManyEntries", ManyEntries, {}},
};

struct RoundTrip {
  Contents contents;
  Compression compression;
  std::uint32_t headerKey;
  // GoogleTest finds PrintTo by argument-dependent lookup and uses it to describe a failing case;
  // without it the parameter would be shown as raw bytes.
  friend void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.contents.name << " compression " << static_cast<int>(c.compression) << " key " << c.headerKey;
  }
};

class WriterRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// Takes one set of contents through the writer and the reader, then checks three things: the
// enumeration order, each file's bytes and recorded compression, and where the file data begins.
TEST_P(WriterRoundTripTest, ReadsBackByteExact) {
  const std::vector<Item> items = GetParam().contents.items();
  ArchiveWriter writer;
  for (const Item& item : items) {
    const Status added = item.content ? writer.AddFile(item.path, *item.content) : writer.AddDirectory(item.path);
    ASSERT_TRUE(added.ok()) << item.path << ": " << added.message();
  }
  WriteOptions options;
  options.compression = GetParam().compression;
  options.headerKey = GetParam().headerKey;
  const Bytes archive = test::BuildArchive(writer, options);

  // The layout of docs/archive-format.md ("The layout our writer produces"): header,
  // directory block from 20, data from DirectorySize on.
  EXPECT_EQ(LoadU32(archive.data() + 12), GetParam().headerKey);
  EXPECT_EQ(LoadU32(archive.data() + 16), 20u);

  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  std::vector<std::string> paths;
  for (std::uint32_t i = 0; i < reader->entries().size(); ++i) paths.push_back(reader->FullPath(i));
  std::vector<std::string> expected = GetParam().contents.expectedPaths;
  if (expected.empty()) {
    // Each item's own path, preceded by its directories the first time they appear.
    for (const Item& item : items) {
      // Visits the path's separators from left to right, so "a\b\c\deep.txt" yields "a", "a\b" and
      // "a\b\c" before the path itself.
      for (std::size_t cut = item.path.find('\\'); cut != std::string::npos; cut = item.path.find('\\', cut + 1))
        if (std::find(expected.begin(), expected.end(), item.path.substr(0, cut)) == expected.end())
          expected.push_back(item.path.substr(0, cut));
      // The item's own path is added without looking for it first. Contents that name a directory
      // after a path has already implied it therefore need their own expectedPaths, or it would be
      // listed twice.
      expected.push_back(item.path);
    }
  }
  EXPECT_EQ(paths, expected);

  // Begins at the end of the archive, the value it keeps when there are no files to lower it.
  std::uint64_t firstData = archive.size();
  for (const Item& item : items) {
    if (!item.content) continue;
    const std::optional<std::uint32_t> index = reader->Find(item.path, EntryKind::File);
    ASSERT_TRUE(index) << item.path;
    // Holds for empty files too: they record the chosen compression although they have nothing to
    // compress.
    EXPECT_EQ(reader->entry(*index).file.compression, static_cast<std::uint8_t>(GetParam().compression));
    firstData = std::min<std::uint64_t>(firstData, reader->entry(*index).file.dataOffset);
    Result<Bytes> content = reader->ReadFile(*index);
    ASSERT_TRUE(content.ok()) << item.path << ": " << content.message();
    EXPECT_TRUE(*content == *item.content) << item.path;
  }
  // The lowest data offset must be the end of the directory block. With no files the left side is
  // the archive's size, so the check passes only if the directory block reaches the end of the
  // archive.
  EXPECT_EQ(firstData, std::min<std::uint64_t>(archive.size(), reader->directorySize()));
}

// Crosses the nine contents with the three compressions, and with LZ77 once more under a header
// key, which makes 36 cases.
std::vector<RoundTrip> AllRoundTrips() {
  std::vector<RoundTrip> all;
  for (const Contents& c : kContents) {
    all.push_back({c, Compression::Stored, 0});
    all.push_back({c, Compression::Lz77, 0});
    all.push_back({c, Compression::Zlib, 0});
    all.push_back({c, Compression::Lz77, 0x7D});
  }
  return all;
}

std::string RoundTripName(const ::testing::TestParamInfo<RoundTrip>& testCase) {
  // Indexed by the value of Compression, so the order must follow the enum. A case is named like
  // "EmptyFile_Lz77_Key125", the key being in decimal; GoogleTest requires these names to be
  // unique and free of punctuation.
  static const char* const compressions[] = {"Stored", "Lz77", "Zlib"};
  const RoundTrip& c = testCase.param;
  return std::string(c.contents.name) + "_" + compressions[static_cast<int>(c.compression)] +
         (c.headerKey ? "_Key" + std::to_string(c.headerKey) : "");
}

INSTANTIATE_TEST_SUITE_P(Contents, WriterRoundTripTest, ::testing::ValuesIn(AllRoundTrips()), RoundTripName);

TEST(WriterLayoutTest, WritesTheVectorArchiveDirectoryAndZlibChunkExactly) {
  ArchiveWriter writer;
  ASSERT_TRUE(writer.AddFile("units\\TEST.FBI", ToBytes(test::VectorContent)).ok());
  WriteOptions lz77;
  lz77.headerKey = 0x7D;
  const Bytes encrypted = test::BuildArchive(writer, lz77);
  const Bytes vector = test::VectorArchive();
  // Guards the comparison below, which reads 0x4E bytes from both buffers. That is the vector's
  // DirectorySize, so its LZ77 data is left out of the comparison.
  ASSERT_GE(encrypted.size(), 0x4Eu);
  EXPECT_TRUE(std::equal(vector.begin(), vector.begin() + 0x4E, encrypted.begin()))
      << "header and directory block differ from the vector";

  WriteOptions zlib;
  zlib.compression = Compression::Zlib;
  zlib.zlibLevel = 9;
  const Bytes plain = test::BuildArchive(writer, zlib);
  // The sum is 78 bytes of header and directory, 4 of chunk table, 19 of chunk header and 43 of
  // zlib data. In the bytes below, 0x2B is that 43 and 0x23 is the content's 35 bytes.
  ASSERT_EQ(plain.size(), 144u);
  // The table holds T[0] = 19 + 43 = 0x3E, then the chunk header.
  EXPECT_EQ(Bytes(plain.begin() + 0x4E, plain.begin() + 0x4E + 23),
            ToBytes({0x3E, 0x00, 0x00, 0x00, 0x53, 0x51, 0x53, 0x48, 0x02, 0x02, 0x01, 0x2B,
                     0x00, 0x00, 0x00, 0x23, 0x00, 0x00, 0x00, 0xED, 0x18, 0x00, 0x00}));
  // The zlib data starts right after the 4 + 19 bytes checked above. Only its first two bytes are
  // compared here, not the other 41.
  EXPECT_EQ(plain[0x4E + 23], std::byte{0x78});
  EXPECT_EQ(plain[0x4E + 24], std::byte{0xDC});
}

// Files of every kind: big text, data that does not compress, one stored as it is,
// an empty one and many small ones, more than one task of them.
struct MixedFile {
  std::string path;
  Bytes content;
  // When absent, the file takes the compression set in WriteOptions.
  std::optional<Compression> compression;
};

std::vector<MixedFile> MixedFiles() {
  std::vector<MixedFile> files = {{"big.txt", test::DefinitionText(700000, 11), {}},
                                  {"d\\noise.bin", test::RandomBytes(200000, 12), {}},
                                  {"d\\plain.txt", test::DefinitionText(70000, 13), Compression::Stored},
                                  {"d\\empty.txt", {}, {}}};
  for (int i = 0; i < 120; ++i) {
    files.push_back(
        {"units\\u" + std::to_string(i) + ".fbi", test::DefinitionText(3000, static_cast<std::uint32_t>(i)), {}});
    // True for 0, 30, 60 and 90, so four stored files fall among the compressed ones. With the 120
    // small files and the four at the top, the list holds 128.
    if (i % 30 == 0)
      files.push_back({"units\\s" + std::to_string(i) + ".fbi", test::DefinitionText(900, 7), Compression::Stored});
  }
  return files;
}

// A pack's bytes depend only on what it packs: not on the number of threads, not on
// whether the content is in memory or read while the archive is written, and not on
// whether the archive is joined in memory or streamed to its file.
TEST(WriterLayoutTest, OutputDoesNotDependOnThreadsOrOnHowContentArrives) {
  const std::vector<MixedFile> files = MixedFiles();
  ArchiveWriter inMemory;
  ArchiveWriter loaded;
  // Atomic because the loaders may run on several of the writer's threads at once.
  std::atomic<int> loads{0};
  for (const MixedFile& f : files) {
    ASSERT_TRUE(inMemory.AddFile(f.path, f.content, f.compression).ok());
    // The loader keeps a reference into files, which must stay unchanged and alive until the last
    // WriteTo has returned.
    ASSERT_TRUE(loaded
                    .AddFile(
                        f.path,
                        [&f, &loads]() -> Result<std::vector<std::byte>> {
                          ++loads;
                          return f.content;
                        },
                        f.compression)
                    .ok());
  }
  fixtures::TempFolder folder;
  for (Compression compression : {Compression::Lz77, Compression::Zlib}) {
    WriteOptions options;
    options.compression = compression;
    options.threads = 1;
    // The reference is built anew for each compression, since that setting, unlike the thread
    // count, may change the bytes.
    const Bytes single = test::BuildArchive(inMemory, options);
    // 0: as many threads as this process may run.
    for (unsigned threads : {1u, 2u, 3u, 8u, 0u}) {
      options.threads = threads;
      EXPECT_TRUE(test::BuildArchive(inMemory, options) == single) << threads << " threads";
      loads = 0;
      ASSERT_TRUE(loaded.WriteTo(folder / "a.ufo", options).ok());
      // One load for each file in each write: 128 again after every reset. A writer that kept
      // content from an earlier write, or loaded a file twice, would miss this count.
      EXPECT_EQ(loads, static_cast<int>(files.size()));
      EXPECT_TRUE(test::ReadFile(folder / "a.ufo") == single) << threads << " threads, streamed";
    }
  }
}

// A file that cannot be read while the archive is written fails the write with its own
// message and leaves the old archive as it was, with nothing beside it.
TEST(WriterLayoutTest, AFileThatFailsToLoadLeavesTheOldArchive) {
  fixtures::TempFolder folder;
  const Bytes old = ToBytes("the old archive");
  // Written once, before the loop, so the second round also depends on the first having left the
  // old archive alone.
  test::WriteFile(folder / "a.ufo", old);
  for (unsigned threads : {1u, 2u}) {
    ArchiveWriter writer;
    // About three megabytes go ahead of the file that fails, and another file follows it, so the
    // failure comes in the middle of the work rather than at its start or end.
    for (int i = 0; i < 30; ++i)
      ASSERT_TRUE(
          writer.AddFile("f" + std::to_string(i), test::DefinitionText(100000, static_cast<std::uint32_t>(i))).ok());
    ASSERT_TRUE(writer.AddFile("bad", [] { return Result<std::vector<std::byte>>(Error{"bad: cannot read"}); }).ok());
    ASSERT_TRUE(writer.AddFile("last", test::DefinitionText(1000, 1)).ok());
    WriteOptions options;
    options.threads = threads;
    const Status written = writer.WriteTo(folder / "a.ufo", options);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.message(), "bad: cannot read");
    EXPECT_TRUE(test::ReadFile(folder / "a.ufo") == old);
    // The one entry is a.ufo itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
  }
}

// However little may be read ahead, every file comes out whole and in order.
TEST(ChunkPipelineTest, HandsOverEveryFileInOrderWithATinyReadAhead) {
  // The loaders below refer to this vector. Being declared before the pipeline, it is destroyed
  // after it, so no loader can outlive what it reads.
  std::vector<Bytes> contents;
  std::vector<ChunkPipeline::Input> inputs;
  // Sizes climb in steps of 30000 from an empty file to 330000 bytes, so small and large files
  // pass through the same pipeline.
  for (std::uint32_t i = 0; i < 12; ++i) contents.push_back(test::DefinitionText(i * 30000, i));
  for (std::uint32_t i = 0; i < 12; ++i) {
    ChunkPipeline::Input input;
    // Remainders by 3 and by 2 combine freely, so both methods are tried with content in memory
    // and with content loaded. File 3, for example, is stored and loaded; file 4 is compressed
    // from memory.
    input.method = i % 3 == 0 ? Compression::Stored : Compression::Zlib;
    if (i % 2 == 0) input.content = contents[i];
    else input.load = [&contents, i]() -> Result<std::vector<std::byte>> { return contents[i]; };
    inputs.push_back(std::move(input));
  }
  ChunkPipeline pipeline(std::move(inputs), 6, 3, 1);
  ChunkDecoder decoder;
  for (std::uint32_t i = 0; i < 12; ++i) {
    Result<const ChunkPipeline::Output*> file = pipeline.Next();
    ASSERT_TRUE(file.ok()) << file.message();
    EXPECT_TRUE(Bytes((*file)->content.begin(), (*file)->content.end()) == contents[i]) << i;
    if (i % 3 == 0) {
      // A stored file is handed over through content alone, with no chunks to decode.
      EXPECT_TRUE((*file)->chunks.empty());
      continue;
    }
    // Rounds up, so a single byte beyond a full chunk needs one more. The check also keeps the
    // subtraction below from wrapping, as k then stays within the chunks the content really fills.
    ASSERT_EQ((*file)->chunks.size(), (contents[i].size() + ChunkPlainSize - 1) / ChunkPlainSize);
    Bytes joined;
    for (std::size_t k = 0; k < (*file)->chunks.size(); ++k) {
      Bytes chunk((*file)->chunks[k].begin(), (*file)->chunks[k].end());
      // The block has exactly the size this chunk must decode to: ChunkPlainSize for all but the
      // last, which takes what remains.
      Bytes block(std::min<std::size_t>(ChunkPlainSize, contents[i].size() - k * ChunkPlainSize));
      ASSERT_TRUE(decoder.Decode(chunk, block).ok());
      joined.insert(joined.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(joined == contents[i]) << i;
  }
}

TEST(WriterLayoutTest, RefusesAHeaderKeyAbove255) {
  WriteOptions options;
  // The first value that no longer fits in one byte. The writer has no entries, so nothing but the
  // key can cause the refusal.
  options.headerKey = 0x100;
  EXPECT_FALSE(ArchiveWriter().Build(options).ok());
}

// What a writer refuses, so that it never writes an archive the reader refuses or one
// with two names in a directory that differ only by case.
struct Refusal {
  const char* name;
  std::vector<Item> before;  // added first, all accepted
  Item refused;
  friend void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }
};

class WriterRefusalTest : public ::testing::TestWithParam<Refusal> {};

// Builds the archive before and after the refused call and compares the two. This catches
// leftovers such as parent directories created before a later part of the path was found to be
// bad, and it relies on equal contents giving equal bytes.
TEST_P(WriterRefusalTest, RefusesAndChangesNothing) {
  ArchiveWriter writer;
  for (const Item& item : GetParam().before) {
    const Status s = item.content ? writer.AddFile(item.path, *item.content) : writer.AddDirectory(item.path);
    ASSERT_TRUE(s.ok()) << item.path << ": " << s.message();
  }
  const Bytes untouched = test::BuildArchive(writer);
  const Item& item = GetParam().refused;
  const Status s = item.content ? writer.AddFile(item.path, *item.content) : writer.AddDirectory(item.path);
  EXPECT_FALSE(s.ok());
  // An accepted entry passes this line, having already failed the one above, so message() is asked
  // for only when there is an error.
  EXPECT_FALSE(s.ok() || s.message().empty());
  EXPECT_TRUE(test::BuildArchive(writer) == untouched) << "a refused entry left something behind";
}

// Returns a path of that many components, all named "d": Deep(3) is "d\d\d". Anything below 2
// gives just "d".
std::string Deep(int levels) {
  std::string path = "d";
  for (int i = 1; i < levels; ++i) path += "\\d";
  return path;
}

// TooDeep goes one past the deepest path that WriterPathTest adds with success, 64 components.
// NulInPath passes its length of 3, because a string made from the literal alone would end at the
// NUL. In FileNamesADirectoryInOtherCase, units exists only as the parent implied by units\a.
INSTANTIATE_TEST_SUITE_P(
    Paths, WriterRefusalTest,
    ::testing::Values(Refusal{"EmptyFilePath", {}, {"", Bytes{}}},
                      Refusal{"EmptyDirectoryPath", {}, {"", std::nullopt}},
                      Refusal{"LeadingSeparator", {}, {"\\units\\a", Bytes{}}},
                      Refusal{"TrailingSeparator", {}, {"units\\", std::nullopt}},
                      Refusal{"DoubleSeparator", {}, {"units\\\\a.fbi", Bytes{}}},
                      Refusal{"DotComponent", {}, {"units\\.\\a.fbi", Bytes{}}},
                      Refusal{"DotDotComponent", {}, {"..\\a.fbi", Bytes{}}},
                      Refusal{"FileNamesADirectory", {{"units", std::nullopt}}, {"units", ToBytes("x")}},
                      Refusal{"FileNamesADirectoryInOtherCase", {{"units\\a", Bytes{}}}, {"UNITS", ToBytes("x")}},
                      Refusal{"DirectoryNamesAFile", {{"units", Bytes{}}}, {"units", std::nullopt}},
                      Refusal{"DirectoryBelowAFile", {{"units", Bytes{}}}, {"units\\sub", std::nullopt}},
                      Refusal{"FileBelowAFile", {{"units", Bytes{}}}, {"units\\a\\b.fbi", Bytes{}}},
                      Refusal{"SameFileTwice", {{"units\\a.fbi", Bytes{}}}, {"units\\a.fbi", Bytes{}}},
                      Refusal{"SameFileInOtherCase", {{"units\\a.fbi", Bytes{}}}, {"Units\\A.FBI", Bytes{}}},
                      Refusal{"TooDeep", {}, {Deep(65), Bytes{}}},
                      Refusal{"PathTooLong", {}, {std::string(65536, 'n'), Bytes{}}},
                      Refusal{"NulInPath", {}, {std::string("a\0b", 3), Bytes{}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WriterPathTest, ReusesADirectoryFoundIgnoringCaseAndKeepsItsFirstSpelling) {
  ArchiveWriter writer;
  ASSERT_TRUE(writer.AddDirectory("Units").ok());
  // Naming a directory again succeeds, whereas adding the same file twice is refused.
  ASSERT_TRUE(writer.AddDirectory("units").ok());
  ASSERT_TRUE(writer.AddFile("UNITS\\a.fbi", ToBytes("a")).ok());
  ASSERT_TRUE(writer.AddDirectory("units\\Sub").ok());
  ASSERT_TRUE(writer.AddFile("units\\SUB\\b.fbi", ToBytes("b")).ok());
  // Added last, so that its 64 entries come after the four whose indexes are checked below.
  ASSERT_TRUE(writer.AddFile(Deep(64), ToBytes("deep")).ok());
  const Bytes archive = test::BuildArchive(writer);
  Result<ArchiveReader> reader = ArchiveReader::Open(archive);
  ASSERT_TRUE(reader.ok()) << reader.message();
  ASSERT_GE(reader->entries().size(), 4u);
  EXPECT_EQ(reader->FullPath(0), "Units");
  EXPECT_EQ(reader->FullPath(1), "Units\\a.fbi");
  EXPECT_EQ(reader->FullPath(2), "Units\\Sub");
  EXPECT_EQ(reader->FullPath(3), "Units\\Sub\\b.fbi");
  EXPECT_TRUE(reader->Find(Deep(64), EntryKind::File));
}

// The case folding that every layer uses for names: only A-Z and a-z fold.
struct NamePair {
  const char* name;
  std::string first;
  std::string second;
  bool equal;
  int order;              // the sign of CompareNamesIgnoringCase(first, second)
  // Defaults to order, so only rows where the two differ need to give it. In OtherCapitals the
  // names are equal ignoring case, but 'u' (0x75) is above 'U' (0x55), hence 0 and then 1.
  int byteOrder = order;  // the sign of CompareNamesThenBytes(first, second)
  friend void PrintTo(const NamePair& c, std::ostream* out) { *out << c.name; }
};

class NamesIgnoringCaseTest : public ::testing::TestWithParam<NamePair> {};

TEST_P(NamesIgnoringCaseTest, EqualityOrderAndLowerCaseAgree) {
  const NamePair& c = GetParam();
  // Reduces a result to -1, 0 or 1, so the table fixes the direction of a comparison and not its
  // size.
  const auto sign = [](int value) { return (value > 0) - (value < 0); };
  EXPECT_EQ(NamesEqual(c.first, c.second), c.equal);
  EXPECT_EQ(sign(CompareNamesIgnoringCase(c.first, c.second)), c.order);
  // Swapping the names must flip the sign; a comparison that failed this could not be used for
  // sorting.
  EXPECT_EQ(sign(CompareNamesIgnoringCase(c.second, c.first)), -c.order);
  EXPECT_EQ(sign(CompareNamesThenBytes(c.first, c.second)), c.byteOrder);
  EXPECT_EQ(sign(CompareNamesThenBytes(c.second, c.first)), -c.byteOrder);
  EXPECT_EQ(LowerCaseName(c.first) == LowerCaseName(c.second), c.equal);
  // Equal names must hash alike, or a lookup by hash would miss them. Unequal names may collide in
  // principle, so the expected difference is a property of these rows, and a new row could fail
  // here by chance.
  EXPECT_EQ(FoldedNameHash(c.first, 7) == FoldedNameHash(c.second, 7), c.equal);
}

// Order follows the capitals: '_' (0x5F) comes after "z" folded to 'Z' (0x5A), though it is below
// a small 'z' (0x7A). The same holds for "[" (0x5B), so its row expects 1.
INSTANTIATE_TEST_SUITE_P(
    Names, NamesIgnoringCaseTest,
    ::testing::Values(NamePair{"SameSpelling", "VELSCOUT.FBI", "VELSCOUT.FBI", true, 0},
                      NamePair{"OtherCapitals", "units\\VelScout.fbi", "UNITS\\velscout.FBI", true, 0, 1},
                      NamePair{"Empty", "", "", true, 0}, NamePair{"PrefixFirst", "Vel", "VELSCOUT", false, -1},
                      NamePair{"UnderscoreAfterLetters", "VEL_PULSE", "velzz", false, 1},
                      NamePair{"BacktickAfterCapitalZ", "`", "Z", false, 1},
                      NamePair{"BracketBeforeSmallZ", "[", "z", false, 1},
                      NamePair{"HighBytesDoNotFold", "caf\xE9", "CAF\xC9", false, 1},
                      NamePair{"AtAndBracketAreNotLetters", "@[", "`{", false, -1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(NamesIgnoringCaseTest, FoldsOnlyAsciiLetters) {
  // An int counter, because one of type char could never reach 256 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool lower = byte >= 'a' && byte <= 'z';
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(byte + 32) : c) << byte;
    EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(byte - 32) : c) << byte;
    EXPECT_EQ(FoldedByteOrder(static_cast<unsigned char>(byte)), lower ? byte - 32 : byte) << byte;
    // The word-wide fold gives each of its bytes what AsciiUpper gives it, whatever its
    // neighbours are.
    for (const std::uint64_t neighbours : {0x0000000000000000ULL, 0x7A61FF80417A615AULL}) {
      // Moves the byte under test through all eight positions. 'a' is 97, so it lands in position
      // 1; among zero neighbours the word is 0x6100 and must fold to 0x4100.
      const int lane = byte % 8;
      const std::uint64_t word =
          (neighbours & ~(0xFFULL << (8 * lane))) | (std::uint64_t{static_cast<unsigned char>(byte)} << (8 * lane));
      const std::uint64_t folded = AsciiUpperWord(word);
      EXPECT_EQ(static_cast<char>(folded >> (8 * lane)), AsciiUpper(c)) << byte;
      for (int other = 0; other < 8; ++other) {
        if (other == lane) continue;
        // The other seven are checked as well, so a carry or borrow from the tested byte into its
        // neighbours would be noticed.
        EXPECT_EQ(static_cast<char>(folded >> (8 * other)), AsciiUpper(static_cast<char>(word >> (8 * other)))) << byte;
      }
    }
  }
}

}  // namespace
}  // namespace marrowick::archive
