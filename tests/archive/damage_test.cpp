// Damaged archives: every truncation and every single-byte change of small written
// archives either reads correctly or fails cleanly, never yielding damaged bytes.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "archive/read/reader.h"
#include "test_support.h"

namespace marrowick::archive {
namespace {

using test::Bytes;

struct SmallArchive {
  Bytes bytes;
  std::set<Bytes> contents;  // every file's content
};

SmallArchive MakeSmall(Compression compression, std::uint32_t headerKey) {
  const Bytes unit = test::DefinitionText(300, 1);
  const Bytes weapon = test::DefinitionText(120, 2);
  const Bytes random = test::RandomBytes(90, 3);
  const Bytes empty;
  ArchiveWriter writer;
  EXPECT_TRUE(writer.AddFile("units\\VELSCOUT.FBI", unit).ok());
  EXPECT_TRUE(writer.AddDirectory("download").ok());
  EXPECT_TRUE(writer.AddFile("weapons\\w.tdf", weapon).ok());
  EXPECT_TRUE(writer.AddFile("empty.txt", empty).ok());
  EXPECT_TRUE(writer.AddFile("noise.bin", random).ok());
  WriteOptions options;
  options.compression = compression;
  options.headerKey = headerKey;
  return {test::BuildArchive(writer, options), {unit, weapon, random, empty}};
}

// Opens the damaged bytes and reads every entry, from memory and through a source
// alike; whatever reads must be one of the original contents, and both ways must read
// the same. Stored data carries no checksum: with `trustStored` false, a file that the
// damage turned into a stored one is read but not judged.
int ReadEverything(const Bytes& damaged, const SmallArchive& original, const std::string& label,
                   bool trustStored = true) {
  test::BothWays both(damaged);
  std::vector<std::vector<std::optional<Bytes>>> contents;  // each way's, entry by entry
  int read = 0;
  for (auto& [way, reader] : both.ways()) {
    EXPECT_EQ(reader.ok(), both.ways().front().reader.ok()) << label << ", " << way;
    std::vector<std::optional<Bytes>>& seen = contents.emplace_back();
    if (!reader) {
      EXPECT_FALSE(reader.message().empty()) << label;
      continue;
    }
    read = 0;
    for (std::uint32_t i = 0; i < reader->entries().size(); ++i) {
      (void)reader->FullPath(i);
      seen.emplace_back();
      if (reader->entry(i).isDirectory) continue;
      Result<Bytes> content = reader->ReadFile(i);
      if (!content) continue;
      ++read;
      seen.back() = *content;
      if (!trustStored && reader->entry(i).file.compression == 0) continue;
      EXPECT_TRUE(original.contents.contains(*content))
          << label << ": entry " << reader->FullPath(i) << " read damaged bytes";
    }
  }
  EXPECT_TRUE(contents.front() == contents.back()) << label << ": the two ways read differently";
  return read;
}

struct Variant {
  const char* name;
  Compression compression;
  std::uint32_t headerKey;
  friend void PrintTo(const Variant& c, std::ostream* out) { *out << c.name; }
};

class DamageTest : public ::testing::TestWithParam<Variant> {};

TEST_P(DamageTest, EveryTruncationReadsCorrectlyOrFails) {
  const SmallArchive archive = MakeSmall(GetParam().compression, GetParam().headerKey);
  ASSERT_EQ(ReadEverything(archive.bytes, archive, "whole"), 4);
  for (std::size_t length = 0; length < archive.bytes.size(); ++length) {
    const Bytes cut(archive.bytes.begin(), archive.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const int read = ReadEverything(cut, archive, "cut at " + std::to_string(length));
    // The last file's data ends the archive: a cut archive never reads it whole.
    EXPECT_LT(read, 4) << "cut at " << length;
  }
}

// Stored files carry no checksum, so flips are tried on chunked archives only.
class FlipTest : public ::testing::TestWithParam<Variant> {};

TEST_P(FlipTest, EveryFlippedByteReadsCorrectlyOrFails) {
  const SmallArchive archive = MakeSmall(GetParam().compression, GetParam().headerKey);
  for (std::size_t at = 0; at < archive.bytes.size(); ++at) {
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      Bytes damaged = archive.bytes;
      damaged[at] ^= static_cast<std::byte>(mask);
      ReadEverything(damaged, archive, "byte " + std::to_string(at) + " ^ " + std::to_string(mask), false);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, DamageTest,
    ::testing::Values(Variant{"Lz77", Compression::Lz77, 0}, Variant{"Lz77Encrypted", Compression::Lz77, 0x7D},
                      Variant{"Zlib", Compression::Zlib, 0}, Variant{"ZlibEncrypted", Compression::Zlib, 0xAF},
                      Variant{"Stored", Compression::Stored, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Archives, FlipTest,
    ::testing::Values(Variant{"Lz77", Compression::Lz77, 0}, Variant{"Lz77Encrypted", Compression::Lz77, 0x7D},
                      Variant{"Zlib", Compression::Zlib, 0}, Variant{"ZlibEncrypted", Compression::Zlib, 0xAF}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace marrowick::archive
