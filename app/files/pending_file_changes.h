// The changes of archives' files made on the Files tab that wait for Save All: each
// user action is one step (a folder's deletion removes each of its files, then the
// folder), undone and done again as a whole, newest first. The steps of one archive,
// in order, are what its save gives ApplyFileChanges.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/write/archive_edit.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// An archive::FileChange that owns its content, so that it can wait.
struct PendingFileChange {
  archive::FileChangeKind Kind = archive::FileChangeKind::Put;
  std::string Path;
  std::string To;
  std::shared_ptr<const std::vector<std::byte>> Content;
  bool Replace = false;
  std::optional<archive::ContentHash> Expected;

  archive::FileChange AsFileChange() const;
};

struct FileChangeStep {
  std::string Archive;  // as the window's list of open archives spells it
  std::string Text;     // what Undo names: "delete units\VELSCOUT.FBI"
  std::vector<PendingFileChange> Changes;
};

class PendingFileChanges {
 public:
  // A new step; the steps undone before it can no longer be done again.
  void Push(FileChangeStep step);
  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }
  // The step that Undo or Redo would take back or do again.
  const FileChangeStep* NextUndo() const { return done_.empty() ? nullptr : &done_.back(); }
  const FileChangeStep* NextRedo() const { return undone_.empty() ? nullptr : &undone_.back(); }
  void Undo();
  void Redo();

  // The archive's changes of every step done, in order.
  std::vector<PendingFileChange> ChangesOf(const std::string& archive) const;
  // The archives with steps done, in the order of their first step.
  LineList Archives() const;
  bool Empty() const { return done_.empty(); }
  // Whether a step done puts, moves or removes anything in folder ("units") or the
  // folder itself, letter case aside, in any archive.
  bool AnyIn(std::string_view folder) const;
  // Steps done in all archives.
  std::size_t StepCount() const { return done_.size(); }
  // The archive was saved, closed or read again: its steps go, done or undone.
  void Drop(const std::string& archive);

 private:
  std::vector<FileChangeStep> done_;
  std::vector<FileChangeStep> undone_;
};

}  // namespace marrowick
