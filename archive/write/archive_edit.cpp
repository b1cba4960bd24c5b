#include "archive/write/archive_edit.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "archive/format/chunk.h"
#include "archive/format/entry_name.h"
#include "archive/format/path.h"
#include "archive/read/archive_file.h"
#include "archive/read/reader.h"
#include "archive/read/rewrite_reading.h"
#include "archive/read/stored_data.h"
#include "archive/write/writer.h"

namespace marrowick::archive {
namespace {

using NodeId = std::uint32_t;
constexpr NodeId Root = 0;
constexpr std::uint32_t NoEntry = std::numeric_limits<std::uint32_t>::max();

// The tree that the archive will have once the changes are made: its directories and
// files in their order, each file carrying the archive's entry it was read from (to be
// copied as stored) or the new content that a change gave it.
class EditedTree {
 public:
  EditedTree(const ArchiveFile& file, const ArchiveReader& reader) : file_(file), reader_(reader) {
    nodes_.emplace_back();  // the root
    std::vector<NodeId> nodeOf(reader.entries().size());
    for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
      const DirectoryEntry& entry = reader.entry(i);
      const NodeId parent = entry.parent == ArchiveReader::RootDirectory ? Root : nodeOf[entry.parent];
      nodeOf[i] = Append(parent, std::string(entry.name), entry.isDirectory);
      nodes_[nodeOf[i]].entry = i;
    }
  }

  // Makes one change; a refusal leaves the tree in a state that is never written.
  std::optional<Error> Apply(std::size_t index, const FileChange& change, std::vector<FileChangeConflict>& conflicts) {
    index_ = index;
    conflicts_ = &conflicts;
    switch (change.kind) {
      case FileChangeKind::Put: return Put(change);
      case FileChangeKind::Remove: return Remove(change);
      case FileChangeKind::Move: return Move(change);
      case FileChangeKind::MakeFolder: return MakeFolderAt(ArchivePathOf(change.path));
    }
    return Refused("unknown change");
  }

  // Hands the tree to the writer: directories and new files as they are, every other
  // file as it is stored, its check made as it is copied (under the id of its node).
  // Fails where a file's data cannot be located, naming the file.
  Result<std::monostate> Carry(ArchiveWriter& writer, StoredDataChecks& checks, std::string& causePath) const {
    std::vector<std::pair<NodeId, ArchiveWriter::NodeId>> pending;  // nodes whose children are to carry
    pending.emplace_back(Root, ArchiveWriter::RootNode);
    while (!pending.empty()) {
      const auto [node, written] = pending.back();
      pending.pop_back();
      // Children are carried in order; the directories among them are walked after, in
      // any order, since the writer keeps each directory's children in the order added.
      for (const NodeId child : nodes_[node].children) {
        const Node& item = nodes_[child];
        if (item.isDirectory) {
          pending.emplace_back(child, writer.CarryDirectory(written, item.name));
        } else if (item.content) {
          writer.CarryFile(written, item.name, *item.content, item.method);
        } else {
          const FileRecord& record = reader_.entry(item.entry).file;
          const Result<StoredExtent> extent = LocateStoredData(file_, record);
          if (!extent) {
            causePath = PathOf(child);
            return extent.error();
          }
          checks.Expect(child, *extent, record);
          writer.CarryFile(written, item.name,
                           StoredFileData{&file_, extent->offset, extent->size,
                                          static_cast<Compression>(record.compression), record.fileSize});
        }
      }
    }
    return std::monostate{};
  }

  // Whether the last refusal was of a name that another entry has.
  bool NameTaken() const { return nameTaken_; }

  // A node's full path, as the new archive spells it.
  std::string PathOf(NodeId node) const {
    std::string path = nodes_[node].name;
    for (NodeId up = nodes_[node].parent; up != Root; up = nodes_[up].parent) path = nodes_[up].name + "\\" + path;
    return path;
  }

 private:
  struct Node {
    std::string name;
    bool isDirectory = true;
    NodeId parent = Root;
    std::vector<NodeId> children;
    std::uint32_t entry = NoEntry;                      // the archive's entry it was read from
    std::optional<std::span<const std::byte>> content;  // new content
    Compression method = Compression::Lz77;             // of new content
  };

  NodeId Append(NodeId parent, std::string name, bool isDirectory) {
    const auto id = static_cast<NodeId>(nodes_.size());
    Node node;
    node.name = std::move(name);
    node.isDirectory = isDirectory;
    node.parent = parent;
    nodes_.push_back(std::move(node));
    nodes_[parent].children.push_back(id);
    return id;
  }

  void Detach(NodeId node) { std::erase(nodes_[nodes_[node].parent].children, node); }

