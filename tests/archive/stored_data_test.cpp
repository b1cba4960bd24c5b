// Stored data told without decoding it: where a file's data lies, checks made on it as
// it streams past in pieces of any size, and the writer carrying it into a new archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/read/archive_file.h"
#include "archive/read/reader.h"
#include "archive/read/stored_data.h"
#include "archive/write/writer.h"
#include "hpi_fixture.h"

namespace marrowick::archive {
namespace {

using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using test::Bytes;

const std::vector<FixtureEntry> kMod{Directory("units"),
                                     File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n"),
                                     File("units\\EMPTY.FBI", ""),
                                     File("anims\\VELSCOUT.bin", test::ToString(test::RandomBytes(200000, 3))),
                                     File("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tdamage=55;\r\n}\r\n")};

class StoredDataTest : public test::HpiTest {
 protected:
  // Writes kMod, damages the chunk `damaged` (none when negative) and opens the result.
  void Open(int damaged, std::int32_t compression = hpi::CompressLz77) {
    fixtures::WriteArchive(path_, kMod, compression);
    if (damaged >= 0) fixtures::DamageChunk(path_, static_cast<std::size_t>(damaged));
    bytes_ = test::ReadFile(path_);
    Result<ArchiveReader> reader = ArchiveReader::Open(bytes_);
    ASSERT_TRUE(reader.ok()) << reader.message();
    reader_.emplace(std::move(reader).value());
    Result<ArchiveFile> file = ArchiveFile::Open(path_, 1u << 30);
    ASSERT_TRUE(file.ok()) << file.message();
    file_.emplace(std::move(file).value());
    file_->SetHeaderKey(reader_->headerKey());
  }

  std::vector<std::uint32_t> Files() const {
    std::vector<std::uint32_t> files;
    for (std::uint32_t i = 0; i < reader_->entries().size(); ++i)
      if (!reader_->entry(i).isDirectory) files.push_back(i);
    return files;
  }

  const std::string path_ = (dir_ / "mod.ufo").string();
  Bytes bytes_;
  std::optional<ArchiveReader> reader_;
  std::optional<ArchiveFile> file_;
};

// The streamed checks find what the whole-file check finds, however the bytes are cut:
// one byte at a time, in odd pieces, in pieces larger than any file, or all at once.
class StoredDataChecksTest : public StoredDataTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(StoredDataChecksTest, FindWhatTheWholeFileCheckFinds) {
  Open(2);  // the second chunk of anims\VELSCOUT.bin
  StoredDataChecks checks;
  std::vector<std::pair<std::size_t, std::string>> expected;
  std::uint64_t begin = bytes_.size();
  std::uint64_t end = 0;
  for (std::uint32_t index : Files()) {
    const FileRecord& record = reader_->entry(index).file;
    Result<StoredExtent> extent = LocateStoredData(*file_, record);
    ASSERT_TRUE(extent.ok()) << extent.message();
    checks.Expect(index, *extent, record);
    Bytes data(static_cast<std::size_t>(extent->size));
    ASSERT_TRUE(file_->Read(extent->offset, data).ok());
    if (Status whole = CheckStoredData(data, record, MaxFileSize); !whole)
      expected.emplace_back(index, whole.message());
    begin = std::min(begin, extent->offset);
    end = std::max(end, extent->offset + extent->size);
  }
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(expected[0].second, "chunk 1: chunk checksum does not match");

  Bytes data(static_cast<std::size_t>(end - begin));
  ASSERT_TRUE(file_->Read(begin, data).ok());
  const std::size_t piece = GetParam() == 0 ? data.size() : GetParam();
  for (std::size_t at = 0; at < data.size(); at += piece)
    checks.See(begin + at, std::span<const std::byte>(data).subspan(at, std::min(piece, data.size() - at)));

  std::vector<std::pair<std::size_t, std::string>> found;
  for (const auto& [index, cause] : checks.Failures()) found.emplace_back(index, cause.message);
  EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, StoredDataChecksTest, ::testing::Values(1, 7, 4096, 65537, 0));

// A file whose data runs past the end of the archive cannot be located at all.
TEST_F(StoredDataTest, DataOutsideTheArchiveCannotBeLocated) {
  Open(-1);
  test::WriteFile(path_, Bytes(bytes_.begin(), bytes_.end() - 1));
  Result<ArchiveFile> cut = ArchiveFile::Open(path_, 1u << 30);
  ASSERT_TRUE(cut.ok());
  const FileRecord& last = reader_->entry(Files().back()).file;
  Result<StoredExtent> extent = LocateStoredData(*cut, last);
  ASSERT_FALSE(extent.ok());
  EXPECT_EQ(extent.message(), "file data runs past the end of the archive");
  FileRecord unknown = last;
  unknown.compression = 3;
  EXPECT_EQ(LocateStoredData(*file_, unknown).message(), "file uses unknown compression 3");
}

// Carried data goes into a new archive as it was stored, with or without a key layer
// on the new archive, and reads back as the same content.
struct CarryCase {
  const char* name;
  std::int32_t compression;
  std::uint32_t newKey;
};

void PrintTo(const CarryCase& c, std::ostream* out) { *out << c.name; }

class CarriedDataTest : public StoredDataTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(CarriedDataTest, ReadsBackAsTheSameContent) {
  Open(-1, GetParam().compression);
  ArchiveWriter writer;
  for (std::uint32_t index : Files()) {
    const FileRecord& record = reader_->entry(index).file;
    Result<StoredExtent> extent = LocateStoredData(*file_, record);
    ASSERT_TRUE(extent.ok());
    writer.CarryFile(ArchiveWriter::RootNode, "copy-" + std::to_string(index),
                     StoredFileData{&*file_, extent->offset, extent->size, static_cast<Compression>(record.compression),
                                    record.fileSize});
  }
  WriteOptions options;
  options.headerKey = GetParam().newKey;
  const std::string copy = (dir_ / "copy.ufo").string();
  ASSERT_TRUE(writer.WriteTo(copy, options).ok());

  std::vector<FixtureEntry> expected;
  for (std::uint32_t index : Files()) {
    const auto content = reader_->ReadFile(index);
    ASSERT_TRUE(content.ok());
    expected.push_back(File("copy-" + std::to_string(index), test::ToString(*content)));
  }
  EXPECT_EQ(fixtures::ReadArchive(copy), expected);
  EXPECT_EQ(fixtures::HeaderKeyOf(copy), GetParam().newKey);
}

INSTANTIATE_TEST_SUITE_P(Archives, CarriedDataTest,
                         ::testing::Values(CarryCase{"Lz77", hpi::CompressLz77, 0},
                                           CarryCase{"Stored", hpi::CompressStored, 0},
                                           CarryCase{"ZlibUnderANewKey", hpi::CompressZlib, 0x7D}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace marrowick::archive
