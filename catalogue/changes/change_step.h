// A step of changes made to definitions in memory (a cell edit, a batch change, a CSV
// import, Undo last save), undone and redone as one: the bytes of each file it touches
// before and after, and the values it changed (DiskRecord applies steps, and keeps
// what they change until it is saved). A QUndoCommand holds a step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/archive_splice.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// One step of changes, undone and redone as one: a cell edit, a batch, an import.
struct ChangeStep {
  std::string Text;  // what the step did, for an Undo menu item: "Change BuildCostMetal of 12 definitions"
  std::vector<EntryBytesChange> Entries;
  // The values it changes, in the order made: what a save makes again on a text that
  // another program changed meanwhile. A step without them is saved as a whole text.
  std::vector<ValueChange> Values;
};

// The step a preview applies (the second form takes the preview's bytes over).
ChangeStep StepOf(const ValueChangePreview& preview, std::string text);
ChangeStep StepOf(ValueChangePreview&& preview, std::string text);

// Points the step at where its files went (a close or a reload moved them); a file that
// went is dropped from the step.
void FollowMoves(ChangeStep& step, const EntryMoves& moves);

// Gives entry the bytes: Data, PFileSize and Changed = 1. Raises TooLargeError for
// more than a definition file may hold, before anything changes.
void SetEntryBytes(UnPacked& entry, std::string_view bytes);

// The definitions of a file that differ between two of its texts: each section place
// whose statements differ (or -1, for a unit file that differs); a file whose bytes
// differ without any statement differing counts as its first definition.
std::vector<int> ChangedDefinitions(const UnPacked& entry, std::string_view before, std::string_view after,
                                    bool sectioned);

// How many definitions differ from what their archives hold, in how many files and
// archives.
struct PendingCount {
  int Definitions = 0;
  int Entries = 0;
  int Archives = 0;

  bool Empty() const { return Entries == 0; }
};

// "12 definitions changed in 2 archives", "1 definition changed in 1 archive"; empty
// when nothing is pending.
std::string PendingText(const PendingCount& count);

}  // namespace marrowick
