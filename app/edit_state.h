// The Edit Page's state: what the page shows, which entry it came from and where a
// save goes. Owned by the main window next to the Workspace; it refers to slots,
// views and sheets that outlive it and owns none of them.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/report_view.h"
#include "store/unpacked.h"

class QWidget;

namespace marrowick {

// What the editor holds and what the page's button does next. The button's caption
// and whether the text can be changed only show this state: "Edit" while the button
// unlocks, "Save" while it saves.
enum class EditPageState : std::uint8_t {
  Locked,             // a file's text (or nothing), read-only; the button unlocks it
  Editing,            // a file's text, open to change; the button saves it
  WeightListLocked,   // the weight list (from Ctrl+S) in an open editor; the button unlocks
  WeightListEditing,  // the weight list, unlocked; the button refuses to store it as a file
};

// Whether the page's button saves ("Save") rather than unlocks ("Edit").
constexpr bool ButtonSaves(EditPageState state) {
  return state == EditPageState::Editing || state == EditPageState::WeightListEditing;
}

// Whether the editor holds the weight list, which a save must never store as a file,
// alone or together with a file's lines, until the page is next left.
constexpr bool HoldsWeightList(EditPageState state) {
  return state == EditPageState::WeightListLocked || state == EditPageState::WeightListEditing;
}

struct EditState {
  EditPageState Page = EditPageState::Locked;
  UnPacked* EditEntry = nullptr;     // the entry shown and saved; none after "Cancel"
  QWidget* ReturnPage = nullptr;     // the sheet to make active again on leaving
  ReportView* EditView = nullptr;    // the view whose rows of EditEntry a save rebuilds
  AllUnpacked* EditTable = nullptr;  // the table that view shows
  bool EditMode = false;             // false: units (one row per file); true: sectioned
  bool MemoChanged = false;          // the text changed since the page was unlocked
  int EditSection = -1;              // the opened row's section in EditEntry; -1 for a unit
  // Entries whose last save did not reach their archive: they hold a text in memory
  // that the archive on disk lacks. In the order in which their writes failed.
  std::vector<UnPacked*> NotOnDisk;
};

}  // namespace marrowick
