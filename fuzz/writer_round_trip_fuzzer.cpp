// libFuzzer target: a write-then-read round trip of the archive writer. The input is
// a script of entries to add; every entry that the writer accepts must come back from
// the archive it writes, found by its path (ignoring case) with its exact content,
// and nothing else may be in it. The archive is written in memory, with or without a
// header key, with each file's compression or the archive's, from content in memory or
// given by a loader, on one thread or on two (which must give the same bytes).
//
// Script: one options byte, then entries until the input ends:
//   kind byte: bit 0 directory, bits 1-2 the file's compression (0: the archive's,
//              1 stored, 2 LZ77, 3 zlib), bit 3 content given by a loader
//   path length byte, path bytes ("\" between levels)
//   files only: content length (2 bytes, little-endian), repeat count byte, content
//   bytes; the content is repeated that many times plus one, so that files span
//   several 64 KiB chunks without long inputs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "archive/read/reader.h"
#include "archive/write/writer.h"

using namespace marrowick::archive;

namespace {

class Script {
 public:
  explicit Script(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Done() const { return at_ >= bytes_.size(); }
  std::uint8_t Byte() { return Done() ? 0 : bytes_[at_++]; }
  std::span<const std::uint8_t> Take(std::size_t count) {
    const std::size_t n = std::min(count, bytes_.size() - at_);
    const auto taken = bytes_.subspan(at_, n);
    at_ += n;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

struct AddedFile {
  std::string path;
  std::vector<std::byte> content;
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(std::span<const std::uint8_t>(data, size));
  const std::uint8_t flags = script.Byte();
  WriteOptions options;
  static constexpr Compression Methods[] = {Compression::Stored, Compression::Lz77, Compression::Zlib};
  options.compression = Methods[flags % 3];
  options.headerKey = (flags & 0x04) != 0 ? (flags >> 3 | 1u) : 0;
  options.zlibLevel = flags & 0x08 ? 1 : 6;
  const bool twoThreads = (flags & 0x80) != 0;

  ArchiveWriter writer;
  // Contents live here while the writer borrows them; reserved so that they never move.
  std::vector<AddedFile> files;
  files.reserve(size);
  std::vector<std::string> directories;
  while (!script.Done()) {
    const std::uint8_t kind = script.Byte();
    const auto pathBytes = script.Take(script.Byte());
    const std::string path(pathBytes.begin(), pathBytes.end());
    if ((kind & 1) != 0) {
      if (writer.AddDirectory(path).ok()) directories.push_back(path);
      continue;
    }
    const std::size_t length = script.Byte() | static_cast<std::size_t>(script.Byte()) << 8;
    const std::size_t repeat = script.Byte() % 8 + 1u;
    const auto pattern = script.Take(length);
    AddedFile file{path, {}};
    for (std::size_t r = 0; r < repeat; ++r)
      for (std::uint8_t b : pattern) file.content.push_back(static_cast<std::byte>(b));
    const unsigned method = kind >> 1 & 3;
    const std::optional<Compression> compression =
        method == 0 ? std::nullopt : std::optional<Compression>(Methods[method - 1]);
    files.push_back(std::move(file));
    const AddedFile& added = files.back();
    const Status status =
        (kind & 8) != 0
            ? writer.AddFile(
                  added.path, [&added] { return Result<std::vector<std::byte>>(added.content); }, compression)
            : writer.AddFile(added.path, std::span<const std::byte>(added.content), compression);
    if (!status) files.pop_back();
  }

  options.threads = 1;
  Result<std::vector<std::byte>> archive = writer.Build(options);
  Check(archive.ok());
  if (twoThreads) {
    options.threads = 2;
    Result<std::vector<std::byte>> again = writer.Build(options);
    Check(again.ok() && *again == *archive);
  }

  Result<ArchiveReader> reader = ArchiveReader::Open(*archive);
  Check(reader.ok());
  Check(reader->headerKey() == options.headerKey);
  std::size_t fileEntries = 0;
  for (const DirectoryEntry& entry : reader->entries()) fileEntries += entry.isDirectory ? 0 : 1;
  Check(fileEntries == files.size());
  ChunkDecoder decoder;
  for (const AddedFile& file : files) {
    const std::optional<std::uint32_t> index = reader->Find(file.path, EntryKind::File);
    Check(index.has_value());
    Check(LowerCaseName(reader->FullPath(*index)) == LowerCaseName(file.path));
    Result<std::vector<std::byte>> content = reader->ReadFile(*index, decoder);
    Check(content.ok() && *content == file.content);
  }
  for (const std::string& directory : directories) Check(reader->Find(directory, EntryKind::Directory).has_value());
  return 0;
}
