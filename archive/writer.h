// Builds a version-1 archive from directories and files added in order. Every entry
// is checked as it is added, so that the writer never produces an archive that the
// reader refuses: paths must have no empty, "." or ".." component, stay within the
// depth and length limits, and never put two names that differ only by letter case
// in one directory (a repeated directory is the same directory). Content passed as a
// span is not copied: it must stay valid and unchanged until the archive is built.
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

#include "archive/format.h"
#include "archive/result.h"

namespace marrowick::archive {

struct WriteOptions {
  Compression compression = Compression::Lz77;
  unsigned threads = 0;          // 0: one per core
  int zlibLevel = 6;
  std::uint32_t headerKey = 0;   // 0 or 1..255 (file-level obfuscation)
};

class ArchiveWriter {
 public:
  ArchiveWriter();

  // Adds a directory and any missing directories above it; an existing directory
  // (found ignoring case) is reused.
  Status AddDirectory(std::string_view path);

  // Adds a file, creating the directories of its path. The span form borrows the
  // content; the vector form keeps it.
  Status AddFile(std::string_view path, std::span<const std::byte> content);
  Status AddFile(std::string_view path, std::vector<std::byte>&& content);

  // The complete archive: header, directory block, then file data in directory order.
  // Chunks are compressed on `threads` threads; the bytes do not depend on that number.
  Result<std::vector<std::byte>> Build(const WriteOptions& options = {}) const;

  // Builds the archive and writes it to a new file beside `target`, which replaces
  // `target` only once it is complete and flushed. On failure `target` is unchanged.
  Status WriteTo(const std::filesystem::path& target, const WriteOptions& options = {}) const;

 private:
  struct Node {
    std::string name;
    bool isDirectory = false;
    std::span<const std::byte> content;
    std::vector<std::byte> owned;  // the content, when the writer keeps it
    std::vector<std::uint32_t> children;
    std::unordered_map<std::string, std::uint32_t> byFoldedName;
  };
  class Layout;

  Result<std::uint32_t> EnsureDirectories(const std::vector<std::string_view>& parts, std::size_t count);
  std::uint32_t AddChild(std::uint32_t parent, std::string_view name, bool isDirectory);
  std::optional<std::uint32_t> FindChild(std::uint32_t parent, std::string_view name) const;

  std::vector<Node> nodes_;  // node 0 is the root
};

}  // namespace marrowick::archive
