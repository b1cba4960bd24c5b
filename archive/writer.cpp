#include "archive/writer.h"

#include <algorithm>
#include <memory>
#include <string>

#include "archive/archive_file.h"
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

bool IsKnown(Compression compression) {
  return compression == Compression::Stored || compression == Compression::Lz77 || compression == Compression::Zlib;
}

// The most carried data read at once for an inspector, unless one file is larger.
constexpr std::uint64_t InspectedBatch = 1 << 20;

std::size_t ChunkCount(std::size_t plainSize) { return (plainSize + ChunkPlainSize - 1) / ChunkPlainSize; }

}  // namespace

ArchiveWriter::ArchiveWriter() : nodes_(1) { nodes_[0].isDirectory = true; }

std::optional<ArchiveWriter::NodeId> ArchiveWriter::FindChild(NodeId parent, std::string_view name) const {
  const auto& index = nodes_[parent].byFoldedName;
  const auto it = index.find(LowerCaseName(name));
  if (it == index.end()) return std::nullopt;
  return it->second;
}

ArchiveWriter::NodeId ArchiveWriter::AddChild(NodeId parent, std::string_view name, bool isDirectory) {
  const auto index = static_cast<NodeId>(nodes_.size());
  Node node;
  node.name = std::string(name);
  node.isDirectory = isDirectory;
  nodes_.push_back(std::move(node));
  nodes_[parent].children.push_back(index);
  // The first of several names that are equal ignoring case is the one found, as the
  // reader finds it.
  nodes_[parent].byFoldedName.emplace(LowerCaseName(name), index);
  return index;
}

