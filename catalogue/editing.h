// Editing a definition without a window: the bytes a save stores, the store itself,
// and the weight list of the units view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/report_view.h"
#include "store/unpacked.h"

namespace marrowick {

// One step of the size count: size plus a line of lineLength characters and its CR LF.
// OverflowError ("Integer overflow") when the sum passes 2147483647.
std::int32_t AddLineSize(std::int32_t size, std::size_t lineLength);

// The size of the bytes SavedBytes builds from lines, counted with AddLineSize.
std::int32_t SavedSize(const LineList& lines);

// The editor's lines as one file: each line followed by CR LF; no lines give no bytes.
// The size is computed first, so an oversized text raises before any memory is taken.
std::string SavedBytes(const LineList& lines);

// Replaces entry's bytes with SavedBytes(lines) and sets Changed to 1. The new bytes are
// built before the old ones are released: when an error ("Integer overflow",
// "Out of memory") ends the call, the entry still holds its old bytes and size. A text
// larger than a definition file may be (MaxDefinitionFileSize) raises TooLargeError
// before any memory is taken for it.
void StoreLines(UnPacked& entry, const LineList& lines);

// Where an edit is saved: the entry and the view and table it was opened from.
struct EditTarget {
  UnPacked& Entry;
  ReportView& View;
  AllUnpacked& Table;
  bool Sectioned;  // false for the units view, true for the three sectioned ones
  // Where the rows of its definitions without a first-column value go (FillView's
  // heldBack): nullptr, the view, or the listing's Unlisted view.
  ReportView* HeldBack = nullptr;
};

// How far a save got. Read it also after an error ended the save: once Stored is set,
// the entry holds the new text while the archive on disk still holds the old one
// (ArchiveWritten stays false).
struct SaveProgress {
  bool Stored = false;          // the entry holds the new bytes
  bool ArchiveWritten = false;  // the archive on disk holds them
  // Why the new text gives no rows, when it cannot be read as a definition ("Range
  // check error: a line longer than ..."); empty when its rows were rebuilt.
  std::string RowsProblem;
};

// Saves the editor's lines into target: stores them in the entry, rebuilds the entry's
// rows in its view (FillView, entry refresh) and rewrites its archive (WriteBack).
// When the write-back leaves the archive as it was, it has already told the user why.
void SaveEdit(const EditTarget& target, const LineList& lines, SaveProgress& progress);

// What to tell the user when a saved text reached memory but not the archive.
std::string ArchiveKeptMessage(const UnPacked& entry);

// One weight line per row of the units view, in the view's current order:
// "Weight " + sub-item 1 + " // " + sub-item 2 + " = " + sub-item 3.
LineList WeightList(const ReportView& unitView);

}  // namespace marrowick
