// Reads a version-1 archive from a span of its bytes, or from a source that reads them
// where they lie (archive/read/archive_source.h): then only the header and the directory
// are read when it opens, and each file's data when the file is read, so that reading
// a few files of a large archive costs what those files take. Open checks the header
// and walks the whole directory tree once, refusing anything malformed (out-of-range
// offsets, cycles, too deep a tree, unterminated names, unknown kinds); file data is
// decoded and checked only when a file is read, every offset and size against the
// archive's size before anything is read or allocated for it. The reader does not own
// the archive bytes or the source: the caller keeps them alive while the reader is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/format/chunk.h"
#include "archive/format/format.h"
#include "archive/format/key_layer.h"
#include "archive/read/archive_source.h"
#include "archive/read/file_content.h"
#include "archive/result.h"

namespace marrowick::archive {

struct ReaderLimits {
  std::uint32_t maxDepth = MaxDepth;          // path components of any entry
  std::size_t maxPathLength = MaxPathLength;  // bytes of any full path
  std::uint32_t maxFileSize = MaxFileSize;    // plain bytes of a file that can be read
};

// One entry of the archive's directory tree as the reader decoded it: a file or a
// directory, with its place in the tree.
struct DirectoryEntry {
  std::string_view name;     // as stored; points into the reader's copy of the directory
  std::uint32_t parent = 0;  // index of the parent directory entry, or RootDirectory
  bool isDirectory = false;
  FileRecord file;               // files only
  std::uint32_t firstChild = 0;  // directories only: range in the reader's child list
  std::uint32_t childCount = 0;
  std::uint32_t pathLength = 0;  // bytes of the full path
};

enum class EntryKind { File, Directory };

class ArchiveReader {
 public:
  // The id of the root directory where an entry index is expected.
  static constexpr std::uint32_t RootDirectory = 0xFFFFFFFF;

  static Result<ArchiveReader> Open(std::span<const std::byte> archive, const ReaderLimits& limits = {});
  static Result<ArchiveReader> Open(const ArchiveSource& source, const ReaderLimits& limits = {});

  std::uint32_t headerKey() const { return headerKey_; }
  std::uint32_t directorySize() const { return directoryEnd_; }

  // Every entry, a directory before its contents, each directory's entries in stored order.
  std::span<const DirectoryEntry> entries() const { return entries_; }
  const DirectoryEntry& entry(std::uint32_t index) const { return entries_[index]; }

  // Entry indexes of a directory's entries in stored order (RootDirectory for the root).
  std::span<const std::uint32_t> Children(std::uint32_t directory) const;

  // The full path of an entry, its components joined by "\".
  std::string FullPath(std::uint32_t index) const;

  // Finds an entry by full path without regard to letter case; the first match in
  // stored order wins. The empty path names the root directory.
  std::optional<std::uint32_t> Find(std::string_view path, EntryKind kind) const;

  // Every entry whose full path is path without regard to letter case, in stored
  // order: a folder "UNITS" beside "units", or "FEATURES\corpses" beside
  // "features\Corpses", is found with the other. The empty path names the root.
  std::vector<std::uint32_t> FindAll(std::string_view path, EntryKind kind) const;

  // Checks a file's data without decoding it (CheckStoredData): where it lies, each
  // chunk's header and checksum. What passes may still fail to decode, but rarely.
  Status CheckFile(std::uint32_t index) const;

  // Decodes a file's plain content, checking every chunk.
  Result<std::vector<std::byte>> ReadFile(std::uint32_t index) const;
  Result<std::vector<std::byte>> ReadFile(std::uint32_t index, ChunkDecoder& decoder) const;
  // The same, into memory that the caller gives (DecodeFileContent), such as a buffer
  // that serves file after file.
  Status DecodeFile(std::uint32_t index, ChunkDecoder& decoder, const ContentMemory& memory) const;

 private:
  class TreeWalker;
  struct Header {
    std::uint32_t headerKey = 0;
    std::uint32_t directoryStart = 0;
    std::uint32_t directoryEnd = 0;
  };

  ArchiveReader(std::span<const std::byte> archive, const ArchiveSource* source, const ReaderLimits& limits,
                const Header& header);
  // Checks the header, given the archive's first bytes (all 20 where it has them).
  static Result<Header> CheckHeader(std::span<const std::byte> start, std::uint64_t archiveSize);
  // Walks the directory block that directory_ holds.
  static Result<ArchiveReader> Walked(ArchiveReader reader);
  void BuildLookup();
  // Reads a file's data as it is stored through source_, key layer off: the FileSize
  // stored bytes, or the chunk-size table and the chunks.
  Status ReadStoredData(const FileRecord& record, std::vector<std::byte>& stored) const;
  std::optional<std::uint32_t> FindChild(std::uint32_t directory, std::string_view name, bool wantDirectory) const;

  std::span<const std::byte> archive_;  // the whole archive, unless it is read through source_
  const ArchiveSource* source_ = nullptr;
  std::uint64_t archiveSize_ = 0;
  ReaderLimits limits_;
  std::uint32_t headerKey_;
  KeyLayer keys_;
  std::uint32_t directoryStart_ = 0;
  std::uint32_t directoryEnd_ = 0;
  std::vector<std::byte> directory_;  // decoded bytes [Start, DirectorySize)
  std::vector<DirectoryEntry> entries_;
  std::vector<std::uint32_t> children_;
  std::uint32_t rootFirst_ = 0;
  std::uint32_t rootCount_ = 0;
  // First entry of each (parent, kind, name ignoring case), keyed by a folded hash.
  std::unordered_multimap<std::uint64_t, std::uint32_t> lookup_;
};

}  // namespace marrowick::archive