// Finds or creates the directories named by the first `count` parts. Nothing is
// created unless all of them can be: a part that names an existing file fails first.
Result<ArchiveWriter::NodeId> ArchiveWriter::EnsureDirectories(const std::vector<std::string_view>& parts,
                                                               std::size_t count) {
  NodeId current = RootNode;
  std::size_t existing = 0;
  for (; existing < count; ++existing) {
    const std::optional<NodeId> child = FindChild(current, parts[existing]);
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
  Result<NodeId> directory = EnsureDirectories(*parts, parts->size());
  if (!directory) return directory.error();
  return {};
}

// The parts of a file path that can be added: valid, and naming neither an entry that
// is already there nor a place below a file.
Result<std::vector<std::string_view>> ArchiveWriter::CheckedNewFile(std::string_view path) const {
  Result<std::vector<std::string_view>> parts = CheckedParts(path);
  if (!parts) return parts.error();
  NodeId current = RootNode;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const std::optional<NodeId> child = FindChild(current, (*parts)[i]);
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
  return parts;
}

Status ArchiveWriter::AddFile(std::string_view path, std::span<const std::byte> content,
                              std::optional<Compression> compression) {
  if (content.size() > MaxFileSize)
    return Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"};
  if (compression && !IsKnown(*compression)) return Error{"unknown compression"};
  Result<std::vector<std::string_view>> parts = CheckedNewFile(path);
  if (!parts) return parts.error();
  Result<NodeId> parent = EnsureDirectories(*parts, parts->size() - 1);
  if (!parent) return parent.error();
  const NodeId file = AddChild(*parent, parts->back(), false);
  nodes_[file].content = content;
  nodes_[file].compression = compression;
  return {};
}

Status ArchiveWriter::AddFile(std::string_view path, std::vector<std::byte>&& content) {
  if (Status s = AddFile(path, std::span<const std::byte>(content)); !s) return s;
  // The vector's buffer moves with it, so the span taken above stays valid.
  nodes_.back().owned = std::move(content);
  return {};
}

ArchiveWriter::NodeId ArchiveWriter::CarryDirectory(NodeId parent, std::string_view name) {
  return AddChild(parent, name, true);
}

ArchiveWriter::NodeId ArchiveWriter::CarryFile(NodeId parent, std::string_view name, const StoredFileData& data) {
  const NodeId file = AddChild(parent, name, false);
  nodes_[file].compression = data.compression;
  nodes_[file].stored = data;
  return file;
}

ArchiveWriter::NodeId ArchiveWriter::CarryFile(NodeId parent, std::string_view name,
                                               std::span<const std::byte> content, Compression compression) {
  const NodeId file = AddChild(parent, name, false);
  nodes_[file].content = content;
  nodes_[file].compression = compression;
  return file;
}

// Lays the directory block out depth-first: [record][entries] then, for each entry,
// its name and its file record or subdirectory. File records get their data offsets
// once the block's end is known.
class ArchiveWriter::Layout {
 public:
  Layout(const std::vector<Node>& nodes, std::vector<std::byte>& out) : nodes_(nodes), out_(out) {}

  void EmitDirectory(NodeId node) {
    const std::vector<NodeId>& children = nodes_[node].children;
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
    NodeId node;
    std::size_t offset;
  };
  std::vector<PendingRecord> fileRecords;  // in data order

 private:
  const std::vector<Node>& nodes_;
  std::vector<std::byte>& out_;
};

// One stretch of the archive after its head: bytes in memory (plain stored content,
// chunk tables and chunks made here), or carried data of a source archive.
struct ArchiveWriter::Piece {
  std::span<const std::byte> bytes;
  const ArchiveFile* source = nullptr;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;

  std::uint64_t length() const { return source != nullptr ? size : bytes.size(); }
};

// The archive as a list of pieces in file order: the header and directory block, then
// each file's data.
struct ArchiveWriter::Assembly {
  std::vector<std::byte> head;
  std::vector<std::vector<std::byte>> made;
  std::vector<Piece> pieces;
  std::uint64_t size = 0;
};

Result<ArchiveWriter::Assembly> ArchiveWriter::Assemble(const WriteOptions& options) const {
  if (options.headerKey > 0xFF) return Error{"a header key must be 0 or 1..255"};
  if (!IsKnown(options.compression)) return Error{"unknown compression"};

  Assembly assembly;
  std::vector<std::byte>& head = assembly.head;
  head.resize(HeaderSize);
  Layout layout(nodes_, head);
  layout.EmitDirectory(RootNode);
  const std::uint64_t directoryEnd = head.size();

  auto methodOf = [&](const Node& node) { return node.compression.value_or(options.compression); };
  auto compressed = [&](const Node& node) { return !node.stored && methodOf(node) != Compression::Stored; };

  // Cut every file that needs compressing into blocks, one list a method, and compress
  // each list on all cores.
  std::vector<std::span<const std::byte>> blocks[2];
  auto listOf = [](Compression method) { return method == Compression::Lz77 ? 0 : 1; };
  for (const auto& record : layout.fileRecords) {
    const Node& node = nodes_[record.node];
    if (!compressed(node)) continue;
    auto& list = blocks[listOf(methodOf(node))];
    for (std::size_t at = 0; at < node.content.size(); at += ChunkPlainSize)
      list.push_back(node.content.subspan(at, std::min<std::size_t>(ChunkPlainSize, node.content.size() - at)));
  }
  std::vector<std::vector<std::byte>> chunks[2];
  const Compression methods[2] = {Compression::Lz77, Compression::Zlib};
  for (int m = 0; m < 2; ++m) {
    if (blocks[m].empty()) continue;
    Result<std::vector<std::vector<std::byte>>> made =
        CompressChunks(blocks[m], methods[m], options.zlibLevel, options.threads);
    if (!made) return made.error();
    chunks[m] = std::move(made).value();
  }

  // Size the archive before anything is laid out after its head.
  std::uint64_t total = directoryEnd;
  std::size_t pieceCount = 1;
  for (const auto& record : layout.fileRecords) {
    const Node& node = nodes_[record.node];
    if (node.stored) {
      total += node.stored->size;
      ++pieceCount;
    } else if (!compressed(node)) {
      total += node.content.size();
      ++pieceCount;
    } else {
      const std::size_t count = ChunkCount(node.content.size());
      total += 4 * std::uint64_t{count};
      pieceCount += 1 + count;
    }
  }
  for (const auto& list : chunks)
    for (const auto& chunk : list) total += chunk.size();
  if (total > MaxArchiveSize) return Error{"archive would be larger than 2 GiB"};
  assembly.size = total;

  assembly.made.reserve(layout.fileRecords.size() + chunks[0].size() + chunks[1].size());
  assembly.pieces.reserve(pieceCount);
  assembly.pieces.emplace_back();  // the head, once it is complete
  std::size_t nextChunk[2] = {0, 0};
  std::uint64_t position = directoryEnd;
  for (const auto& record : layout.fileRecords) {
    const Node& node = nodes_[record.node];
    const Compression method = methodOf(node);
    std::byte* fileRecord = head.data() + record.offset;
    StoreU32(fileRecord, static_cast<std::uint32_t>(position));
    StoreU32(fileRecord + 4, static_cast<std::uint32_t>(node.stored ? node.stored->plainSize : node.content.size()));
    fileRecord[8] = static_cast<std::byte>(method);
    if (node.stored) {
      assembly.pieces.push_back(Piece{{}, node.stored->source, node.stored->offset, node.stored->size});
      position += node.stored->size;
      continue;
    }
    if (!compressed(node)) {
      assembly.pieces.push_back(Piece{node.content});
      position += node.content.size();
      continue;
    }
    const int m = listOf(method);
    const std::size_t count = ChunkCount(node.content.size());
    std::vector<std::byte>& table = assembly.made.emplace_back();
    table.reserve(4 * count);
    for (std::size_t k = 0; k < count; ++k)
      AppendU32(table, static_cast<std::uint32_t>(chunks[m][nextChunk[m] + k].size()));
    assembly.pieces.push_back(Piece{table});
    position += table.size();
    for (std::size_t k = 0; k < count; ++k) {
      std::vector<std::byte>& chunk = assembly.made.emplace_back(std::move(chunks[m][nextChunk[m] + k]));
      assembly.pieces.push_back(Piece{chunk});
      position += chunk.size();
    }
    nextChunk[m] += count;
  }

  StoreU32(head.data(), Marker);
  StoreU32(head.data() + 4, Version1);
  StoreU32(head.data() + 8, static_cast<std::uint32_t>(directoryEnd));
  StoreU32(head.data() + 12, options.headerKey);
  StoreU32(head.data() + 16, HeaderSize);
  assembly.pieces.front() = Piece{head};
  return assembly;
}

Result<std::vector<std::byte>> ArchiveWriter::Build(const WriteOptions& options) const {
  Result<Assembly> assembly = Assemble(options);
  if (!assembly) return assembly.error();
  std::vector<std::byte> out(static_cast<std::size_t>(assembly->size));
  std::size_t at = 0;
  for (const Piece& piece : assembly->pieces) {
    const std::span<std::byte> place = std::span<std::byte>(out).subspan(at, static_cast<std::size_t>(piece.length()));
    if (piece.source != nullptr) {
      if (Status read = piece.source->Read(piece.offset, place); !read) return read.error();
      if (options.inspectCarried) options.inspectCarried(piece.offset, place);
    } else {
      std::copy(piece.bytes.begin(), piece.bytes.end(), place.begin());
    }
    at += place.size();
  }
  KeyLayer(options.headerKey).Apply(std::span<std::byte>(out).subspan(HeaderSize), HeaderSize);
  return out;
}

Status ArchiveWriter::WriteTo(const std::filesystem::path& target, const WriteOptions& options) const {
  if (options.headerKey != 0) {
    // The key layer depends on each byte's offset, so the archive is joined first.
    Result<std::vector<std::byte>> bytes = Build(options);
    if (!bytes) return bytes.error();
    return ReplaceFile(target, *bytes);
  }
  Result<Assembly> assembly = Assemble(options);
  if (!assembly) return assembly.error();
  const std::vector<Piece>& pieces = assembly->pieces;
  return ReplaceFile(target, [&pieces, &options](FileSink& sink) -> Status {
    std::vector<std::span<const std::byte>> run;
    // Carried data on its way to be inspected: one block for every batch, taken once
    // and not cleared, since fresh memory costs more than the copy itself.
    std::uint64_t largest = InspectedBatch;
    for (const Piece& piece : pieces)
      if (piece.source != nullptr) largest = std::max(largest, piece.size);
    std::unique_ptr<std::byte[]> block;
    if (options.inspectCarried) block = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(largest));
    const std::span<std::byte> buffer(block.get(), block ? static_cast<std::size_t>(largest) : 0);
    for (std::size_t i = 0; i < pieces.size();) {
      // Runs of bytes in memory go out together.
      if (pieces[i].source == nullptr) {
        run.clear();
        for (; i < pieces.size() && pieces[i].source == nullptr; ++i) run.push_back(pieces[i].bytes);
        if (Status written = sink.Write(run); !written) return written;
        continue;
      }
      // Carried data that follows on in its source is copied in one go: all of a run
      // when nobody inspects it, else a batch of whole files of up to InspectedBatch
      // bytes (or one larger file), so that the inspector sees every file whole.
      const ArchiveFile* source = pieces[i].source;
      const std::uint64_t offset = pieces[i].offset;
      std::uint64_t size = pieces[i].size;
      for (++i; i < pieces.size() && pieces[i].source == source && pieces[i].offset == offset + size; ++i) {
        if (options.inspectCarried && size + pieces[i].size > InspectedBatch) break;
        size += pieces[i].size;
      }
      const Status copied = options.inspectCarried
                                ? source->CopyThrough(sink, offset, size, buffer, options.inspectCarried)
                                : source->CopyTo(sink, offset, size);
      if (!copied) return copied;
    }
    return {};
  });
}

}  // namespace marrowick::archive
