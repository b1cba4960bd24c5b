// One archive's folders and files as the Files tab shows them: the tree that its
// directory holds, with the changes that wait to be saved applied in order, so that
// the tab shows the archive as Save All will write it. Paths are found as the game
// finds them: spelled exactly, else ignoring ASCII letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/pending_file_changes.h"
#include "archive/read/reader.h"

namespace marrowick {

struct FileNode {
  std::string Name;  // as stored or as given; the archive's file name for the root
  bool IsFolder = false;
  FileNode* Parent = nullptr;
  std::vector<std::unique_ptr<FileNode>> Children;
  int Row = 0;  // the place among Parent's children (the archive's place for the root)
  // A file as the archive holds it: its directory entry and record.
  std::optional<std::uint32_t> Entry;
  std::uint32_t Size = 0;
  std::uint8_t Compression = 0;
  // A file that a waiting change gives content.
  std::shared_ptr<const std::vector<std::byte>> Content;
  bool Pending = false;  // a waiting change made, moved or renamed it, or gave it content
  // Where other open archives hold a file of the same path: the one whose copy the game
  // uses (empty for this one's own), and how many archives hold it.
  std::string HiddenBy;
  int Copies = 1;
};

// The full path of a node below its root, "\" between levels (empty for the root).
std::string PathOf(const FileNode& node);

// The child of folder called name, spelled exactly, else ignoring ASCII letter case.
FileNode* ChildNamed(const FileNode& folder, std::string_view name);

// Every file at or below node, a folder's in order.
std::vector<const FileNode*> FilesBelow(const FileNode& node);

class FileTree {
 public:
  // The tree of reader's directory, its root named rootName.
  FileTree(const archive::ArchiveReader& reader, std::string rootName);

  FileNode& Root() { return root_; }
  const FileNode& Root() const { return root_; }
  // The node of path (empty: the root), or nullptr.
  FileNode* Find(std::string_view path);

  // Applies a change that the archive's rewrite would accept (the caller checked it);
  // one that does not fit is passed over, as the rewrite would refuse it.
  void Apply(const PendingFileChange& change);
  // Numbers every node's Row after changes.
  void Renumber();

 private:
  FileNode* MakeFolders(std::string_view path);

  FileNode root_;
};

}  // namespace marrowick
