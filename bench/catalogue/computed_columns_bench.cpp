// Every built-in computed column of the generated mod's 2,048 units and 300 weapon files
// (6,000 weapons), as a table would work them out after a load: the weapons found by
// name, each weapon's @DPS, and each unit's @DPS, @MaxRange, @DPSPerMetal, @HPPerMetal
// and @BuildSeconds, each value written as its cell's text. The goal is 10 ms in all.
// EveryBuiltInColumn works them out over plain views; EveryBuiltInColumnThroughTheViews
// as a workspace does after every open, save and change (Workspace::RankCopies), the
// game's copy of each weapon found among the ranked rows and the cells written into the
// views' columns. FilterOnDPSAgainstAKey times one keystroke of the filter line on
// @DPS against one on a key column of the same units (ratio; goal <= 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/computed/built_in_columns.h"
#include "catalogue/computed/computed_listings.h"
#include "catalogue/computed/computed_text.h"
#include "catalogue/computed/view_row_cells.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/row_filter.h"
#include "catalogue/listing/workspace.h"
#include "generated_mod.h"

namespace marrowick::bench {
namespace {

constexpr const char* Archive = "/mods/generated.ufo";

// A unit of the generated mod's size that names up to three of its weapons; every
// 50th names one that no archive defines.
std::string ArmedUnitText(int n) {
  constexpr int weapons = WeaponFileCount * SectionsPerWeaponFile;
  std::string text = "[UNITINFO]\r\n{\r\n";
  text += "\tUnitName=VELU" + std::to_string(n) + ";\r\n";
  text += "\tUnitNumber=" + std::to_string(1000 + n) + ";\r\n";
  text += "\tName=Generated armed unit " + std::to_string(n) + ";\r\n";
  text += "\tBuildCostMetal=" + std::to_string(40 + n % 900) + ";\r\n";
  text += "\tmaxdamage=" + std::to_string(300 + (n * 37) % 4000) + ";\r\n";
  text += "\tBuildTime=" + std::to_string(1000 + (n * 13) % 20000) + ";\r\n";
  for (int slot = 1; slot <= 1 + n % 3; ++slot) {
    const std::string weapon =
        n % 50 == 0 && slot == 1 ? "VEL_MISSING" : "VEL_WEAPON" + std::to_string((n * 7 + slot * 101) % weapons);
    text += "\tWeapon" + std::to_string(slot) + "=" + weapon + ";\r\n";
  }
  text += "}\r\n";
  return text;
}

AllUnpacked& ArmedUnits() {
  static std::unique_ptr<AllUnpacked> table = [] {
    auto units = std::make_unique<AllUnpacked>();
    for (int n = 0; n < UnitFileCount; ++n) {
      UnPacked& slot = SlotAt(*units, units->Count);
      slot.UnpackedFile = "units\\VELU" + std::to_string(n) + ".FBI";
      slot.ParentFile = Archive;
      slot.Data = ArmedUnitText(n);
      slot.PFileSize = static_cast<std::int32_t>(slot.Data.size());
      IncrementCounter(units->Count);
    }
    return units;
  }();
  return *table;
}

// The weapons by the name in their section's header.
class WeaponRows : public WeaponLookup {
 public:
  WeaponRows(const ReportView& view, const std::vector<std::string>& keys) : cells_(view, keys) {
    rows_.reserve(static_cast<std::size_t>(view.RowCount()));
    for (const auto& row : view.Rows()) rows_.emplace(archive::LowerCaseName(row->SectionName), row.get());
  }
  const DefinitionCells* Find(std::string_view name) const override {
    const auto found = rows_.find(archive::LowerCaseName(name));
    if (found == rows_.end()) return nullptr;
    cells_.SetRow(*found->second);
    return &cells_;
  }