  // The entry of folder named name: spelled so, else the first that differs only in
  // letter case; of the kind asked for, when one is.
  std::optional<NodeId> Child(NodeId folder, std::string_view name, std::optional<bool> directory = {}) const {
    std::optional<NodeId> folded;
    for (const NodeId child : nodes_[folder].children) {
      const Node& item = nodes_[child];
      if ((directory && item.isDirectory != *directory) || !NamesEqual(item.name, name)) continue;
      if (item.name == name) return child;
      if (!folded) folded = child;
    }
    return folded;
  }

  static Error Refused(std::string message, ErrorKind kind = ErrorKind::Other) {
    return Error{std::move(message), kind};
  }
  // A name that another entry of the folder has.
  Error Taken(NodeId existing) {
    nameTaken_ = true;
    return Refused(PathOf(existing) + " is already in the archive");
  }

  // The folder that holds the last name of the path, as far as it exists: the deepest
  // folder found, and how many names of the path lead to it; a file on the way is
  // refused. `moving`, when given, may not be on the way (a folder into itself).
  struct Found {
    NodeId folder = Root;
    std::size_t depth = 0;  // names of the path that lead to folder
  };
  Result<Found> FolderOf(const std::vector<std::string_view>& names, std::optional<NodeId> moving = {}) const {
    Found found;
    for (; found.depth + 1 < names.size(); ++found.depth) {
      const std::optional<NodeId> next = Child(found.folder, names[found.depth], true);
      if (!next) {
        if (const std::optional<NodeId> file = Child(found.folder, names[found.depth], false))
          return Error{"\"" + PathOf(*file) + "\" is a file, not a folder"};
        break;
      }
      if (moving && *next == *moving) return Error{"\"" + PathOf(*moving) + "\" cannot move into itself"};
      found.folder = *next;
    }
    return found;
  }

  // Makes the folders of names[depth .. count) below folder; gives the last.
  NodeId MakeFolders(NodeId folder, const std::vector<std::string_view>& names, std::size_t depth, std::size_t count) {
    for (std::size_t i = depth; i < count; ++i) folder = Append(folder, std::string(names[i]), true);
    return folder;
  }

  // Finds the entry of a path (file or folder).
  std::optional<NodeId> Find(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    const std::vector<std::string_view> names = SplitArchivePath(path);
    NodeId folder = Root;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
      const std::optional<NodeId> next = Child(folder, names[i], true);
      if (!next) return std::nullopt;
      folder = *next;
    }
    return Child(folder, names.back());
  }

  // Whether the file that a change drops holds what the change expects; a conflict is
  // noted when it does not, and the change goes on, so that every conflict is told.
  void Expect(const std::optional<ContentHash>& expected, std::optional<NodeId> file, std::string_view asked) {
    if (!expected) return;
    FileChangeConflict conflict;
    conflict.change = index_;
    if (!file) {
      conflict.cause = Error{"no file " + std::string(asked) + " in the archive", ErrorKind::NoSuchEntry};
      conflict.path = std::string(asked);
      conflicts_->push_back(std::move(conflict));
      return;
    }
    conflict.path = PathOf(*file);
    const Node& node = nodes_[*file];
    const Result<ContentHash> hash = node.content ? Result<ContentHash>(ContentHashOf(*node.content))
                                                  : StoredContentHash(file_, reader_.entry(node.entry).file, decoder_);
    if (!hash) {
      conflict.cause = Error{conflict.path + " cannot be read: " + hash.message(), ErrorKind::Damaged};
    } else if (*hash != *expected) {
      conflict.found = *hash;
      conflict.cause =
          Error{"the content hash of " + conflict.path + " is " + hash->Hex() + ", not " + expected->Hex()};
    } else {
      return;
    }
    conflicts_->push_back(std::move(conflict));
  }

  std::optional<Error> Put(const FileChange& change) {
    const std::string path = ArchivePathOf(change.path);
    if (std::optional<std::string> problem = NewEntryPathProblem(path)) return Refused(*problem);
    const std::vector<std::string_view> names = SplitArchivePath(path);
    Result<Found> found = FolderOf(names);
    if (!found) return Refused(found.message());
    const bool folderThere = found->depth + 1 == names.size();
    const std::optional<NodeId> existing = folderThere ? Child(found->folder, names.back()) : std::nullopt;
    if (existing && nodes_[*existing].isDirectory) return Refused("\"" + PathOf(*existing) + "\" is a folder");
    if (existing && !change.replace) return Taken(*existing);
    Expect(change.expected, existing, path);
    if (existing) {
      Node& file = nodes_[*existing];
      if (!file.content) file.method = RecompressionOf(reader_.entry(file.entry).file);
      file.content = change.content;
      return std::nullopt;
    }
    const NodeId folder = MakeFolders(found->folder, names, found->depth, names.size() - 1);
    const NodeId file = Append(folder, std::string(names.back()), false);
    nodes_[file].content = change.content;
    nodes_[file].method = AddedFileCompression(reader_);
    return std::nullopt;
  }

