// Builds a version-1 archive from directories and files added in order. Every entry
// added by path is checked as it is added, so that the writer never produces an
// archive that the reader refuses: paths must have no empty, "." or ".." component,
// stay within the depth and length limits, and never put two names that differ only
// by letter case in one directory (a repeated directory is the same directory).
// Content passed as a span is not copied: it must stay valid and unchanged until the
// archive is built or written.
//
// A file may also be carried over from another archive as the bytes it is stored as
// (its chunk-size table and chunks), which the writer copies without decoding them, so
// that a rewrite keeps every file it does not change as it was (archive/write/entry_rewrite.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/format/format.h"
#include "archive/read/archive_file.h"
#include "archive/result.h"
#include "archive/write/archive_lock.h"
#include "archive/write/chunk_compressor.h"

namespace marrowick::archive {

struct WriteOptions {
  Compression compression = Compression::Lz77;  // for files added without their own
  unsigned threads = 0;                         // 0: the processors the process may use (archive/system/processors.h)
  int zlibLevel = 6;
  std::uint32_t headerKey = 0;  // 0 or 1..255 (file-level obfuscation)
  // Sees every byte of carried data as it is copied (StoredFileData), so that a caller
  // can check what it writes without reading it a second time.
  DataInspector inspectCarried;
  // How WriteTo(target) takes its turn with other writers of the target.
  LockOptions lock;
};

// A file's data as it lies in another archive: `size` bytes at `offset` of `source`,
// read with the file-level key layer removed: the FileSize stored bytes (Compression
// Stored), or the chunk-size table followed by the chunks (Lz77 or Zlib). Chunks do not
// depend on where they lie, so they stay valid wherever the writer puts them.
struct StoredFileData {
  const ArchiveFile* source = nullptr;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  Compression compression = Compression::Stored;
  std::uint32_t plainSize = 0;
};

class PieceSink;  // where a written archive's bytes go (writer.cpp)

class ArchiveWriter {
 public:
  using NodeId = std::uint32_t;
  static constexpr NodeId RootNode = 0;

  ArchiveWriter();

  // Adds a directory and any missing directories above it; an existing directory
  // (found ignoring case) is reused.
  Status AddDirectory(std::string_view path);

  // Adds a file, creating the directories of its path. The span form borrows the
  // content; the vector form keeps it. The file is compressed with `compression`
  // when it is given, else with the archive's compression.
  Status AddFile(std::string_view path, std::span<const std::byte> content,
                 std::optional<Compression> compression = std::nullopt);
  Status AddFile(std::string_view path, std::vector<std::byte>&& content);
  // A file whose content `load` gives while the archive is written, read on one of
  // the writer's threads just before it is compressed, so that reading files overlaps
  // compressing others. A failure of `load` fails the write with its error.
  Status AddFile(std::string_view path, ContentLoader load, std::optional<Compression> compression = std::nullopt);

  // Takes over another archive's tree entry by entry, with the names as stored and
  // without the checks above: an archive may hold names that the writer would refuse,
  // and a rewrite must keep them. The caller read the tree with ArchiveReader, which
  // keeps the same depth and length limits. A file comes either as the bytes it is
  // stored as there, borrowed and copied without being decoded, or as new content with
  // its own compression. Each returns the new entry's node, to be given as the parent
  // of what it holds.
  NodeId CarryDirectory(NodeId parent, std::string_view name);
  NodeId CarryFile(NodeId parent, std::string_view name, const StoredFileData& data);
  NodeId CarryFile(NodeId parent, std::string_view name, std::span<const std::byte> content, Compression compression);

  // The complete archive: header, directory block, then file data in directory order.
  // Files are read and their chunks compressed on `threads` threads while the first
  // files are already written; the bytes do not depend on that number.
  Result<std::vector<std::byte>> Build(const WriteOptions& options = {}) const;

  // Builds the archive and writes it to a new file beside `target`, which replaces
  // `target` only once it is complete and flushed. On failure `target` is unchanged.
  // Without a header key, nothing is joined in memory: carried data is copied from its
  // source archive file to the new one, inside the system where it can be. The write
  // holds the target's lock (archive/write/archive_lock.h), taken as options.lock says; a
  // lock held by another writer that is not waited for fails it with an error of kind
  // Busy that names that writer.
  Status WriteTo(const std::filesystem::path& target, const WriteOptions& options = {}) const;
  // The same, by a caller that holds the lock of the archive it writes (lock.target()),
  // for a write that depends on what it read of the archive after taking it.
  // options.lock is not used.
  Status WriteTo(const ArchiveLock& lock, const WriteOptions& options = {}) const;

 private:
  struct Node {
    std::string name;
    bool isDirectory = false;
    std::span<const std::byte> content;      // plain content
    ContentLoader load;                      // gives the content, in place of `content`
    std::vector<std::byte> owned;            // the content, when the writer keeps it
    std::optional<Compression> compression;  // of a file; the archive's when absent
    std::optional<StoredFileData> stored;    // data carried as it is, in place of content
    std::vector<NodeId> children;
    std::unordered_map<std::string, NodeId> byFoldedName;
  };
  class Layout;

  Result<std::vector<std::string_view>> CheckedNewFile(std::string_view path) const;
  Result<NodeId> EnsureDirectories(const std::vector<std::string_view>& parts, std::size_t count);
  NodeId AddChild(NodeId parent, std::string_view name, bool isDirectory);
  std::optional<NodeId> FindChild(NodeId parent, std::string_view name) const;
  Status Stream(const WriteOptions& options, PieceSink& sink) const;

  std::vector<Node> nodes_;  // node 0 is the root
};

}  // namespace marrowick::archive
