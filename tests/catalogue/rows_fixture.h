// A list view filled by hand: columns by caption and rows with their cells and the
// entry, section and archive they stand for, for tests of what is built on rows (the
// compare, the plot) without the row builder.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick::testing_support {

class RowsFixture {
 public:
  explicit RowsFixture(std::initializer_list<const char*> captions) {
    for (const char* caption : captions) view.AddColumn().Caption = caption;
  }

  // Appends a row with cells (one per column, missing ones empty) built from file of
  // archive, whose text is text; section -1 for a unit file. Returns the row's index.
  int Add(const std::vector<std::string>& cells, const std::string& file = "units\\VELSCOUT.FBI",
          const std::string& archive = "/mods/base.ufo", int section = -1, const std::string& sectionName = {},
          const std::string& text = {}) {
    UnPacked& entry = entries.emplace_back();
    entry.UnpackedFile = file;
    entry.ParentFile = archive;
    entry.Data = text;
    entry.PFileSize = static_cast<std::int32_t>(text.size());
    ReportRow& row = view.AppendRow();
    row.Data = &entry;
    row.Section = section;
    row.SectionName = sectionName;
    for (std::size_t column = 0; column < static_cast<std::size_t>(view.ColumnCount()); ++column) {
      const std::string cell = column < cells.size() ? cells[column] : std::string();
      if (column == 0) {
        row.Caption = cell;
      } else {
        row.SubItems.push_back(cell);
      }
    }
    return view.RowCount() - 1;
  }

  ReportView view;
  std::deque<UnPacked> entries;  // never moves an entry that a row points at
};

}  // namespace marrowick::testing_support
