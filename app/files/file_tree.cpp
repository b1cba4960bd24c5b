/*
 * Builds a tree of nodes from an archive's directory and replays waiting changes on it, one Apply
 * each, so that a later change works on what the earlier ones left. Paths are walked level by
 * level through ChildNamed, both to find nodes and to make missing folders. A parent owns its
 * Children and they point back to it, so a FileTree must stay at one address: its top level points
 * at root_ itself. Apply does not keep Row up to date; Renumber has to run after the last change.
 */
#include "app/files/file_tree.h"

#include <algorithm>
#include <utility>

#include "archive/format/path.h"

namespace marrowick {
namespace {

void AddChildren(const archive::ArchiveReader& reader, std::uint32_t directory, FileNode& folder) {
  const auto children = reader.Children(directory);
  folder.Children.reserve(children.size());
  for (const std::uint32_t index : children) {
    const archive::DirectoryEntry& entry = reader.entry(index);
    auto node = std::make_unique<FileNode>();
    node->Name = std::string(entry.name);
    node->IsFolder = entry.isDirectory;
    node->Parent = &folder;
    // The count before the push is the node's own place, 0 for the first child.
    node->Row = static_cast<int>(folder.Children.size());
    if (entry.isDirectory) {
      // The node stays at its address when its pointer moves into Children below, so the Parent
      // pointers set in this call remain right.
      AddChildren(reader, index, *node);
    } else {
      node->Entry = index;
      node->Size = entry.file.fileSize;
      node->Compression = entry.file.compression;
    }
    folder.Children.push_back(std::move(node));
  }
}

// The folder part and the last name of a path.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  // A path of one level gives an empty folder part, which MakeFolders takes as the root. Both
  // views look into path, which must outlive them.
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

void Collect(const FileNode& node, std::vector<const FileNode*>& files) {
  if (!node.IsFolder) {
    files.push_back(&node);
    return;
  }
  for (const auto& child : node.Children) Collect(*child, files);
}

// Sets the places of everything below folder but not folder's own Row: for the root that is the
// archive's place, which the model sets.
void RenumberBelow(FileNode& folder) {
  for (std::size_t i = 0; i < folder.Children.size(); ++i) {
    folder.Children[i]->Row = static_cast<int>(i);
    folder.Children[i]->Parent = &folder;
    RenumberBelow(*folder.Children[i]);
  }
}

void MarkPending(FileNode& node) {
  node.Pending = true;
  for (const auto& child : node.Children) MarkPending(*child);
}

}  // namespace

// Climbs until the node without a Parent, so the root's name stays out, then joins the names
// backwards: "b.tdf" and then "a" are gathered, and "a\b.tdf" results.
std::string PathOf(const FileNode& node) {
  std::vector<const FileNode*> levels;
  for (const FileNode* at = &node; at->Parent != nullptr; at = at->Parent) levels.push_back(at);
  std::string path;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    if (!path.empty()) path += '\\';
    path += (*level)->Name;
  }
  return path;
}

// An exact match wins wherever it stands; otherwise the first folded match is used. Among "Readme"
// and "README", asking for "README" gives the second and "readme" the first.
FileNode* ChildNamed(const FileNode& folder, std::string_view name) {
  FileNode* folded = nullptr;
  for (const auto& child : folder.Children) {
    if (child->Name == name) return child.get();
    if (folded == nullptr && archive::NamesEqual(child->Name, name)) folded = child.get();
  }
  return folded;
}

std::vector<const FileNode*> FilesBelow(const FileNode& node) {
  std::vector<const FileNode*> files;
  Collect(node, files);
  return files;
}

FileTree::FileTree(const archive::ArchiveReader& reader, std::string rootName) {
  root_.Name = std::move(rootName);
  root_.IsFolder = true;
  AddChildren(reader, archive::ArchiveReader::RootDirectory, root_);
}

