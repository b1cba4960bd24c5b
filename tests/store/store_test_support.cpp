#include "store_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>

#include "archive/hpi.h"

namespace marrowick::store_test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ = fs::temp_directory_path() /
          ("marrowick-store-" + std::to_string(random()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

ArchiveEntry Dir(std::string path) { return {std::move(path), "", true}; }
ArchiveEntry File(std::string path, std::string content) {
  return {std::move(path), std::move(content), false};
}

void PrintTo(const ArchiveEntry& entry, std::ostream* out) {
  if (entry.isDirectory) {
    *out << "Dir(\"" << entry.path << "\")";
  } else {
    *out << "File(\"" << entry.path << "\", \"" << entry.content << "\")";
  }
}

void WriteArchive(const std::string& archivePath, const std::vector<ArchiveEntry>& entries,
                  int compression) {
  const std::uint32_t pack = hpi::HPICreate(archivePath.c_str(), 0);
  ASSERT_NE(pack, 0u) << archivePath;
  for (const ArchiveEntry& entry : entries) {
    if (entry.isDirectory) {
      ASSERT_NE(hpi::HPICreateDirectory(pack, entry.path.c_str()), 0) << entry.path;
    } else {
      ASSERT_NE(hpi::HPIAddFileFromMemory(pack, entry.path.c_str(),
                                          entry.content.empty() ? nullptr : entry.content.data(),
                                          static_cast<std::int32_t>(entry.content.size())),
                0)
          << entry.path;
    }
  }
  ASSERT_NE(hpi::HPIPackArchive(pack, compression), 0) << archivePath;
}

std::vector<ArchiveEntry> ReadArchive(const std::string& archivePath) {
  std::vector<ArchiveEntry> entries;
  const std::uint32_t archive = hpi::HPIOpen(archivePath.c_str());
  EXPECT_NE(archive, 0u) << archivePath;
  if (archive == 0) return entries;
  std::vector<char> name(hpi::NameBufferSize, '\0');
  std::int32_t cursor = 0;
  while (true) {
    std::int32_t kind = 0;
    std::int32_t size = 0;
    cursor = hpi::HPIGetFiles(archive, cursor, name.data(), &kind, &size);
    if (cursor == 0) break;
    ArchiveEntry entry{std::string(name.data()), "", kind != hpi::KindFile};
    if (!entry.isDirectory) {
      const std::uint32_t file = hpi::HPIOpenFile(archive, entry.path.c_str());
      EXPECT_NE(file, 0u) << entry.path;
      entry.content.assign(static_cast<std::size_t>(size), '\0');
      if (file != 0) {
        hpi::HPIGet(entry.content.data(), file, 0, size);
        hpi::HPICloseFile(file);
      }
    }
    entries.push_back(std::move(entry));
  }
  hpi::HPIClose(archive);
  return entries;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

namespace {

std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// The archive's file-level key layer: the byte that XORs with a stored byte at an
// offset to give the plain byte (0 when the archive is not obfuscated).
class KeyLayer {
 public:
  explicit KeyLayer(const std::string& archive) : key_(U32At(archive, 12)) {}
  char Apply(char byte, std::size_t offset) const {
    if (key_ == 0) return byte;
    const auto r = static_cast<std::uint8_t>((key_ << 2) | (key_ >> 6));
    return static_cast<char>(static_cast<std::uint8_t>(byte) ^ r ^ (offset & 0xFF));
  }

 private:
  std::uint32_t key_;
};

// The offset of the first occurrence of pattern in the plain bytes from start on.
std::size_t FindPlain(const std::string& archive, const KeyLayer& layer, std::string_view pattern,
                      std::size_t start, std::size_t end) {
  for (std::size_t at = start; at + pattern.size() <= end; ++at) {
    bool found = true;
    for (std::size_t i = 0; i < pattern.size() && found; ++i) {
      found = layer.Apply(archive[at + i], at + i) == pattern[i];
    }
    if (found) return at;
  }
  return std::string::npos;
}

}  // namespace

void DamageChunk(const std::string& archivePath, std::size_t chunkIndex) {
  std::string bytes = ReadBytes(archivePath);
  ASSERT_GE(bytes.size(), 20u);
  const KeyLayer layer(bytes);
  std::size_t at = U32At(bytes, 8);  // file data begins where the directory ends
  for (std::size_t seen = 0;; ++seen) {
    at = FindPlain(bytes, layer, "SQSH", at, bytes.size());
    ASSERT_NE(at, std::string::npos) << "chunk " << chunkIndex << " not found";
    if (seen == chunkIndex) break;
    at += 4;
  }
  bytes[at + 15] = static_cast<char>(bytes[at + 15] ^ 0x01);  // lowest checksum byte
  WriteBytes(archivePath, bytes);
}

void RenameStored(const std::string& archivePath, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadBytes(archivePath);
  ASSERT_GE(bytes.size(), 20u);
  const KeyLayer layer(bytes);
  // A stored name ends with a NUL; matching it too keeps "AB" from hitting "ABC".
  const std::string stored = from + '\0';
  const std::size_t at = FindPlain(bytes, layer, stored, 20, U32At(bytes, 8));
  ASSERT_NE(at, std::string::npos) << from;
  for (std::size_t i = 0; i < to.size(); ++i) bytes[at + i] = layer.Apply(to[i], at + i);
  WriteBytes(archivePath, bytes);
}

std::vector<std::string> TreeBelow(const fs::path& root) {
  std::vector<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    paths.push_back(fs::relative(item.path(), root).generic_string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

UnPacked FileSlot(std::string path, std::string content) {
  UnPacked slot;
  slot.UnpackedFile = std::move(path);
  slot.PFileSize = static_cast<std::int32_t>(content.size());
  slot.Data = std::move(content);
  return slot;
}

UnPacked DirSlot(std::string path) {
  UnPacked slot;
  slot.UnpackedFile = std::move(path);
  slot.IsDir = DirectoryMark;
  return slot;
}

}  // namespace marrowick::store_test
