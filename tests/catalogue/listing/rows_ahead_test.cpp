// Rows built on another thread while a pick loads: every entry gets the rows the row
// builder gives it, the listing in front first; entries taken back (an archive that could
// not be loaded whole gives its slots back) leave no rows, and their slots can take
// other files.
#include "catalogue/listing/rows_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "store/tables/unpacked.h"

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

// The units and weapon files of a small mod, and their listings' fields.
struct Mod {
  std::vector<std::unique_ptr<UnPacked>> units;
  std::vector<std::unique_ptr<UnPacked>> weapons;
  LineList unitFields{"UnitNumber", "UnitName", "MaxDamage"};
  LineList weaponFields{"ID", "SName", "range"};

  Mod() {
    for (int n = 0; n < 300; ++n) {
      units.push_back(Entry("units\\\\VELU" + std::to_string(n) + ".FBI",
                            "[UNITINFO]\r\n{\r\n\tUnitNumber=" + std::to_string(n) + ";\r\n\tUnitName=VELU" +
                                std::to_string(n) + ";\r\n\tMaxDamage=" + std::to_string(100 + n) + ";\r\n}\r\n"));
    }
    for (int n = 0; n < 100; ++n) {
      weapons.push_back(Entry("weapons\\\\VELW" + std::to_string(n) + ".TDF",
                              "[VEL_PULSE" + std::to_string(n) + "]\r\n{\r\n\tID=" + std::to_string(n) +
                                  ";\r\n\trange=" + std::to_string(300 + n) + ";\r\n}\r\n[VEL_BEAM" +
                                  std::to_string(n) + "]\r\n{\r\n\tID=" + std::to_string(1000 + n) + ";\r\n}\r\n"));
    }
  }
  static std::unique_ptr<UnPacked> Entry(const std::string& path, const std::string& text) {
    auto entry = std::make_unique<UnPacked>();
    entry->UnpackedFile = path;
    entry->ParentFile = "mod.ufo";
    entry->Data = text;
    entry->PFileSize = static_cast<std::int32_t>(text.size());
    return entry;
  }
  std::array<RowsAhead::Table, RowsAhead::Listings> Tables() const {
    return {{{&unitFields, false}, {&weaponFields, true}, {&unitFields, true}, {&unitFields, true}}};
  }
};

// Each entry's rows, as their captions and cells.
std::vector<std::string> Cells(const EntryRows& rows) {
  std::vector<std::string> cells;
  for (const auto& row : rows.Rows) {
    cells.push_back(row->Caption);
    for (const std::string& cell : row->SubItems) cells.push_back(cell);
  }
  return cells;
}

// Whatever the threads and whichever listing comes first, every entry gets the rows the
// row builder gives it, and a listing taken first is taken whole.
TEST(RowsAheadTest, BuildsTheRowsTheBuilderBuildsAndGivesTheFrontListingFirst) {
  Mod mod;
  for (const unsigned threads : {1u, 2u, 4u}) {
    for (const std::optional<std::size_t> first : {std::optional<std::size_t>(), std::optional<std::size_t>(1)}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + (first ? "weapons first" : "no listing first"));
      RowsAhead ahead(mod.Tables(), threads, first);
      for (auto& unit : mod.units) ahead.Add(0, *unit);
      for (auto& weapon : mod.weapons) ahead.Add(1, *weapon);
      BuiltRows weapons;
      if (first) weapons = ahead.Finish(*first);
      std::array<BuiltRows, RowsAhead::Listings> built = ahead.Finish();
      if (!first) weapons = std::move(built[1]);
      else EXPECT_TRUE(built[1].empty());
      if (threads < 2) {
        EXPECT_TRUE(weapons.empty() && built[0].empty()) << "nothing is built ahead on one thread";
        continue;
      }
      ASSERT_EQ(built[0].size(), mod.units.size());
      ASSERT_EQ(weapons.size(), mod.weapons.size());
      RowBuilder units(mod.unitFields, false);
      for (auto& unit : mod.units) EXPECT_EQ(Cells(built[0].at(unit.get())), Cells(units.Build(*unit)));
      RowBuilder sections(mod.weaponFields, true);
      for (auto& weapon : mod.weapons) EXPECT_EQ(Cells(weapons.at(weapon.get())), Cells(sections.Build(*weapon)));
    }
  }
}

}  // namespace
}  // namespace marrowick