  std::optional<Error> Remove(const FileChange& change) {
    const std::string path = ArchivePathOf(change.path);
    const std::optional<NodeId> node = Find(path);
    if (!node && change.expected) {
      Expect(change.expected, node, path);
      return std::nullopt;
    }
    if (!node) return Refused("no file or folder " + path + " in the archive", ErrorKind::NoSuchEntry);
    if (nodes_[*node].isDirectory && change.expected)
      return Refused(PathOf(*node) + " is a folder, which has no content hash");
    Expect(change.expected, node, path);
    Detach(*node);
    return std::nullopt;
  }

  std::optional<Error> Move(const FileChange& change) {
    const std::string from = ArchivePathOf(change.path);
    const std::string to = ArchivePathOf(change.to);
    const std::optional<NodeId> source = Find(from);
    if (!source) return Refused("no file or folder " + from + " in the archive", ErrorKind::NoSuchEntry);
    if (std::optional<std::string> problem = NewEntryPathProblem(to)) return Refused(*problem);
    const std::vector<std::string_view> names = SplitArchivePath(to);
    Result<Found> found = FolderOf(names, source);
    if (!found) return Refused(found.message());
    const bool folderThere = found->depth + 1 == names.size();
    const std::optional<NodeId> existing = folderThere ? Child(found->folder, names.back()) : std::nullopt;
    const bool directory = nodes_[*source].isDirectory;
    if (existing && *existing == *source) {
      if (nodes_[*source].name == names.back()) return Refused(PathOf(*source) + " has that name already");
    } else if (existing) {
      if (directory || nodes_[*existing].isDirectory || !change.replace) return Taken(*existing);
      Expect(change.expected, existing, to);
      Detach(*existing);
    } else {
      Expect(change.expected, existing, to);
    }
    const NodeId folder = MakeFolders(found->folder, names, found->depth, names.size() - 1);
    Node& moved = nodes_[*source];
    moved.name = std::string(names.back());
    if (moved.parent != folder) {
      Detach(*source);
      moved.parent = folder;
      nodes_[folder].children.push_back(*source);
    }
    if (directory) return WithinLimits(*source);
    return std::nullopt;
  }

  std::optional<Error> MakeFolderAt(const std::string& path) {
    if (std::optional<std::string> problem = NewEntryPathProblem(path)) return Refused(*problem);
    const std::vector<std::string_view> names = SplitArchivePath(path);
    Result<Found> found = FolderOf(names);
    if (!found) return Refused(found.message());
    if (found->depth + 1 == names.size()) {
      if (const std::optional<NodeId> existing = Child(found->folder, names.back())) return Taken(*existing);
    }
    MakeFolders(found->folder, names, found->depth, names.size());
    return std::nullopt;
  }

  // A moved folder's contents within the limits of a path, where they now stand.
  std::optional<Error> WithinLimits(NodeId folder) const {
    const std::string base = PathOf(folder);
    const std::size_t baseDepth = SplitArchivePath(base).size();
    std::vector<std::pair<NodeId, std::pair<std::size_t, std::size_t>>> pending{{folder, {baseDepth, base.size()}}};
    while (!pending.empty()) {
      const auto [node, at] = pending.back();
      pending.pop_back();
      if (at.first > MaxDepth || at.second > MaxPathLength)
        return Refused("the move would put " + PathOf(node) + " beyond the " + std::to_string(MaxDepth) +
                       " levels or " + std::to_string(MaxPathLength) + " bytes that a path of an archive may have");
      for (const NodeId child : nodes_[node].children)
        pending.push_back({child, {at.first + 1, at.second + 1 + nodes_[child].name.size()}});
    }
    return std::nullopt;
  }

  const ArchiveFile& file_;
  const ArchiveReader& reader_;
  std::vector<Node> nodes_;
  ChunkDecoder decoder_;  // for the content hashes of expected files
  std::size_t index_ = 0;
  std::vector<FileChangeConflict>* conflicts_ = nullptr;
  bool nameTaken_ = false;
};

FileChangeReport Failed(FileChangeOutcome outcome, Error cause) {
  FileChangeReport report;
  report.outcome.kind = outcome;
  report.outcome.cause = std::move(cause);
  return report;
}

