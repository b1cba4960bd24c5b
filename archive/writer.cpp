#include "archive/writer.h"

#include <string>

#include "archive/atomic_file.h"
#include "archive/byte_order.h"
#include "archive/chunk_compressor.h"
#include "archive/key_layer.h"
#include "archive/path.h"

namespace marrowick::archive {
namespace {

Result<std::vector<std::string_view>> CheckedParts(std::string_view path) {
  if (path.empty()) return Error{"empty path"};
  if (path.size() > MaxPathLength) return Error{"path is longer than " + std::to_string(MaxPathLength) + " bytes"};
  if (path.find('\0') != std::string_view::npos) return Error{"path holds a NUL byte"};
  std::vector<std::string_view> parts = SplitArchivePath(path);
  if (parts.size() > MaxDepth) return Error{"path has more than " + std::to_string(MaxDepth) + " levels"};
  for (std::string_view part : parts) {
    if (part.empty()) return Error{"path \"" + std::string(path) + "\" has an empty component"};
    if (part == "." || part == "..")
      return Error{"path \"" + std::string(path) + "\" has a \".\" or \"..\" component"};
  }
  return parts;
}

}  // namespace

ArchiveWriter::ArchiveWriter() : nodes_(1) { nodes_[0].isDirectory = true; }

std::optional<std::uint32_t> ArchiveWriter::FindChild(std::uint32_t parent, std::string_view name) const {
  const auto& index = nodes_[parent].byFoldedName;
  const auto it = index.find(LowerCaseName(name));
  if (it == index.end()) return std::nullopt;
  return it->second;
}

std::uint32_t ArchiveWriter::AddChild(std::uint32_t parent, std::string_view name, bool isDirectory) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  Node node;
  node.name = std::string(name);
  node.isDirectory = isDirectory;
  nodes_.push_back(std::move(node));
  nodes_[parent].children.push_back(index);
  nodes_[parent].byFoldedName.emplace(LowerCaseName(name), index);
  return index;
}

// Finds or creates the directories named by the first `count` parts. Nothing is
// created unless all of them can be: a part that names an existing file fails first.
Result<std::uint32_t> ArchiveWriter::EnsureDirectories(const std::vector<std::string_view>& parts, std::size_t count) {
  std::uint32_t current = 0;
  std::size_t existing = 0;
  for (; existing < count; ++existing) {
    const std::optional<std::uint32_t> child = FindChild(current, parts[existing]);
    if (!child) break;
    if (!nodes_[*child].isDirectory)
      return Error{"\"" + std::string(parts[existing]) + "\" is a file, not a directory"};
    current = *child;
  }
  for (std::size_t i = existing; i < count; ++i) current = AddChild(current, parts[i], true);
  return current;
}

Status ArchiveWriter::AddDirectory(std::string_view path) {
  Result<std::vector<std::string_view>> parts = CheckedParts(path);
  if (!parts) return parts.error();
  Result<std::uint32_t> directory = EnsureDirectories(*parts, parts->size());
  if (!directory) return directory.error();
  return {};
}

Status ArchiveWriter::AddFile(std::string_view path, std::span<const std::byte> content) {
  Result<std::vector<std::string_view>> parts = CheckedParts(path);
  if (!parts) return parts.error();
  if (content.size() > MaxFileSize)
    return Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"};
  // Check the whole path before anything is created.
  std::uint32_t current = 0;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const std::optional<std::uint32_t> child = FindChild(current, (*parts)[i]);
    if (!child) break;
    const bool last = i + 1 == parts->size();
    if (last) {
      if (nodes_[*child].isDirectory) return Error{"\"" + std::string(path) + "\" names a directory"};
      return Error{"\"" + std::string(path) + "\" is already in the archive"};
    }
    if (!nodes_[*child].isDirectory)
      return Error{"\"" + std::string((*parts)[i]) + "\" is a file, not a directory"};
    current = *child;
  }
  Result<std::uint32_t> parent = EnsureDirectories(*parts, parts->size() - 1);
  if (!parent) return parent.error();
  const std::uint32_t file = AddChild(*parent, parts->back(), false);
  nodes_[file].content = content;
  return {};
}

Status ArchiveWriter::AddFile(std::string_view path, std::vector<std::byte>&& content) {
  if (Status s = AddFile(path, std::span<const std::byte>(content)); !s) return s;
  // The vector's buffer moves with it, so the span taken above stays valid.
  nodes_.back().owned = std::move(content);
  return {};
}

// Lays the directory block out depth-first: [record][entries] then, for each entry,
// its name and its file record or subdirectory. File records get their data offsets
// once the block's end is known.
class ArchiveWriter::Layout {
 public:
  Layout(const std::vector<Node>& nodes, std::vector<std::byte>& out) : nodes_(nodes), out_(out) {}

