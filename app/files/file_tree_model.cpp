/*
 * Presents the open archives as the top rows of one Qt item model, each with a FileTree below it.
 * Load reads the archives and ShowPending keeps them, but both rebuild the trees through
 * BuildTrees and then compare the archives with one another in MarkCopies. Indexes carry a
 * FileNode pointer, so a rebuild happens inside a model reset and after storedSizes_, which is
 * keyed by the same pointers, is cleared. The root's Row is the archive's place in archives_,
 * which leads from a node back to its archive. Stored sizes are looked up lazily from data().
 */
#include "app/files/file_tree_model.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include <sys/stat.h>

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "app/dialogs/message_text.h"
#include "app/tables/report_table_model.h"
#include "archive/format/path.h"
#include "archive/read/stored_data.h"
#include "store/load/archive_rank.h"

namespace marrowick {
namespace {

QString CompressionText(std::uint8_t compression) {
  switch (compression) {
    case 0: return QStringLiteral("stored");
    case 1: return QStringLiteral("LZ77");
    case 2: return QStringLiteral("zlib");
    default: return QStringLiteral("unknown (%1)").arg(compression);
  }
}

std::optional<FileTreeModel::DiskStamp> StampOf(const std::string& path) {
  struct stat status {};
  // No stamp means that the file could not be examined. ChangedOnDisk compares the optionals, so a
  // file missing both times counts as unchanged, and one that has appeared or vanished as changed.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileTreeModel::DiskStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                                  static_cast<std::uint64_t>(status.st_size),
                                  static_cast<std::int64_t>(status.st_mtim.tv_sec),
                                  static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

}  // namespace

FileTreeModel::FileTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
FileTreeModel::~FileTreeModel() = default;

// An archive that cannot be read keeps its row, with Error set and Loaded null, so that rows and
// archives_ stay in step. The trees are built only after the loop, when archives_ no longer grows.
void FileTreeModel::Load(const LineList& archives, const PendingFileChanges& pending) {
  beginResetModel();
  archives_.clear();
  storedSizes_.clear();
  for (const std::string& path : archives) {
    ArchiveFiles& files = archives_.emplace_back();
    files.Path = path;
    files.Stamp = StampOf(path);  // before the read: a change during it shows next time
    auto loaded = archive::LoadedArchive::Read(path);
    if (loaded) {
      files.Loaded = std::move(*loaded);
    } else {
      files.Error = loaded.message();
    }
  }
  BuildTrees(pending);
  endResetModel();
}

// Uses the readers already in memory, so nothing is read from disk here. The new trees have new
// nodes, and indexes or node pointers taken before are no longer valid.
void FileTreeModel::ShowPending(const PendingFileChanges& pending) {
  beginResetModel();
  // New nodes may get the addresses of old ones, and a size kept under such an address would be
  // shown for the wrong file.
  storedSizes_.clear();
  BuildTrees(pending);
  endResetModel();
}

void FileTreeModel::BuildTrees(const PendingFileChanges& pending) {
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    ArchiveFiles& files = archives_[i];
    const std::string name(ArchiveFileName(files.Path));
    if (files.Loaded == nullptr) {
      files.Tree.reset();
      continue;
    }
    files.Tree = std::make_unique<FileTree>(files.Loaded->reader(), name);
    for (const PendingFileChange& change : pending.ChangesOf(files.Path)) files.Tree->Apply(change);
    files.Tree->Renumber();
    // Set by hand because Renumber leaves the root's Row alone; ArchiveIndexOf depends on it.
    files.Tree->Root().Row = static_cast<int>(i);
  }
  MarkCopies();
}

// Runs over the trees with the waiting changes applied, so a file just put in takes part and a
// removed one does not. Files are grouped by lower-cased path, and then the highest-ranking
// archive of each group is found.
void FileTreeModel::MarkCopies() {
  // Every file by its path, letter case aside, with the archives that hold it.
  std::unordered_map<std::string, std::vector<std::pair<FileNode*, const std::string*>>> holders;
  for (ArchiveFiles& files : archives_) {
    if (!files.Tree) continue;
    std::vector<FileNode*> stack{&files.Tree->Root()};
    while (!stack.empty()) {
      FileNode* node = stack.back();
      stack.pop_back();
      node->HiddenBy.clear();
      node->Copies = 1;
      for (const auto& child : node->Children) stack.push_back(child.get());
      if (!node->IsFolder) holders[archive::LowerCaseName(PathOf(*node))].emplace_back(node, &files.Path);
    }
  }
  for (auto& [path, copies] : holders) {
    if (copies.size() < 2) continue;
    const std::string* used = copies.front().second;
    for (const auto& copy : copies) {
      // Only a higher rank takes over, so among equals the archive listed first stays. If the
      // second and third of three archives rank equally above the first, the second is used.
      if (CompareArchiveRanks(*copy.second, *used) > 0) used = copy.second;
    }
    for (auto& [node, archivePath] : copies) {
      node->Copies = static_cast<int>(copies.size());
      // Compares addresses, not text: both pointers lead to the Path of an entry in archives_,
      // which does not change meanwhile.
      if (archivePath != used) node->HiddenBy = *used;
    }
  }
}

// A null result has two causes: an invalid index, or the valid index of an archive that could not
// be read. Callers that must tell them apart check isValid() first, as data() does.
const FileNode* FileTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<const FileNode*>(index.internalPointer()) : nullptr;
}