// Refuses, before the archive is read, what no archive could take.
std::optional<FileChangeReport> RefusedBeforeReading(std::span<const FileChange> changes) {
  if (changes.empty()) return Failed(FileChangeOutcome::Refused, Error{"no change to make"});
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const FileChange& change = changes[i];
    std::optional<std::string> problem;
    if (change.kind == FileChangeKind::Put && change.content.size() > MaxFileSize)
      problem = ArchivePathOf(change.path) + ": file is larger than " + std::to_string(MaxFileSize) + " bytes";
    else if (change.kind == FileChangeKind::Put || change.kind == FileChangeKind::MakeFolder)
      problem = NewEntryPathProblem(ArchivePathOf(change.path));
    else if (change.kind == FileChangeKind::Move) problem = NewEntryPathProblem(ArchivePathOf(change.to));
    if (problem) {
      FileChangeReport report = Failed(FileChangeOutcome::Refused, Error{*problem});
      report.change = i;
      return report;
    }
  }
  return std::nullopt;
}

}  // namespace

FileChange PutFile(std::string path, std::span<const std::byte> content, bool replace,
                   std::optional<ContentHash> expected) {
  return FileChange{FileChangeKind::Put, std::move(path), {}, content, replace, expected};
}

FileChange RemoveEntry(std::string path, std::optional<ContentHash> expected) {
  return FileChange{FileChangeKind::Remove, std::move(path), {}, {}, false, expected};
}

FileChange MoveEntry(std::string from, std::string to, bool replace, std::optional<ContentHash> expected) {
  return FileChange{FileChangeKind::Move, std::move(from), std::move(to), {}, replace, expected};
}

FileChange MakeFolder(std::string path) {
  return FileChange{FileChangeKind::MakeFolder, std::move(path), {}, {}, false, {}};
}

FileChangeReport ApplyFileChanges(const std::filesystem::path& archivePath, std::span<const FileChange> changes,
                                  const FileChangeOptions& options) {
  if (std::optional<FileChangeReport> refused = RefusedBeforeReading(changes)) return std::move(*refused);

  // The lock comes first: what is read below is what the writer before this one left.
  const ArchiveLock lock = ArchiveLock::Take(archivePath, options.lock);
  if (lock.state() == ArchiveLock::State::Busy) {
    FileChangeReport busy = Failed(FileChangeOutcome::Busy, lock.error());
    busy.holder = lock.holder();
    return busy;
  }
  if (!lock.mayWrite()) return Failed(FileChangeOutcome::NotWritten, lock.error());

  Result<std::unique_ptr<ArchiveHead>> head = OpenArchiveHead(archivePath);
  if (!head) return Failed(FileChangeOutcome::NotOpened, head.error());
  ArchiveFile& file = (*head)->file;
  const ArchiveReader& reader = *(*head)->reader;

  EditedTree tree(file, reader);
  FileChangeReport report;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (std::optional<Error> refusal = tree.Apply(i, changes[i], report.conflicts)) {
      if (!report.conflicts.empty()) break;  // the conflicts come first: they may be why
      FileChangeReport refused = Failed(FileChangeOutcome::Refused, std::move(*refusal));
      refused.change = i;
      refused.nameTaken = tree.NameTaken();
      return refused;
    }
  }
  if (!report.conflicts.empty()) {
    report.outcome.kind = FileChangeOutcome::Changed;
    report.outcome.cause = report.conflicts.front().cause;
    return report;
  }

  ArchiveWriter writer;
  StoredDataChecks checks;  // made as the carried data is copied, so it is read once
  if (Result<std::monostate> carried = tree.Carry(writer, checks, report.causePath); !carried) {
    FileChangeReport failed = Failed(FileChangeOutcome::CannotCarry, carried.error());
    failed.causePath = std::move(report.causePath);
    return failed;
  }
  WriteOptions write;
  write.threads = options.threads;
  write.inspectCarried = [&checks](std::uint64_t offset, std::span<const std::byte> bytes) {
    checks.See(offset, bytes);
  };
  if (Status written = writer.WriteTo(lock, write); !written)
    return Failed(FileChangeOutcome::NotWritten, written.error());

  for (auto& [node, cause] : checks.Failures())
    report.keptDamaged.push_back({tree.PathOf(static_cast<std::uint32_t>(node)), std::move(cause)});
  for (const FileChange& change : changes) {
    report.newHashes.push_back(change.kind == FileChangeKind::Put ? std::optional(ContentHashOf(change.content))
                                                                  : std::nullopt);
  }
  report.linkCount = file.linkCount();
  report.outcome.kind = FileChangeOutcome::Written;
  return report;
}

Status WriteEmptyArchive(const std::filesystem::path& archivePath, bool replace, const LockOptions& lockOptions) {
  const ArchiveLock lock = ArchiveLock::Take(archivePath, lockOptions);
  if (!lock.mayWrite()) return lock.error();
  std::error_code unknown;
  if (!replace && std::filesystem::exists(std::filesystem::symlink_status(lock.target(), unknown)))
    return Error{archivePath.string() + " is there already"};
  return ArchiveWriter().WriteTo(lock);
}

}  // namespace marrowick::archive