  void EmitDirectory(std::uint32_t node) {
    const std::vector<std::uint32_t>& children = nodes_[node].children;
    const std::size_t record = out_.size();
    AppendU32(out_, static_cast<std::uint32_t>(children.size()));
    AppendU32(out_, static_cast<std::uint32_t>(record + DirectoryRecordSize));
    const std::size_t list = out_.size();
    out_.resize(list + EntrySize * children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Node& child = nodes_[children[i]];
      const std::size_t nameOffset = out_.size();
      out_.insert(out_.end(), reinterpret_cast<const std::byte*>(child.name.data()),
                  reinterpret_cast<const std::byte*>(child.name.data() + child.name.size()));
      out_.push_back(std::byte{0});
      const std::size_t dataOffset = out_.size();
      std::byte* entry = out_.data() + list + EntrySize * i;
      StoreU32(entry, static_cast<std::uint32_t>(nameOffset));
      StoreU32(entry + 4, static_cast<std::uint32_t>(dataOffset));
      entry[8] = static_cast<std::byte>(child.isDirectory ? KindDirectory : KindFile);
      if (child.isDirectory) {
        EmitDirectory(children[i]);
      } else {
        fileRecords.push_back({children[i], dataOffset});
        out_.resize(out_.size() + FileRecordSize);
      }
    }
  }

  struct PendingRecord {
    std::uint32_t node;
    std::size_t offset;
  };
  std::vector<PendingRecord> fileRecords;  // in data order

 private:
  const std::vector<Node>& nodes_;
  std::vector<std::byte>& out_;
};

Result<std::vector<std::byte>> ArchiveWriter::Build(const WriteOptions& options) const {
  if (options.headerKey > 0xFF) return Error{"a header key must be 0 or 1..255"};
  if (options.compression != Compression::Stored && options.compression != Compression::Lz77 &&
      options.compression != Compression::Zlib)
    return Error{"unknown compression"};

  std::vector<std::byte> out(HeaderSize);
  Layout layout(nodes_, out);
  layout.EmitDirectory(0);
  const std::uint64_t directoryEnd = out.size();

  // Cut every file into blocks and compress them all at once.
  const bool chunked = options.compression != Compression::Stored;
  std::vector<std::span<const std::byte>> blocks;
  if (chunked) {
    for (const auto& record : layout.fileRecords) {
      const std::span<const std::byte> content = nodes_[record.node].content;
      for (std::size_t at = 0; at < content.size(); at += ChunkPlainSize)
        blocks.push_back(content.subspan(at, std::min<std::size_t>(ChunkPlainSize, content.size() - at)));
    }
  }
  Result<std::vector<std::vector<std::byte>>> chunks =
      CompressChunks(blocks, options.compression, options.zlibLevel, options.threads);
  if (!chunks) return chunks.error();

  // Size the archive before allocating it.
  std::uint64_t total = directoryEnd;
  if (chunked) {
    total += 4 * std::uint64_t{blocks.size()};
    for (const auto& chunk : *chunks) total += chunk.size();
  } else {
    for (const auto& record : layout.fileRecords) total += nodes_[record.node].content.size();
  }
  if (total > MaxArchiveSize) return Error{"archive would be larger than 2 GiB"};
  out.reserve(static_cast<std::size_t>(total));

  std::size_t nextChunk = 0;
  for (const auto& record : layout.fileRecords) {
    const std::span<const std::byte> content = nodes_[record.node].content;
    std::byte* fileRecord = out.data() + record.offset;
    StoreU32(fileRecord, static_cast<std::uint32_t>(out.size()));
    StoreU32(fileRecord + 4, static_cast<std::uint32_t>(content.size()));
    fileRecord[8] = static_cast<std::byte>(options.compression);
    if (!chunked) {
      out.insert(out.end(), content.begin(), content.end());
      continue;
    }
    const std::size_t count = (content.size() + ChunkPlainSize - 1) / ChunkPlainSize;
    for (std::size_t k = 0; k < count; ++k) AppendU32(out, static_cast<std::uint32_t>((*chunks)[nextChunk + k].size()));
    for (std::size_t k = 0; k < count; ++k) {
      std::vector<std::byte>& chunk = (*chunks)[nextChunk + k];
      out.insert(out.end(), chunk.begin(), chunk.end());
      std::vector<std::byte>().swap(chunk);
    }
    nextChunk += count;
  }

  StoreU32(out.data(), Marker);
  StoreU32(out.data() + 4, Version1);
  StoreU32(out.data() + 8, static_cast<std::uint32_t>(directoryEnd));
  StoreU32(out.data() + 12, options.headerKey);
  StoreU32(out.data() + 16, HeaderSize);
  KeyLayer(options.headerKey).Apply(std::span<std::byte>(out).subspan(HeaderSize), HeaderSize);
  return out;
}

Status ArchiveWriter::WriteTo(const std::filesystem::path& target, const WriteOptions& options) const {
  Result<std::vector<std::byte>> bytes = Build(options);
  if (!bytes) return bytes.error();
  return ReplaceFile(target, *bytes);
}

}  // namespace marrowick::archive