 private:
  std::unordered_map<std::string, const ReportRow*> rows_;
  mutable ViewRowCells cells_;
};

void EveryBuiltInColumn(benchmark::State& state) {
  static std::unique_ptr<BenchListing> weapons = [] {
    auto listing = Weapons();
    listing->Fill();
    return listing;
  }();
  static std::unique_ptr<BenchListing> units = [] {
    auto listing = std::make_unique<BenchListing>(ArmedUnits(), UnitFields, false);
    listing->Fill();
    return listing;
  }();
  const WeaponColumns weaponColumns;
  const archive::Result<UnitColumns> unitColumns = UnitColumns::Make();
  std::vector<std::string> weaponCells(static_cast<std::size_t>(weapons->view.RowCount()));
  std::vector<std::string> unitCells(static_cast<std::size_t>(units->view.RowCount()) * unitColumns->Columns().size());
  std::size_t withValue = 0;
  for (auto _ : state) {
    ViewRowCells weaponRow(weapons->view, weaponColumns.Keys());
    for (std::size_t i = 0; i < weaponCells.size(); ++i) {
      weaponRow.SetRow(weapons->view.Row(static_cast<int>(i)));
      weaponCells[i] = ComputedCellText(weaponColumns.DamagePerSecond(weaponRow));
    }
    const WeaponRows lookup(weapons->view, unitColumns->WeaponKeys());
    ViewRowCells unitRow(units->view, unitColumns->Keys());
    std::vector<std::optional<double>> values(unitColumns->Columns().size());
    std::size_t cell = 0;
    withValue = 0;
    for (const auto& row : units->view.Rows()) {
      unitRow.SetRow(*row);
      unitColumns->Compute(unitRow, lookup, values);
      for (const std::optional<double>& value : values) {
        unitCells[cell++] = ComputedCellText(value);
        withValue += value ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(unitCells.data());
  }
  state.counters["weapons"] = static_cast<double>(weaponCells.size());
  state.counters["units"] = units->view.RowCount();
  state.counters["unit_cells_with_a_value"] = static_cast<double>(withValue);
}
BENCHMARK(EveryBuiltInColumn)->Unit(benchmark::kMillisecond);

// The armed units and the generated weapons in a workspace's tables, listed as an open
// lists them and ranked, with a column for every built-in computed column.
Workspace& ArmedWorkspace() {
  static std::unique_ptr<Workspace> workspace = [] {
    auto made = std::make_unique<Workspace>();
    made->SetUp();
    const auto copy = [](const AllUnpacked& from, AllUnpacked& to) {
      for (std::int32_t i = 0; i < from.Count; ++i) {
        const UnPacked& source = SlotAt(from, i);
        UnPacked& slot = SlotAt(to, to.Count);
        slot.UnpackedFile = source.UnpackedFile;
        slot.ParentFile = Archive;
        slot.Data = source.Data;
        slot.PFileSize = source.PFileSize;
        IncrementCounter(to.Count);
      }
    };
    copy(ArmedUnits(), made->UnitFiles);
    copy(*TheGeneratedMod().Weapons, made->WeaponFiles);
    for (const Listing& listing : made->Listings()) {
      FillView(listing.View, listing.Table, listing.Sectioned, NewEntriesPass, nullptr, &listing.Unlisted);
    }
    made->RankCopies();
    for (const ComputedColumnInfo& column : made->Computed().Columns(ListingKind::Units)) {
      made->ComputedColumnOf(ListingKind::Units, column.Name);
    }
    made->ComputedColumnOf(ListingKind::Weapons, "@DPS");
    return made;
  }();
  return *workspace;
}

void EveryBuiltInColumnThroughTheViews(benchmark::State& state) {
  Workspace& workspace = ArmedWorkspace();
  const std::array<Listing, 4> listings = workspace.Listings();
  for (auto _ : state) {
    workspace.Computed().Compute(listings);
    benchmark::DoNotOptimize(workspace.UnitView.Row(0).SubItems.data());
  }
  state.counters["weapons"] = workspace.WeaponView.RowCount();
  state.counters["units"] = workspace.UnitView.RowCount();
}
BENCHMARK(EveryBuiltInColumnThroughTheViews)->Unit(benchmark::kMillisecond);

// One keystroke of the filter line, read and matched, on @DPS and on BuildCostMetal (a
// column of the table's own), by turns.
void FilterOnDPSAgainstAKey(benchmark::State& state) {
  const ReportView& units = ArmedWorkspace().UnitView;
  const auto timed = [&units](const char* line, std::size_t& shown) {
    const auto start = std::chrono::steady_clock::now();
    const FilterParse parse = ParseFilter(line, units);
    shown = parse.Filter->MatchingRows(units).size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double dps = 0;
  double key = 0;
  std::size_t dpsShown = 0;
  std::size_t keyShown = 0;
  for (auto _ : state) {
    dps += timed("@DPS>100", dpsShown);
    key += timed("BuildCostMetal<500", keyShown);
  }
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["dps_ms"] = dps / iterations * 1e3;
  state.counters["key_ms"] = key / iterations * 1e3;
  state.counters["ratio"] = dps / key;
  state.counters["dps_shown"] = static_cast<double>(dpsShown);
  state.counters["key_shown"] = static_cast<double>(keyShown);
}
BENCHMARK(FilterOnDPSAgainstAKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marrowick::bench
