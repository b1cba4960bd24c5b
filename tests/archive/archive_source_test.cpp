#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "archive/read/archive_source.h"
#include "archive/read/loaded_archive.h"
#include "archive/read/reader.h"
#include "archive/read/stored_data.h"
#include "test_support.h"
#include "tests/support/temp_folder.h"

namespace marrowick::archive {
namespace {

using test::Bytes;

// Every read through the file source gives the file's bytes, wherever it starts and
// however long it is: inside the window, across its end, larger than it, at the end.
TEST(FileSourceTest, ReadsEveryRangeAsTheFileHoldsIt) {
  fixtures::TempFolder folder;
  const std::size_t size = 3 * FileSource::WindowSize + 1000;
  const Bytes bytes = test::RandomBytes(size, 4);
  test::WriteFile(folder / "a.ufo", bytes);
  Result<std::unique_ptr<FileSource>> source = FileSource::Open(folder / "a.ufo", size);
  ASSERT_TRUE(source.ok()) << source.message();
  EXPECT_EQ((*source)->size(), size);
  const std::pair<std::size_t, std::size_t> ranges[] = {{0, 20},
                                                        {20, 3000},
                                                        {100, 50},  // behind the window's start, then inside it
                                                        {FileSource::WindowSize - 10, 30},
                                                        {5, FileSource::WindowSize + 7},
                                                        {size - 1, 1},
                                                        {size, 0},
                                                        {2 * FileSource::WindowSize, FileSource::WindowSize}};
  for (const auto& [offset, count] : ranges) {
    Bytes out(count);
    ASSERT_TRUE((*source)->Read(offset, out).ok()) << offset << "+" << count;
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset)))
        << offset << "+" << count;
  }
  Bytes past(2);
  const Status read = (*source)->Read(size - 1, past);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, ErrorKind::Damaged);
}

// Another program may cut the archive short after it was opened: the reads that find
// nothing fail with the cause, and nothing is made up.
TEST(FileSourceTest, AFileCutShortAfterItWasOpened) {
  fixtures::TempFolder folder;
  test::WriteFile(folder / "a.ufo", test::RandomBytes(100000, 5));
  Result<std::unique_ptr<FileSource>> source = FileSource::Open(folder / "a.ufo", 1 << 20);
  ASSERT_TRUE(source.ok()) << source.message();
  ASSERT_EQ(::truncate((folder / "a.ufo").c_str(), 1000), 0);
  Bytes out(500);
  EXPECT_TRUE((*source)->Read(0, out).ok());
  const Status cut = (*source)->Read(50000, out);
  ASSERT_FALSE(cut.ok());
  EXPECT_NE(cut.message().find("became shorter"), std::string::npos) << cut.message();
}

// A source that tells which bytes were read.
class RecordingSource final : public ArchiveSource {
 public:
  explicit RecordingSource(std::span<const std::byte> bytes) : memory_(bytes) {}
  std::uint64_t size() const override { return memory_.size(); }
  Status Read(std::uint64_t offset, std::span<std::byte> out) const override {
    std::lock_guard lock(mutex_);
    reads_.emplace_back(offset, offset + out.size());
    return memory_.Read(offset, out);
  }
  bool ReadAnyOf(const StoredExtent& extent) const {
    return std::any_of(reads_.begin(), reads_.end(), [&](const auto& read) {
      return read.first < extent.offset + extent.size && extent.offset < read.second;
    });
  }

 private:
  MemorySource memory_;
  mutable std::mutex mutex_;
  mutable std::vector<std::pair<std::uint64_t, std::uint64_t>> reads_;
};

