/*
 * Keeps the last shown row's name and archive as its own strings, so the unit can be looked up
 * again after the rows are rebuilt.
 */
#include "app/window/unit_status.h"

#include <QLabel>

#include "app/dialogs/message_text.h"
#include "catalogue/listing/report_view.h"

namespace marrowick {

namespace {
constexpr int UnitNameColumn = 1;
}

void UnitStatus::Show(const ReportRow& row) {
  name_ = row.Text(UnitNameColumn);
  archive_ = row.Data != nullptr ? row.Data->ParentFile : std::string();
  shown_ = true;
  panel_.setText(Latin1(name_));
}

void UnitStatus::RowsChanged(const ReportView& units) {
  if (!shown_) return;
  for (int i = 0; i < units.RowCount(); ++i) {
    const ReportRow& row = units.Row(i);
    // Both must match, as another archive may name a unit alike.
    if (row.Data != nullptr && row.Data->ParentFile == archive_ && row.Text(UnitNameColumn) == name_) return;
  }
  shown_ = false;
  panel_.clear();
}

}  // namespace marrowick
