// The Edit Page's state: which entry the page shows, where it came from and where a
// save goes. Owned by the main window next to the Workspace; it refers to slots,
// views and sheets that outlive it and owns none of them.
#pragma once

#include "catalogue/report_view.h"
#include "store/unpacked.h"

class QWidget;

namespace marrowick {

struct EditState {
  UnPacked* EditEntry = nullptr;     // the entry shown and saved; none after "Cancel"
  QWidget* ReturnPage = nullptr;     // the sheet to make active again on leaving
  ReportView* EditView = nullptr;    // the view whose rows of EditEntry a save rebuilds
  AllUnpacked* EditTable = nullptr;  // the table that view shows
  bool EditMode = false;             // false: units (one row per file); true: sectioned
  bool MemoChanged = false;          // the text changed since "Edit" was pressed

  // The editor holds the weight list (from Ctrl+S) until it is next cleared. A save
  // then must not store it, nor the list and a file's lines together, as a file.
  bool EditorHoldsWeightList = false;
};

}  // namespace marrowick
