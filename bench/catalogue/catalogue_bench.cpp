// Listing and sorting a generated mod of 2,048 unit files and 300 weapon files of 20
// sections each. Compare FullPass with SplitLinesOnly (the same entries, split only),
// and read the sorts' times as the wait after a header click. The filters and the
// value sort of the unit rows report their time as a ratio to the textual sort of the
// same rows by the same column. ListAndSortLfAgainstCrLf lists and sorts the mod with
// LF alone against the same mod with CR LF (ratio; goal <= 1.05).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/run_conditions.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/row_filter.h"
#include "catalogue/listing/text_sort.h"
#include "catalogue/listing/value_sort.h"
#include "catalogue/text/lines.h"
#include "generated_mod.h"

namespace marrowick::bench {
namespace {

// Shown in the context that the benchmark library prints before the figures.
const bool ProcessorsShown = (benchmark::AddCustomContext("processors", ProcessorsText()), true);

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

// ---------------------------------------------------------------------------------
// Filtering and the value sort of the 2,048 unit rows. Each reports ratio_to_text_sort:
// its time over the time of the textual sort of the same rows by the same column.

constexpr std::uint16_t EnergyColumn = 9;  // BuildCostEnergy: a number in every row

// Puts the units back in the order of column 0 (untimed), then sorts them by
// BuildCostEnergy as text or by value.
void SortUnitsByEnergy(BenchListing& units, bool byValue) {
  units.byValue = false;
  units.sortColumn = 0;
  units.view.Sort();
  units.byValue = byValue;
  units.sortColumn = EnergyColumn;
}

// The processor time of this thread: the machine is shared, so wall time would count
// other programs' turns too.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> runs) {
  const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
  std::nth_element(runs.begin(), middle, runs.end());
  return *middle;
}

// The textual sort's time in seconds: the median of many timed runs after a few
// untimed ones that warm the caches.
double TextSortSeconds() {
  static const double seconds = [] {
    constexpr int WarmRuns = 10;
    constexpr int TimedRuns = 101;
    BenchListing& units = FilledUnits();
    std::vector<double> runs;
    for (int run = 0; run < WarmRuns + TimedRuns; ++run) {
      SortUnitsByEnergy(units, false);
      const double start = CpuSeconds();
      units.view.Sort();
      if (run >= WarmRuns) runs.push_back(CpuSeconds() - start);
    }
    return Median(std::move(runs));
  }();
  return seconds;
}

// Sets the ratio of the measured time per iteration to the textual sort's time.
void ReportRatio(benchmark::State& state, double measuredSeconds) {
  const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
  const double perIteration = measuredSeconds / static_cast<double>(iterations);
  state.counters["ratio_to_text_sort"] = perIteration / TextSortSeconds();
  state.counters["rows"] = FilledUnits().view.RowCount();
}

void SortUnits(benchmark::State& state, bool byValue) {
  BenchListing& units = FilledUnits();
  TextSortSeconds();
  double measured = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SortUnitsByEnergy(units, byValue);
    state.ResumeTiming();
    const double start = CpuSeconds();
    units.view.Sort();
    measured += CpuSeconds() - start;
  }
  ReportRatio(state, measured);
}

void SortUnitsAsText(benchmark::State& state) { SortUnits(state, false); }
BENCHMARK(SortUnitsAsText)->Unit(benchmark::kMillisecond);

void SortUnitsByValue(benchmark::State& state) { SortUnits(state, true); }
BENCHMARK(SortUnitsByValue)->Unit(benchmark::kMillisecond);

// Reading the line and finding the rows it shows, as one keystroke in the filter line.
void FilterUnits(benchmark::State& state, const char* expression) {
  BenchListing& units = FilledUnits();
  TextSortSeconds();
  std::size_t shown = 0;
  const double start = CpuSeconds();
  for (auto _ : state) {
    const FilterParse parse = ParseFilter(expression, units.view);
    shown = parse.Filter->MatchingRows(units.view).size();
    benchmark::DoNotOptimize(shown);
  }
  const double measured = CpuSeconds() - start;
  state.counters["shown"] = static_cast<double>(shown);
  ReportRatio(state, measured);
}

// A number in one column of every row.
void FilterUnitsByNumber(benchmark::State& state) { FilterUnits(state, "BuildCostEnergy<1000"); }
BENCHMARK(FilterUnitsByNumber)->Unit(benchmark::kMillisecond);

// A word that no cell holds, so that every cell of every row is searched.
void FilterUnitsByWord(benchmark::State& state) { FilterUnits(state, "velscout"); }
BENCHMARK(FilterUnitsByWord)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------
// The mod whose lines end in LF alone against the same mod with CR LF: both views
// listed and each sorted by its second column, the two by turns so that both meet the
// same load of the machine. ratio_lf_to_crlf is the median time of the LF runs over
// that of the CR LF runs, in processor time of the whole process, since a listing
// builds its rows on several threads.

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ListAndSortSeconds(LineEnds lineEnds) {
  auto units = Units(lineEnds);
  auto weapons = Weapons(lineEnds);
  const double start = ProcessCpuSeconds();
  for (BenchListing* listing : {units.get(), weapons.get()}) {
    listing->Fill();
    listing->sortColumn = 1;
    listing->view.Sort();
  }
  return ProcessCpuSeconds() - start;
}

void ListAndSortLfAgainstCrLf(benchmark::State& state) {
  std::vector<double> crLf;
  std::vector<double> lf;
  for (auto _ : state) {
    crLf.push_back(ListAndSortSeconds(LineEnds::CrLf));
    lf.push_back(ListAndSortSeconds(LineEnds::Lf));
  }
  state.counters["crlf_ms"] = Median(crLf) * 1e3;
  state.counters["lf_ms"] = Median(lf) * 1e3;
  state.counters["ratio_lf_to_crlf"] = Median(lf) / Median(crLf);
}
BENCHMARK(ListAndSortLfAgainstCrLf)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace marrowick::bench
