// The checks and pieces of a change of an archive's files planned on the Files tab, on
// a tree of the archive as it will be (the saved tree with the waiting changes): each
// planned change is applied to that tree at once, so that the next one of the same
// action is checked against it too.
#pragma once

#include <optional>
#include <string>

#include <QString>

#include "app/files/file_tree.h"
#include "archive/format/content_hash.h"

namespace marrowick {

class FileTreeModel;

struct PathCheck {
  enum class Outcome { Free, FileThere, Refused };
  Outcome Result = Outcome::Free;
  const FileNode* There = nullptr;  // FileThere: the file the new one would replace
  QString Why;                      // Refused: the sentence for the user
};

// Whether a file (or a folder, with folder) can take path (ArchivePathOf applied) in
// tree; moving: the node that a move gives the path (it may take its own path in
// another letter case).
PathCheck CheckNewPath(FileTree& tree, const std::string& path, bool folder, const FileNode* moving = nullptr);

// The content hash of a file as the tab shows it, for the lost-update check of the
// change that drops it; nothing where it cannot be read.
std::optional<archive::ContentHash> HashOf(const FileTreeModel& model, const FileNode& file);

// A name typed or picked on screen as the archive's single-byte text (Latin-1);
// nothing where it holds a character that a single-byte name cannot hold.
std::optional<std::string> SingleByteName(const QString& text);

// "units\VELSCOUT.FBI" joined: folder (may be empty) and name.
std::string JoinedPath(const std::string& folder, const std::string& name);

}  // namespace marrowick
