#include "archive/write/writer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "archive/format/byte_order.h"
#include "archive/format/key_layer.h"
#include "archive/format/path.h"
#include "archive/read/archive_file.h"
#include "archive/system/atomic_file.h"
#include "archive/write/chunk_compressor.h"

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
    if (part == "." || part == "..") return Error{"path \"" + std::string(path) + "\" has a \".\" or \"..\" component"};
  }
  return parts;
}

bool IsKnown(Compression compression) {
  return compression == Compression::Stored || compression == Compression::Lz77 || compression == Compression::Zlib;
}

// The most carried data read at once for an inspector, unless one file is larger.
constexpr std::uint64_t InspectedBatch = 1 << 20;
// The most bytes of new files gathered before they are written.
constexpr std::size_t WriteBatch = 256 * 1024;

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
    if (!nodes_[*child].isDirectory) return Error{"\"" + std::string((*parts)[i]) + "\" is a file, not a directory"};
    current = *child;
  }
  return parts;
}

Status ArchiveWriter::AddFile(std::string_view path, std::span<const std::byte> content,
                              std::optional<Compression> compression) {
  if (content.size() > MaxFileSize) return Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"};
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

Status ArchiveWriter::AddFile(std::string_view path, ContentLoader load, std::optional<Compression> compression) {
  if (!load) return Error{"no content given for \"" + std::string(path) + "\""};
  if (Status s = AddFile(path, std::span<const std::byte>(), compression); !s) return s;
  nodes_.back().load = std::move(load);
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

ArchiveWriter::NodeId ArchiveWriter::CarryFile(NodeId parent, std::string_view name, std::span<const std::byte> content,
                                               Compression compression) {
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

// Where the archive's bytes go as they are made, in file order after the head; the
// head itself comes last, once every file's place is known.
class PieceSink {
 public:
  virtual ~PieceSink() = default;
  virtual Status Bytes(std::span<const std::span<const std::byte>> pieces) = 0;
  // Data carried from another archive as it is stored there.
  virtual Status Carried(const StoredFileData& data) = 0;
  // The complete head, which goes over the first head.size() bytes.
  virtual Status Finish(std::span<const std::byte> head) = 0;
};

// Lays out the head, then hands every file's data to `sink` in data order as it is
// read and compressed (ChunkPipeline), so that writing overlaps the work on later files.
Status ArchiveWriter::Stream(const WriteOptions& options, PieceSink& sink) const {
  if (options.headerKey > 0xFF) return Error{"a header key must be 0 or 1..255"};
  if (!IsKnown(options.compression)) return Error{"unknown compression"};

  std::vector<std::byte> head(HeaderSize);
  Layout layout(nodes_, head);
  layout.EmitDirectory(RootNode);
  const std::uint64_t directoryEnd = head.size();

  auto methodOf = [&](const Node& node) { return node.compression.value_or(options.compression); };
  std::vector<ChunkPipeline::Input> inputs;
  for (const auto& record : layout.fileRecords) {
    const Node& node = nodes_[record.node];
    if (!node.stored) inputs.push_back(ChunkPipeline::Input{node.content, node.load, methodOf(node)});
  }
  ChunkPipeline pipeline(std::move(inputs), options.zlibLevel, options.threads);

  // The head's place is filled for now and written over at the end.
  const std::vector<std::byte> placeholder(head.size());
  const std::span<const std::byte> first[] = {placeholder};
  if (Status written = sink.Bytes(first); !written) return written;

  std::uint64_t position = directoryEnd;
  std::vector<std::byte> table;
  std::vector<std::span<const std::byte>> pieces;
  for (const auto& record : layout.fileRecords) {
    const Node& node = nodes_[record.node];
    const Compression method = methodOf(node);
    std::byte* fileRecord = head.data() + record.offset;
    StoreU32(fileRecord, static_cast<std::uint32_t>(position));
    fileRecord[8] = static_cast<std::byte>(method);
    if (node.stored) {
      StoreU32(fileRecord + 4, node.stored->plainSize);
      position += node.stored->size;
      if (position > MaxArchiveSize) return Error{"archive would be larger than 2 GiB"};
      if (Status written = sink.Carried(*node.stored); !written) return written;
      continue;
    }
    Result<const ChunkPipeline::Output*> made = pipeline.Next();
    if (!made) return made.error();
    const ChunkPipeline::Output& file = **made;
    StoreU32(fileRecord + 4, static_cast<std::uint32_t>(file.content.size()));
    pieces.clear();
    if (method == Compression::Stored) {
      pieces.push_back(file.content);
    } else {
      table.clear();
      for (const std::span<const std::byte> chunk : file.chunks)
        AppendU32(table, static_cast<std::uint32_t>(chunk.size()));
      pieces.push_back(table);
      for (const std::span<const std::byte> chunk : file.chunks) pieces.push_back(chunk);
    }
    for (std::span<const std::byte> piece : pieces) position += piece.size();
    if (position > MaxArchiveSize) return Error{"archive would be larger than 2 GiB"};
    if (Status written = sink.Bytes(pieces); !written) return written;
  }

  StoreU32(head.data(), Marker);
  StoreU32(head.data() + 4, Version1);
  StoreU32(head.data() + 8, static_cast<std::uint32_t>(directoryEnd));
  StoreU32(head.data() + 12, options.headerKey);
  StoreU32(head.data() + 16, HeaderSize);
  return sink.Finish(head);
}

namespace {

// Joins the archive in memory.
class MemorySink : public PieceSink {
 public:
  MemorySink(std::vector<std::byte>& out, const WriteOptions& options) : out_(out), options_(options) {}
  Status Bytes(std::span<const std::span<const std::byte>> pieces) override {
    for (std::span<const std::byte> piece : pieces) out_.insert(out_.end(), piece.begin(), piece.end());
    return {};
  }
  Status Carried(const StoredFileData& data) override {
    const std::size_t at = out_.size();
    out_.resize(at + static_cast<std::size_t>(data.size));
    const std::span<std::byte> place = std::span<std::byte>(out_).subspan(at);
    if (Status read = data.source->Read(data.offset, place); !read) return read;
    if (options_.inspectCarried) options_.inspectCarried(data.offset, place);
    return {};
  }
  Status Finish(std::span<const std::byte> head) override {
    std::copy(head.begin(), head.end(), out_.begin());
    return {};
  }

 private:
  std::vector<std::byte>& out_;
  const WriteOptions& options_;
};

// Writes the archive into the new file as it is made. The small files that come one
// after another are gathered into one block of up to WriteBatch bytes and written with
// one call, rather than a call each. Carried data that follows on in its source is
// copied in one go: all of a run when nobody inspects it, else a batch of whole files
// of up to InspectedBatch bytes (or one larger file), so that the inspector sees every
// file whole.
class FileSinkWriter : public PieceSink {
 public:
  FileSinkWriter(FileSink& sink, const WriteOptions& options, std::uint64_t largestCarried)
      : sink_(sink), options_(options) {
    // One block for every batch, taken once and not cleared, since fresh memory costs
    // more than the copy itself.
    if (options.inspectCarried) {
      size_ = static_cast<std::size_t>(std::max(InspectedBatch, largestCarried));
      block_ = std::make_unique_for_overwrite<std::byte[]>(size_);
    }
  }

  Status Bytes(std::span<const std::span<const std::byte>> pieces) override {
    if (Status copied = FlushCarried(); !copied) return copied;
    std::size_t size = 0;
    for (std::span<const std::byte> piece : pieces) size += piece.size();
    if (gathered_.size() + size > WriteBatch) {
      if (Status written = FlushGathered(); !written) return written;
    }
    if (size > WriteBatch) return sink_.Write(pieces);
    // The pieces are the caller's only until its next call: they are copied.
    if (gathered_.capacity() == 0) gathered_.reserve(WriteBatch);
    for (std::span<const std::byte> piece : pieces) gathered_.insert(gathered_.end(), piece.begin(), piece.end());
    return {};
  }

  Status Carried(const StoredFileData& data) override {
    if (Status written = FlushGathered(); !written) return written;
    const bool follows = runSize_ > 0 && data.source == runSource_ && data.offset == runOffset_ + runSize_ &&
                         !(options_.inspectCarried && runSize_ + data.size > InspectedBatch);
    if (follows) {
      runSize_ += data.size;
      return {};
    }
    if (Status copied = FlushCarried(); !copied) return copied;
    runSource_ = data.source;
    runOffset_ = data.offset;
    runSize_ = data.size;
    return {};
  }

  Status Finish(std::span<const std::byte> head) override {
    if (Status written = FlushGathered(); !written) return written;
    if (Status copied = FlushCarried(); !copied) return copied;
    return sink_.WriteAt(0, head);
  }

 private:
  Status FlushGathered() {
    if (gathered_.empty()) return {};
    const Status written = sink_.Write(gathered_);
    gathered_.clear();
    return written;
  }

  Status FlushCarried() {
    if (runSize_ == 0) return {};
    const std::uint64_t size = std::exchange(runSize_, 0);
    return options_.inspectCarried
               ? runSource_->CopyThrough(sink_, runOffset_, size, std::span<std::byte>(block_.get(), size_),
                                         options_.inspectCarried)
               : runSource_->CopyTo(sink_, runOffset_, size);
  }

  FileSink& sink_;
  const WriteOptions& options_;
  std::vector<std::byte> gathered_;  // new files' bytes not yet written
  std::unique_ptr<std::byte[]> block_;
  std::size_t size_ = 0;
  const ArchiveFile* runSource_ = nullptr;
  std::uint64_t runOffset_ = 0;
  std::uint64_t runSize_ = 0;
};

}  // namespace

Result<std::vector<std::byte>> ArchiveWriter::Build(const WriteOptions& options) const {
  std::vector<std::byte> out;
  MemorySink sink(out, options);
  if (Status built = Stream(options, sink); !built) return built.error();
  // The key layer depends on each byte's offset, so it goes over the joined archive.
  KeyLayer(options.headerKey).Apply(std::span<std::byte>(out).subspan(HeaderSize), HeaderSize);
  return out;
}

Status ArchiveWriter::WriteTo(const std::filesystem::path& target, const WriteOptions& options) const {
  const ArchiveLock lock = ArchiveLock::Take(target, options.lock);
  if (!lock.mayWrite()) return lock.error();
  return WriteTo(lock, options);
}

Status ArchiveWriter::WriteTo(const ArchiveLock& lock, const WriteOptions& options) const {
  if (!lock.mayWrite()) return lock.error();
  const std::filesystem::path& target = lock.target();
  if (options.headerKey != 0) {
    // The key layer depends on each byte's offset, so the archive is joined first.
    Result<std::vector<std::byte>> bytes = Build(options);
    if (!bytes) return bytes.error();
    return ReplaceFile(target, *bytes);
  }
  std::uint64_t largestCarried = 0;
  for (const Node& node : nodes_)
    if (node.stored) largestCarried = std::max(largestCarried, node.stored->size);
  return ReplaceFile(target, [this, &options, largestCarried](FileSink& sink) {
    FileSinkWriter writer(sink, options, largestCarried);
    return Stream(options, writer);
  });
}

}  // namespace marrowick::archive
