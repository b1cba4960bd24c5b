// Rows built on another thread while a pick loads: entries taken back (an archive that
// could not be loaded whole gives its slots back) leave no rows, and their slots can
// take other files.
#include "catalogue/rows_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unordered_set>

namespace marrowick {
namespace {

void Fill(UnPacked& slot, const std::string& name) {
  slot.Data = "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=" + name + ";\r\n}\r\n";
  slot.PFileSize = static_cast<std::int32_t>(slot.Data.size());
}

TEST(RowsAhead, ForgottenEntriesLeaveNoRowsAndTheirSlotsTakeOtherFiles) {
  const LineList fields = {"UnitNumber", "UnitName"};
  AllUnpacked table;
  constexpr int Entries = 200;
  for (int i = 0; i < Entries; ++i) {
    UnPacked& slot = SlotAt(table, table.Count);
    slot.UnpackedFile = "units\\U" + std::to_string(i) + ".FBI";
    Fill(slot, "VELOLD" + std::to_string(i));
    IncrementCounter(table.Count);
  }
  RowsAhead ahead({{RowsAhead::Table{&fields, false}}}, 2);
  for (int i = Entries / 2; i < Entries; ++i) ahead.Add(0, SlotAt(table, i));
  // A moment for the worker, so that some of them are built already (the outcome is the
  // same however many are).
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int i = 0; i < Entries / 2; ++i) ahead.Add(0, SlotAt(table, i));

  // The second half is taken back, some built, some waiting, one perhaps being built.
  std::unordered_set<const UnPacked*> takenBack;
  for (int i = Entries / 2; i < Entries; ++i) takenBack.insert(&SlotAt(table, i));
  ahead.Forget([&takenBack](const UnPacked* entry) { return takenBack.contains(entry); });
  for (int i = Entries / 2; i < Entries; ++i) Fill(SlotAt(table, i), "VELNEW" + std::to_string(i));
  for (int i = Entries / 2; i < Entries; i += 2) ahead.Add(0, SlotAt(table, i));

  const std::array<BuiltRows, RowsAhead::Listings> built = ahead.Finish();
  for (int i = 0; i < Entries; ++i) {
    SCOPED_TRACE(i);
    const auto rows = built[0].find(&SlotAt(table, i));
    if (i >= Entries / 2 && i % 2 == 1) {
      EXPECT_EQ(rows, built[0].end());
      continue;
    }
    ASSERT_NE(rows, built[0].end());
    ASSERT_EQ(rows->second.Rows.size(), 1u);
    EXPECT_EQ(rows->second.Rows[0]->Text(1), (i < Entries / 2 ? "VELOLD" : "VELNEW") + std::to_string(i));
  }
}

}  // namespace
}  // namespace marrowick
