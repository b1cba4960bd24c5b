// Every open archive as a tree of its folders and files for the Files tab: columns
// name, size, stored size and compression; the files that waiting changes made or
// moved in italics after the tables' change mark; and, where several archives hold a
// file of one path, the copy the game uses in bold and the others greyed, each
// naming the archive whose copy the game uses. Opening an archive reads only its
// directory; a file's stored size is read (its chunk-size table) when it is first
// shown, and its content only when asked for (ContentOf).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractItemModel>

#include "app/files/file_tree.h"
#include "app/files/pending_file_changes.h"
#include "archive/read/archive_file.h"
#include "archive/read/loaded_archive.h"
#include "archive/result.h"
#include "store/tables/unpacked.h"

namespace marrowick {

class FileTreeModel : public QAbstractItemModel {
 public:
  struct DiskStamp {
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t ChangedSeconds = 0, ChangedNanoseconds = 0;
    bool operator==(const DiskStamp&) const = default;
  };

  enum Column { NameColumn, SizeColumn, StoredColumn, CompressionColumn, ColumnCount };
  // The role by which the Files tab sorts: folded names, or numbers.
  static constexpr int SortRole = Qt::UserRole + 1;

  explicit FileTreeModel(QObject* parent = nullptr);
  ~FileTreeModel() override;

  // Reads the directory of every archive (paths as the window's list spells them)
  // again and shows each with its waiting changes.
  void Load(const LineList& archives, const PendingFileChanges& pending);
  // The same archives as last read, with the waiting changes as they are now.
  void ShowPending(const PendingFileChanges& pending);

  // The node of an index (nullptr for none), and the archive it belongs to.
  const FileNode* NodeOf(const QModelIndex& index) const;
  const std::string& ArchiveOf(const FileNode& node) const;
  // The index of the node at path in archive (empty path: the archive's row).
  QModelIndex IndexOf(const std::string& archive, const std::string& path) const;
  // A file's plain content: what a waiting change gives it, or what the archive holds.
  archive::Result<std::vector<std::byte>> ContentOf(const FileNode& file) const;
  // The node at path in archive as the tab shows it now (nullptr for none).
  const FileNode* Find(const std::string& archive, const std::string& path) const;
  // A tree of its own of archive as the tab shows it, for planning changes on it (nullptr
  // for an archive not shown or not read). Its files' content is read as ContentOf reads
  // the model's while the model holds the archive.
  std::unique_ptr<FileTree> TreeOf(const std::string& archive, const PendingFileChanges& pending) const;
  // Whether an archive's file is no longer the one that was read (another size, time
  // of change or file), so that its tree is to be read again.
  bool ChangedOnDisk() const;
  // Why an archive's tree could not be read (empty when it was).
  const std::string& LoadError(const std::string& archive) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct ArchiveFiles {
    std::string Path;
    std::unique_ptr<archive::LoadedArchive> Loaded;  // nullptr where it could not be read
    std::string Error;
    std::optional<DiskStamp> Stamp;  // of the file that was read
    std::unique_ptr<FileTree> Tree;
    // Opened when a stored size is first asked for.
    mutable std::optional<archive::ArchiveFile> Stored;
    mutable bool StoredFailed = false;
  };
  void BuildTrees(const PendingFileChanges& pending);
  void MarkCopies();
  std::size_t ArchiveIndexOf(const FileNode& node) const;
  QVariant StoredSize(const FileNode& node) const;

  std::vector<ArchiveFiles> archives_;
  mutable std::unordered_map<const FileNode*, std::optional<std::uint64_t>> storedSizes_;
};

}  // namespace marrowick
