/*
 * Checks a planned path against the file tree and holds small helpers for names, paths and content
 * hashes. The path check walks the tree one level at a time and ends as free, as refused with a
 * sentence, or as a file that would be replaced, which it leaves the caller to settle. It changes
 * nothing in the tree.
 */
#include "app/files/file_change_plan.h"

#include <string_view>

#include "app/dialogs/message_text.h"
#include "app/files/file_tree_model.h"
#include "archive/format/entry_name.h"

namespace marrowick {

PathCheck CheckNewPath(FileTree& tree, const std::string& path, bool folder, const FileNode* moving) {
  PathCheck check;
  const auto refuse = [&check](QString why) {
    check.Result = PathCheck::Outcome::Refused;
    check.Why = std::move(why);
    return check;
  };
  if (const std::optional<std::string> problem = archive::NewEntryPathProblem(path)) {
    return refuse(QObject::tr("The name cannot be used: %1.").arg(MessageText(*problem)));
  }
  // Each folder on the way must be a folder; the last name must be free.
  FileNode* node = &tree.Root();
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('\\');
    const std::string_view name = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    FileNode* child = ChildNamed(*node, name);
    // With "units" present and "new" missing, "units\new\A.FBI" is free at the second level, as
    // nothing below a missing folder can clash.
    if (child == nullptr) return check;  // what is missing is made
    if (!last) {
      if (!child->IsFolder) {
        return refuse(QObject::tr("%1 is a file, not a folder.").arg(Latin1(PathOf(*child))));
      }
      node = child;
      rest = rest.substr(slash + 1);
      continue;
    }
    // Must come before the clash checks below, or a node given its own name in other letter case
    // would be refused or reported as a file to replace.
    if (child == moving) return check;  // its own name in another letter case
    // An existing folder refuses a new folder too: the two are not merged.
    if (child->IsFolder) {
      return refuse(QObject::tr("A folder %1 is there already.").arg(Latin1(PathOf(*child))));
    }
    // Only a file may take a file's place; a folder, new or moved, is refused.
    if (folder || (moving != nullptr && moving->IsFolder)) {
      return refuse(QObject::tr("A file %1 is there already.").arg(Latin1(PathOf(*child))));
    }
    check.Result = PathCheck::Outcome::FileThere;
    check.There = child;
    return check;
  }
  return check;
}

std::optional<archive::ContentHash> HashOf(const FileTreeModel& model, const FileNode& file) {
  const auto content = model.ContentOf(file);
  if (!content) return std::nullopt;
  return archive::ContentHashOf(*content);
}

std::optional<std::string> SingleByteName(const QString& text) {
  for (const QChar c : text) {
    // Checked before toLatin1, which gives no sign of a character it could not convert.
    if (c.unicode() > 0xFF) return std::nullopt;
  }
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string JoinedPath(const std::string& folder, const std::string& name) {
  // An empty folder means the top level, so the name gets no leading backslash.
  return folder.empty() ? name : folder + "\\" + name;
}

}  // namespace marrowick