// Climbs to the root and reads its Row, so it works for the model's own nodes and for those of a
// tree from TreeOf, which sets that Row too.
std::size_t FileTreeModel::ArchiveIndexOf(const FileNode& node) const {
  const FileNode* root = &node;
  while (root->Parent != nullptr) root = root->Parent;
  return static_cast<std::size_t>(root->Row);
}

const std::string& FileTreeModel::ArchiveOf(const FileNode& node) const { return archives_[ArchiveIndexOf(node)].Path; }

const FileNode* FileTreeModel::Find(const std::string& archive, const std::string& path) const {
  for (const ArchiveFiles& files : archives_) {
    if (files.Path == archive && files.Tree) return files.Tree->Find(path);
  }
  return nullptr;
}

QModelIndex FileTreeModel::IndexOf(const std::string& archive, const std::string& path) const {
  const FileNode* node = Find(archive, path);
  // An empty path finds the root, whose Row is the archive's row. An archive that could not be
  // read has no tree and gives an invalid index.
  return node != nullptr ? createIndex(node->Row, 0, const_cast<FileNode*>(node)) : QModelIndex();
}

bool FileTreeModel::ChangedOnDisk() const {
  return std::any_of(archives_.begin(), archives_.end(),
                     [](const ArchiveFiles& files) { return StampOf(files.Path) != files.Stamp; });
}

// Repeats the steps of BuildTrees for one archive, on nodes that the caller owns, so planning on
// them does not disturb the view. MarkCopies does not run on it, so HiddenBy and Copies keep their
// defaults.
std::unique_ptr<FileTree> FileTreeModel::TreeOf(const std::string& archive, const PendingFileChanges& pending) const {
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    const ArchiveFiles& files = archives_[i];
    if (files.Path != archive || files.Loaded == nullptr) continue;
    auto tree = std::make_unique<FileTree>(files.Loaded->reader(), std::string(ArchiveFileName(files.Path)));
    for (const PendingFileChange& change : pending.ChangesOf(files.Path)) tree->Apply(change);
    tree->Renumber();
    // Lets ContentOf find the archive from this tree's nodes; the place holds until the next Load.
    tree->Root().Row = static_cast<int>(i);
    return tree;
  }
  return nullptr;
}

const std::string& FileTreeModel::LoadError(const std::string& archive) const {
  // Static because a reference is returned. An archive that is not in the list gives this empty
  // text too.
  static const std::string none;
  for (const ArchiveFiles& files : archives_) {
    if (files.Path == archive) return files.Error;
  }
  return none;
}

archive::Result<std::vector<std::byte>> FileTreeModel::ContentOf(const FileNode& file) const {
  // A waiting change's content goes before the archive's. Folders, and files put without content,
  // have neither Content nor Entry and end in the error below.
  if (file.Content) return *file.Content;
  const ArchiveFiles& files = archives_[ArchiveIndexOf(file)];
  if (!file.Entry || files.Loaded == nullptr) return archive::Error{"the file has no content"};
  return files.Loaded->reader().ReadFile(*file.Entry);
}

// Called while cells are drawn or sorted, so each answer is kept, failures included: an empty
// optional in storedSizes_ means that the size was sought and not found. Folders and files with
// content from a waiting change have no stored size.
QVariant FileTreeModel::StoredSize(const FileNode& node) const {
  if (node.IsFolder || !node.Entry) return {};
  auto found = storedSizes_.find(&node);
  if (found == storedSizes_.end()) {
    const ArchiveFiles& files = archives_[ArchiveIndexOf(node)];
    std::optional<std::uint64_t> size;
    // Stored uncompressed, so the plain size is the answer and the archive need not be opened.
    if (node.Compression == 0) {
      size = node.Size;
    } else {
      // One handle serves all files of the archive. StoredFailed keeps a failed opening from being
      // tried again for every cell until the next Load.
      if (!files.Stored && !files.StoredFailed) {
        auto opened = archive::ArchiveFile::Open(files.Path, std::numeric_limits<std::uint64_t>::max());
        if (opened) {
          files.Stored.emplace(std::move(*opened));
          // The new handle gets the key that the loaded reader already has, before any stored data
          // is located through it.
          files.Stored->SetHeaderKey(files.Loaded->reader().headerKey());
        } else {
          files.StoredFailed = true;
        }
      }
      if (files.Stored) {
        const archive::DirectoryEntry& entry = files.Loaded->reader().entry(*node.Entry);
        if (auto extent = archive::LocateStoredData(*files.Stored, entry.file)) size = extent->size;
      }
    }
    found = storedSizes_.emplace(&node, size).first;
  }
  if (!found->second) return {};
  return static_cast<qulonglong>(*found->second);
}