// Reading the definitions of a mod reads the head and those files' data, not the assets
// that lie between and after them.
TEST(ReaderSourceTest, ReadsOnlyTheHeadAndTheFilesItDecodes) {
  ArchiveWriter writer;
  const Bytes model = test::RandomBytes(300000, 6);
  const Bytes sound = test::RandomBytes(200000, 7);
  ASSERT_TRUE(writer.AddFile("objects3d\\VELSCOUT.3DO", model).ok());
  ASSERT_TRUE(writer.AddFile("units\\VELSCOUT.FBI", test::DefinitionText(900, 8)).ok());
  ASSERT_TRUE(writer.AddFile("units\\VELWARDN.FBI", test::DefinitionText(1300, 9)).ok());
  ASSERT_TRUE(writer.AddFile("zounds\\VELSHOT.WAV", sound).ok());
  WriteOptions options;
  options.headerKey = 0x5A;  // the key layer comes off what is read, wherever it lies
  const Bytes archive = test::BuildArchive(writer, options);

  const RecordingSource source(archive);
  Result<ArchiveReader> reader = ArchiveReader::Open(source);
  ASSERT_TRUE(reader.ok()) << reader.message();
  const std::optional<std::uint32_t> units = reader->Find("units", EntryKind::Directory);
  ASSERT_TRUE(units.has_value());
  ChunkDecoder decoder;
  for (std::uint32_t index : reader->Children(*units)) {
    Result<Bytes> content = reader->ReadFile(index, decoder);
    ASSERT_TRUE(content.ok()) << content.message();
  }
  // Where the assets lie, told from the same bytes in memory.
  Result<ArchiveReader> inMemory = ArchiveReader::Open(archive);
  ASSERT_TRUE(inMemory.ok());
  fixtures::TempFolder folder;
  test::WriteFile(folder / "a.ufo", archive);
  Result<ArchiveFile> file = ArchiveFile::Open(folder / "a.ufo", archive.size());
  ASSERT_TRUE(file.ok());
  file->SetHeaderKey(inMemory->headerKey());
  for (const char* asset : {"objects3d\\VELSCOUT.3DO", "zounds\\VELSHOT.WAV"}) {
    const std::optional<std::uint32_t> index = inMemory->Find(asset, EntryKind::File);
    ASSERT_TRUE(index.has_value());
    const Result<StoredExtent> extent = LocateStoredData(*file, inMemory->entry(*index).file);
    ASSERT_TRUE(extent.ok()) << extent.message();
    EXPECT_FALSE(source.ReadAnyOf(*extent)) << asset << " was read";
  }
}

// An archive opened from disk reads as it does from memory.
TEST(LoadedArchiveTest, ReadsAsTheBytesInMemoryRead) {
  ArchiveWriter writer;
  const Bytes pulse = test::DefinitionText(500, 11);  // borrowed by the writer
  const Bytes beam = test::DefinitionText(800, 12);
  ASSERT_TRUE(writer.AddFile("units\\VELSCOUT.FBI", test::DefinitionText(70000, 10)).ok());
  ASSERT_TRUE(writer.AddFile("weapons\\VEL_PULSE.TDF", pulse, Compression::Stored).ok());
  ASSERT_TRUE(writer.AddFile("weapons\\VEL_BEAM.TDF", beam, Compression::Zlib).ok());
  WriteOptions options;
  options.headerKey = 0x7D;
  const Bytes archive = test::BuildArchive(writer, options);
  fixtures::TempFolder folder;
  test::WriteFile(folder / "a.ufo", archive);
  Result<std::unique_ptr<LoadedArchive>> loaded = LoadedArchive::Read(folder / "a.ufo");
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  Result<ArchiveReader> inMemory = ArchiveReader::Open(archive);
  ASSERT_TRUE(inMemory.ok());
  const ArchiveReader& reader = (*loaded)->reader();
  ASSERT_EQ(reader.entries().size(), inMemory->entries().size());
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
    EXPECT_EQ(reader.FullPath(i), inMemory->FullPath(i));
    if (reader.entry(i).isDirectory) continue;
    const Result<Bytes> read = reader.ReadFile(i);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_TRUE(*read == *inMemory->ReadFile(i)) << reader.FullPath(i);
  }
}

}  // namespace
}  // namespace marrowick::archive
