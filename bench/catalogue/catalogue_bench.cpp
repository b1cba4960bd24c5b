// Listing and sorting a generated mod of 2,048 unit files and 300 weapon files of 20
// sections each. Compare FullPass with SplitLinesOnly (the same entries, split only),
// and read the sorts' times as the wait after a header click.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string_view>

#include "catalogue/compare.h"
#include "catalogue/fields.h"
#include "catalogue/lines.h"
#include "catalogue/row_builder.h"
#include "generated_mod.h"

namespace marrowick::bench {
namespace {

// A list view with the columns of the window's set-up, sorting through CompareItems.
struct BenchListing {
  BenchListing(AllUnpacked& listed, std::span<const std::string_view> ownKeys, bool isSectioned)
      : table(listed), sectioned(isSectioned) {
    table.Fields.clear();
    table.Listed = 0;
    view.SetCompareHandler([this](const ReportRow& first, const ReportRow& second) {
      return CompareItems(first, second, sortColumn);
    });
    for (std::string_view key : ownKeys) AddKeyColumn(view, table, key);
    view.FitColumn(0);
    for (std::string_view key : ExtraFields) AddKeyColumn(view, table, key);
  }

  void Fill() { FillView(view, table, sectioned, NewEntriesPass, nullptr); }

  AllUnpacked& table;
  bool sectioned;
  ReportView view;
  std::uint16_t sortColumn = 0;
};

std::unique_ptr<BenchListing> Units() {
  return std::make_unique<BenchListing>(*TheGeneratedMod().Units, UnitFields, false);
}
std::unique_ptr<BenchListing> Weapons() {
  return std::make_unique<BenchListing>(*TheGeneratedMod().Weapons, WeaponFields, true);
}

std::int64_t BytesOf(const AllUnpacked& table) {
  std::int64_t bytes = 0;
  for (int i = 0; i < table.Count; ++i) bytes += SlotAt(table, i).PFileSize;
  return bytes;
}

void SplitLinesOnly(benchmark::State& state) {
  GeneratedMod& mod = TheGeneratedMod();
  for (auto _ : state) {
    for (const AllUnpacked* table : {mod.Units.get(), mod.Weapons.get()}) {
      for (int i = 0; i < table->Count; ++i) benchmark::DoNotOptimize(SplitLines(SlotAt(*table, i), true));
    }
  }
  state.SetBytesProcessed(state.iterations() * (BytesOf(*mod.Units) + BytesOf(*mod.Weapons)));
}
BENCHMARK(SplitLinesOnly)->Unit(benchmark::kMillisecond);

// The new-entries pass of both views: rows, column fit and sort by column 0.
void FullPass(benchmark::State& state) {
  GeneratedMod& mod = TheGeneratedMod();
  std::int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto units = Units();
    auto weapons = Weapons();
    state.ResumeTiming();
    units->Fill();
    weapons->Fill();
    state.PauseTiming();
    rows += units->view.RowCount() + weapons->view.RowCount();
    units.reset();
    weapons.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows) / static_cast<double>(state.iterations()));
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * (BytesOf(*mod.Units) + BytesOf(*mod.Weapons)));
}
BENCHMARK(FullPass)->Unit(benchmark::kMillisecond);

// One sort of a filled view by one column, from the order of another column.
void SortBy(benchmark::State& state, BenchListing& listing) {
  const auto column = static_cast<std::uint16_t>(state.range(0));
  const std::uint16_t other = column == 0 ? static_cast<std::uint16_t>(listing.view.ColumnCount() - 1) : 0;
  for (auto _ : state) {
    state.PauseTiming();
    listing.sortColumn = other;
    listing.view.Sort();
    listing.sortColumn = column;
    state.ResumeTiming();
    listing.view.Sort();
  }
  state.counters["rows"] = listing.view.RowCount();
}

void SortUnitView(benchmark::State& state) {
  static std::unique_ptr<BenchListing> units = [] {
    auto listing = Units();
    listing->Fill();
    return listing;
  }();
  SortBy(state, *units);
}
BENCHMARK(SortUnitView)->DenseRange(0, 52)->Unit(benchmark::kMillisecond);

void SortWeaponView(benchmark::State& state) {
  static std::unique_ptr<BenchListing> weapons = [] {
    auto listing = Weapons();
    listing->Fill();
    return listing;
  }();
  SortBy(state, *weapons);
}
BENCHMARK(SortWeaponView)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

// One comparison of two short cell texts, as a sort makes thousands of them.
void CompareTwoCells(benchmark::State& state) {
  ReportRow first;
  ReportRow second;
  first.Caption = "Generated unit 1234 for measuring";
  second.Caption = "generated unit 1234 for Measuring";
  for (auto _ : state) benchmark::DoNotOptimize(CompareItems(first, second, 0));
}
BENCHMARK(CompareTwoCells);

}  // namespace
}  // namespace marrowick::bench