QModelIndex FileTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= ColumnCount) return {};
  if (!parent.isValid()) {
    if (row >= static_cast<int>(archives_.size())) return {};
    const ArchiveFiles& files = archives_[static_cast<std::size_t>(row)];
    // With no node to point at, the row alone tells which archive this is; data() looks it up by
    // index.row().
    if (!files.Tree) return createIndex(row, column, nullptr);
    return createIndex(row, column, &files.Tree->Root());
  }
  const FileNode* folder = NodeOf(parent);
  if (folder == nullptr || row >= static_cast<int>(folder->Children.size())) return {};
  return createIndex(row, column, folder->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex FileTreeModel::parent(const QModelIndex& child) const {
  const FileNode* node = NodeOf(child);
  if (node == nullptr || node->Parent == nullptr) return {};
  // Needs the Row values to be current. For a child at the top level of an archive, the parent is
  // the root and its Row the archive's place. Parents are given in column 0, the only one for
  // which rowCount reports children.
  return createIndex(node->Parent->Row, 0, node->Parent);
}

int FileTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(archives_.size());
  if (parent.column() > 0) return 0;
  const FileNode* node = NodeOf(parent);
  return node != nullptr ? static_cast<int>(node->Children.size()) : 0;
}

int FileTreeModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant FileTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const FileNode* node = NodeOf(index);
  if (node == nullptr) {  // an archive that could not be read
    const ArchiveFiles& files = archives_[static_cast<std::size_t>(index.row())];
    // The other columns stay empty for such an archive; its name still sorts among the rest, and
    // the tool tip gives the reason.
    if (index.column() != NameColumn) return {};
    if (role == Qt::DisplayRole) return Latin1(std::string(ArchiveFileName(files.Path)));
    if (role == Qt::ToolTipRole) return MessageText(files.Path + ": " + files.Error);
    if (role == SortRole) return Latin1(archive::LowerCaseName(ArchiveFileName(files.Path)));
    return {};
  }
  const bool root = node->Parent == nullptr;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case NameColumn:
          return node->Pending ? QString::fromUtf16(ReportTableModel::ChangedMark) + Latin1(node->Name)
                               : Latin1(node->Name);
        case SizeColumn: return node->IsFolder ? QVariant() : QVariant(static_cast<qulonglong>(node->Size));
        case StoredColumn: return StoredSize(*node);
        case CompressionColumn:
          return node->IsFolder || !node->Entry ? QVariant() : QVariant(CompressionText(node->Compression));
      }
      return {};
    // Gives numbers as numbers, so that 900 sorts before 1000, and names in lower case without the
    // change mark, which would otherwise group the changed files.
    case SortRole:
      switch (index.column()) {
        case NameColumn: return Latin1(archive::LowerCaseName(node->Name));
        case SizeColumn: return static_cast<qulonglong>(node->Size);
        case StoredColumn: return StoredSize(*node);
        case CompressionColumn: return node->Compression;
      }
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == SizeColumn || index.column() == StoredColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      }
      return {};
    case Qt::FontRole: {
      // An empty HiddenBy is not enough for bold, as a file held only once has it too; Copies must
      // also be above 1. Bold and italic can come together.
      if (!node->Pending && !(node->Copies > 1 && node->HiddenBy.empty())) return {};
      QFont font;
      font.setItalic(node->Pending);
      font.setBold(node->Copies > 1 && node->HiddenBy.empty());
      return font;
    }
    case Qt::ForegroundRole:
      if (node->HiddenBy.empty()) return {};
      return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    case Qt::ToolTipRole:
      // The order matters: a root has no path below itself, so its archive's path is shown, and a
      // hidden copy also has Copies above 1 but must name the archive that hides it.
      if (root) return MessageText(ArchiveOf(*node));
      if (!node->HiddenBy.empty()) {
        return QStringLiteral("hidden by %1").arg(MessageText(std::string(ArchiveFileName(node->HiddenBy))));
      }
      if (node->Copies > 1) {
        return QStringLiteral("the game uses this copy (%1 open archives hold %2)")
            .arg(node->Copies)
            .arg(Latin1(PathOf(*node)));
      }
      return {};
  }
  return {};
}

QVariant FileTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NameColumn: return QStringLiteral("Name");
    case SizeColumn: return QStringLiteral("Size");
    case StoredColumn: return QStringLiteral("Stored size");
    case CompressionColumn: return QStringLiteral("Compression");
  }
  return {};
}

Qt::ItemFlags FileTreeModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the area outside the rows, which accepts drops as well.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  const FileNode* node = NodeOf(index);
  // Archive rows cannot be dragged: a root has no Parent, and an archive that could not be read
  // has no node.
  if (node != nullptr && node->Parent != nullptr) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

}  // namespace marrowick
