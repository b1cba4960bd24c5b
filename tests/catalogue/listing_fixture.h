// One table and its list view, set up with a key table as the window's creation does,
// for tests of the row builder and the sort.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/listing/fields.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/text_sort.h"
#include "store/tables/unpacked.h"

namespace marrowick::testing_support {

inline constexpr const char* Archive = "/mods/alpha.hpi";

class TestListing {
 public:
  explicit TestListing(std::span<const std::string_view> ownKeys) : table_(std::make_unique<AllUnpacked>()) {
    ResetTable(*table_);
    view.SetFitColumnHook([this](const ReportView&, int column) {
      ++fitCalls;
      return 10 + column;
    });
    view.SetCompareHandler([this](const ReportRow& first, const ReportRow& second) {
      return CompareItems(first, second, sortColumn);
    });
    for (std::string_view key : ownKeys) AddKeyColumn(view, *table_, key);
    view.FitColumn(0);
    for (std::string_view key : ExtraFields) AddKeyColumn(view, *table_, key);
  }

  AllUnpacked& table() { return *table_; }

  // Appends an entry as a load does.
  UnPacked& Add(const std::string& path, const std::string& text, const std::string& archive = Archive) {
    UnPacked& slot = SlotAt(*table_, table_->Count);
    slot.UnpackedFile = path;
    slot.ParentFile = archive;
    slot.Data = text;
    slot.PFileSize = static_cast<std::int32_t>(text.size());
    IncrementCounter(table_->Count);
    return slot;
  }

  // Every cell of row index by column caption.
  std::map<std::string, std::string> Cells(int index) const {
    std::map<std::string, std::string> cells;
    for (int column = 0; column < view.ColumnCount(); ++column) {
      cells[view.Column(column).Caption] = view.Row(index).Text(column);
    }
    return cells;
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int i = 0; i < view.RowCount(); ++i) texts.push_back(view.Row(i).Text(column));
    return texts;
  }

  ReportView view;
  std::uint16_t sortColumn = 0;
  int fitCalls = 0;

 private:
  std::unique_ptr<AllUnpacked> table_;
};

}  // namespace marrowick::testing_support
