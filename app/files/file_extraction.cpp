/*
 * Writes chosen tree nodes to disk by walking each one depth first. The walk shares one list of
 * level names, which grows on the way down and must be back to its former length when a node is
 * done. Failures are gathered as sentences while the walk goes on with the other nodes, so one bad
 * entry does not stop the rest. The result lists the chosen nodes that were written completely.
 */
#include "app/files/file_extraction.h"

#include <string_view>

#include "app/dialogs/message_text.h"
#include "app/files/file_tree.h"
#include "app/files/file_tree_model.h"
#include "archive/system/extract_folder.h"
#include "store/write/extract_archive.h"

namespace marrowick {
namespace {

// Starts at the parent, so a node does not count as being below itself.
bool Below(const FileNode* node, const std::vector<const FileNode*>& chosen) {
  for (const FileNode* up = node->Parent; up != nullptr; up = up->Parent) {
    for (const FileNode* other : chosen) {
      if (other == up) return true;
    }
  }
  return false;
}

// A level's name that the file system takes as one name inside the folder.
bool SafeLevel(std::string_view name) {
  // A "/" would split the name into two levels, and a zero byte would end it early in the system's
  // file calls.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

class Extraction {
 public:
  // Keeps references to the model, the opened folder and the outcome, so all three must outlive
  // this object.
  Extraction(const FileTreeModel& model, archive::ExtractFolder& folder, std::string shownFolder,
             FileExtraction& outcome)
      : model_(model), folder_(folder), shownFolder_(std::move(shownFolder)), outcome_(outcome) {}

  // Writes node below the levels given, itself under its own name (the archive's
  // contents straight into the folder for an archive's row).
  bool Write(const FileNode& node, std::vector<std::string_view>& levels) {
    const bool root = node.Parent == nullptr;
    if (!root) {
      std::string relative;
      // The check sees the path from the chosen node down, not from the archive's root: levels
      // "units" and the name "A.FBI" give "units\A.FBI".
      for (const std::string_view level : levels) relative.append(level).append("\\");
      relative += node.Name;
      if (!SafeLevel(node.Name) || LeadsOutOfFolder(relative)) {
        outcome_.Problems.append(
            QObject::tr("%1 was left out: its name would lead out of the folder.").arg(Latin1(PathOf(node))));
        // Nothing has been added to levels yet, so this return needs no pop, unlike the one after
        // a failed folder.
        return false;
      }
      // The list holds views of the nodes' names, so the tree must not change during the walk.
      levels.push_back(node.Name);
    }
    const std::string shown = Shown(levels);
    bool done = true;
    if (node.IsFolder) {
      if (!root) {
        // Without its folder nothing below can be written, so the whole branch ends with this one
        // problem.
        if (const archive::Status made = folder_.MakeDirectory(levels, shown); !made) {
          outcome_.Problems.append(MessageText(made.message()));
          levels.pop_back();
          return false;
        }
      }
      // Write stands before done on purpose: the other way round, && would skip the remaining
      // children after the first failure.
      for (const auto& child : node.Children) done = Write(*child, levels) && done;
    } else {
      const auto content = model_.ContentOf(node);
      if (!content) {
        outcome_.Problems.append(
            QObject::tr("%1 was not written: %2").arg(Latin1(PathOf(node)), MessageText(content.message())));
        done = false;
      } else if (const archive::Status written = folder_.WriteFile(levels, *content, shown); !written) {
        outcome_.Problems.append(MessageText(written.message()));
        done = false;
      }
    }
    if (!root) levels.pop_back();
    return done;
  }

  std::string Shown(const std::vector<std::string_view>& levels) const {
    std::string shown = shownFolder_;
    for (const std::string_view level : levels) shown.append("/").append(level);
    return shown;
  }

 private:
  const FileTreeModel& model_;
  archive::ExtractFolder& folder_;
  std::string shownFolder_;
  FileExtraction& outcome_;
};

}  // namespace

FileExtraction ExtractNodes(const FileTreeModel& model, const std::vector<const FileNode*>& nodes,
                            const std::string& folder) {
  FileExtraction outcome;
  auto opened = archive::ExtractFolder::Open(folder);
  if (!opened) {
    outcome.Problems.append(MessageText(opened.message()));
    return outcome;
  }
  Extraction extraction(model, *opened, folder, outcome);
  for (const FileNode* node : nodes) {
    // A file chosen together with its folder is written by the folder's walk, at its place below
    // it.
    if (Below(node, nodes)) continue;
    std::vector<std::string_view> levels;
    // A folder with one failed file is not listed, though its other files may be on disk. An
    // archive's row is not listed either, as its contents go straight into the folder and no
    // single path stands for it.
    if (extraction.Write(*node, levels) && node->Parent != nullptr)
      outcome.Written.push_back(folder + "/" + node->Name);
  }
  return outcome;
}

}  // namespace marrowick
