// Definition files put straight into a workspace's tables, as an open of their archives
// would load them, and listed: for the tests of what reads all four listings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/workspace.h"

namespace marrowick::testing_support {

struct PlacedFile {
  ListingKind table;
  const char* archive;  // its ParentFile
  const char* path;     // its UnpackedFile
  std::string text;
};

// A workspace set up as the window's creation does, its tables holding files in the
// order given, every view listed.
inline std::unique_ptr<Workspace> WorkspaceWith(const std::vector<PlacedFile>& files) {
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  for (const PlacedFile& file : files) {
    AllUnpacked& table = workspace->ListingOf(file.table).Table;
    UnPacked& slot = SlotAt(table, table.Count);
    slot.UnpackedFile = file.path;
    slot.ParentFile = file.archive;
    slot.Data = file.text;
    slot.PFileSize = static_cast<std::int32_t>(file.text.size());
    IncrementCounter(table.Count);
  }
  for (const Listing& listing : workspace->Listings()) {
    FillView(listing.View, listing.Table, listing.Sectioned, NewEntriesPass, nullptr, &listing.Unlisted);
  }
  return workspace;
}

// The row of kind's listing that archive's copy of the definition name is (DefinitionName,
// letter case ignored), listed or held back; nullptr when there is none.
inline const ReportRow* RowNamed(Workspace& workspace, ListingKind kind, const std::string& archive,
                                 const std::string& name) {
  const Listing listing = workspace.ListingOf(kind);
  for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
    for (const auto& row : view->Rows()) {
      if (row->Data->ParentFile == archive && archive::NamesEqual(DefinitionName(listing.View, *row), name)) {
        return row.get();
      }
    }
  }
  return nullptr;
}

}  // namespace marrowick::testing_support