// Takes one level off the front each round. A file has no children, so a path that goes on below
// one ends in nullptr.
FileNode* FileTree::Find(std::string_view path) {
  FileNode* node = &root_;
  while (!path.empty() && node != nullptr) {
    const std::size_t slash = path.find('\\');
    node = ChildNamed(*node, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

// Returns nullptr where a level is a file. Nothing has been made by then: below a new, empty
// folder there is no file to meet, so a refused path leaves the tree unchanged.
FileNode* FileTree::MakeFolders(std::string_view path) {
  FileNode* node = &root_;
  while (!path.empty()) {
    const std::size_t slash = path.find('\\');
    const std::string_view name = path.substr(0, slash);
    FileNode* child = ChildNamed(*node, name);
    if (child == nullptr) {
      auto made = std::make_unique<FileNode>();
      made->Name = std::string(name);
      made->IsFolder = true;
      made->Parent = node;
      made->Pending = true;
      child = node->Children.emplace_back(std::move(made)).get();
    }
    if (!child->IsFolder) return nullptr;
    node = child;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

void FileTree::Apply(const PendingFileChange& change) {
  using archive::FileChangeKind;
  switch (change.Kind) {
    case FileChangeKind::MakeFolder: {
      MakeFolders(change.Path);
      break;
    }
    case FileChangeKind::Put: {
      const auto [folderPath, name] = SplitLast(change.Path);
      FileNode* folder = MakeFolders(folderPath);
      if (folder == nullptr) break;
      FileNode* file = ChildNamed(*folder, name);
      if (file == nullptr) {
        auto made = std::make_unique<FileNode>();
        made->Name = std::string(name);
        made->Parent = folder;
        file = folder->Children.emplace_back(std::move(made)).get();
      }
      if (file->IsFolder) break;
      file->Content = change.Content;
      file->Size = static_cast<std::uint32_t>(change.Content ? change.Content->size() : 0);
      // Without its Entry the file no longer refers to the archive's record, and its content comes
      // from Content alone. A replaced file keeps its old spelling and place.
      file->Entry.reset();
      file->Pending = true;
      break;
    }
    case FileChangeKind::Remove: {
      FileNode* node = Find(change.Path);
      if (node == nullptr || node == &root_) break;
      auto& siblings = node->Parent->Children;
      // Destroys the node and, for a folder, everything below it; pointers to them must not be
      // used afterwards.
      std::erase_if(siblings, [node](const std::unique_ptr<FileNode>& child) { return child.get() == node; });
      break;
    }
    case FileChangeKind::Move: {
      FileNode* node = Find(change.Path);
      if (node == nullptr || node == &root_) break;
      const auto [folderPath, name] = SplitLast(change.To);
      FileNode* oldFolder = node->Parent;
      FileNode* newFolder = MakeFolders(folderPath);
      if (newFolder == nullptr) break;
      // A file that the move replaces goes first.
      if (FileNode* there = ChildNamed(*newFolder, name); there != nullptr && there != node) {
        std::erase_if(newFolder->Children,
                      [there](const std::unique_ptr<FileNode>& child) { return child.get() == there; });
      }
      node->Name = std::string(name);
      // Everything below a moved folder gets a new path too, so the whole branch is marked.
      MarkPending(*node);
      if (newFolder == oldFolder) break;  // renamed in its place
      auto place = std::find_if(oldFolder->Children.begin(), oldFolder->Children.end(),
                                [node](const std::unique_ptr<FileNode>& child) { return child.get() == node; });
      // Ownership is taken out before the erase, which would otherwise destroy the node. It joins
      // the new folder at the end.
      std::unique_ptr<FileNode> moved = std::move(*place);
      oldFolder->Children.erase(place);
      moved->Parent = newFolder;
      newFolder->Children.push_back(std::move(moved));
      break;
    }
  }
}

void FileTree::Renumber() { RenumberBelow(root_); }

}  // namespace marrowick
