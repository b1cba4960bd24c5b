// Writing chosen files and folders of the Files tab to a folder on disk, as the tab
// shows them (waiting changes included): a chosen folder with everything below it,
// under its own name. Every name stays inside the folder: an entry whose path could
// lead out of it ("..", a drive, a root, a "/" inside a name) is left out and named,
// and no link inside the folder is followed (archive/system/extract_folder.h).
#pragma once

#include <string>
#include <vector>

#include <QStringList>

namespace marrowick {

struct FileNode;
class FileTreeModel;

struct FileExtraction {
  std::vector<std::string> Written;  // the full paths of what was made for each chosen node
  QStringList Problems;              // one sentence for each thing not written
};

// nodes: chosen files and folders (a node below a chosen folder comes with it and is
// not written twice); folder: full path of an existing folder, as the file system's bytes.
FileExtraction ExtractNodes(const FileTreeModel& model, const std::vector<const FileNode*>& nodes,
                            const std::string& folder);

}  // namespace marrowick
