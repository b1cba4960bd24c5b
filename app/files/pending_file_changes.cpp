/*
 * Keeps the waiting steps on two stacks, done_ and undone_, each with its newest step at the back.
 * Undo and Redo move one whole step between them, while the queries read done_ alone, so an undone
 * step counts for nothing until it is done again.
 */
#include "app/files/pending_file_changes.h"

#include <algorithm>
#include <span>
#include <utility>

#include "archive/format/path.h"

namespace marrowick {

archive::FileChange PendingFileChange::AsFileChange() const {
  archive::FileChange change;
  change.kind = Kind;
  change.path = Path;
  change.to = To;
  // The span points into the vector that Content shares, so the result must not be used after the
  // last owner of that vector is gone. Null Content leaves the field unset.
  if (Content) change.content = std::span<const std::byte>(*Content);
  change.replace = Replace;
  change.expected = Expected;
  return change;
}

void PendingFileChanges::Push(FileChangeStep step) {
  done_.push_back(std::move(step));
  undone_.clear();
}

void PendingFileChanges::Undo() {
  if (done_.empty()) return;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
}

void PendingFileChanges::Redo() {
  if (undone_.empty()) return;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
}

std::vector<PendingFileChange> PendingFileChanges::ChangesOf(const std::string& archive) const {
  std::vector<PendingFileChange> changes;
  for (const FileChangeStep& step : done_) {
    if (step.Archive == archive) changes.insert(changes.end(), step.Changes.begin(), step.Changes.end());
  }
  return changes;
}

bool PendingFileChanges::AnyIn(std::string_view folder) const {
  // The folder itself (moved or removed as a whole) or anything below it.
  const auto inFolder = [folder](std::string_view path) {
    // For "units", "units\a.fbi" matches because a backslash follows at index 5; "units2\a.fbi"
    // does not. A path shorter than folder must fail NamesEqual, which keeps the index in range.
    return archive::NamesEqual(path.substr(0, folder.size()), folder) &&
           (path.size() == folder.size() || path[folder.size()] == '\\');
  };
  for (const FileChangeStep& step : done_) {
    for (const PendingFileChange& change : step.Changes) {
      if (inFolder(change.Path) || (change.Kind == archive::FileChangeKind::Move && inFolder(change.To))) return true;
    }
  }
  return false;
}

LineList PendingFileChanges::Archives() const {
  LineList archives;
  for (const FileChangeStep& step : done_) {
    if (std::find(archives.begin(), archives.end(), step.Archive) == archives.end()) archives.push_back(step.Archive);
  }
  return archives;
}

void PendingFileChanges::Drop(const std::string& archive) {
  const auto ofArchive = [&archive](const FileChangeStep& step) { return step.Archive == archive; };
  std::erase_if(done_, ofArchive);
  // A step left here could be redone onto an archive that has since changed.
  std::erase_if(undone_, ofArchive);
}

}  // namespace marrowick
