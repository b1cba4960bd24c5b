// Helpers for the archive tests: byte buffers from text, the whole-archive test vector
// of docs/archive-format.md ("Test vectors"), hand-made directory blocks for damaged
// archives, and files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/read/archive_source.h"
#include "archive/read/reader.h"
#include "archive/write/writer.h"

namespace marrowick::archive::test {

using Bytes = std::vector<std::byte>;

Bytes ToBytes(std::string_view text);
Bytes ToBytes(std::initializer_list<int> values);
std::string ToString(std::span<const std::byte> bytes);

// Deterministic pseudo-random bytes and text.
Bytes RandomBytes(std::size_t size, std::uint32_t seed);
Bytes DefinitionText(std::size_t size, std::uint32_t seed);  // text that looks like a definition file

// The 143-byte archive of docs/archive-format.md ("A whole archive": HeaderKey 0x7D,
// one LZ77 chunk) and its one file's content.
Bytes VectorArchive();
inline constexpr std::string_view VectorContent = "[UNITINFO]\r\n{\r\n\tUnitName=TEST;\r\n}\r\n";

// Builds an archive with the writer, or fails the calling test.
Bytes BuildArchive(const ArchiveWriter& writer, const WriteOptions& options = {});

// Re-encodes a written archive under another header key: removes the file-level
// layer at each offset and applies the new one, and writes the new key.
Bytes WithHeaderKey(Bytes archive, std::uint32_t headerKey);

// An archive assembled by hand: a 20-byte header, then whatever bytes follow, at
// absolute offsets. The header takes DirectorySize, HeaderKey 0 and Start 20 unless set.
class RawArchive {
 public:
  RawArchive();
  RawArchive& U32(std::uint32_t value);
  RawArchive& U8(std::uint8_t value);
  RawArchive& Text(std::string_view text);  // with its NUL
  RawArchive& Raw(std::span<const std::byte> bytes);
  std::uint32_t here() const { return static_cast<std::uint32_t>(bytes_.size()); }
  // Sets DirectorySize to the current end unless given.
  Bytes Finish(std::uint32_t directorySize = 0, std::uint32_t start = 20) const;

 private:
  Bytes bytes_;
};

// A file's bytes, and a file written with exactly these bytes.
Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes);
// Names of the entries of a folder, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

// An archive opened both ways the reader takes one: from the span of its bytes, and
// through a source that copies out what is asked for, as a file on disk is read
// (archive/read/archive_source.h). Both must read the same, and refuse the same.
struct OpenedWay {
  const char* way;  // "from memory" or "through a source", for a failed check's message
  Result<ArchiveReader> reader;
};
class BothWays {
 public:
  explicit BothWays(std::span<const std::byte> archive, const ReaderLimits& limits = {});
  std::vector<OpenedWay>& ways() { return ways_; }

 private:
  std::unique_ptr<MemorySource> source_;
  std::vector<OpenedWay> ways_;
};

// The id of a process that has ended, as a save or pack killed part way leaves in the
// name of its temporary file.
pid_t EndedProcess();

}  // namespace marrowick::archive::test
