// list against list --every-key on the 2,048 generated units: the rows built (reading
// only the table's columns, or every key), a column for every key the units hold,
// sorted, and written as the TSV that the command prints. The archive's load, which
// both share, is left out, so the ratio is the larger one. EveryKeyAgainstList
// reports it, measured in alternation (goal: at most 1.3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "catalogue/key_columns.h"
#include "catalogue/table_text.h"
#include "generated_mod.h"

namespace marrowick::bench {
namespace {

// One listing as the command makes it; the bytes it would print.
std::size_t ListUnits(bool everyKey) {
  auto units = Units();
  units->view.SetReadsOtherKeys(everyKey);
  const int ownColumns = units->view.ColumnCount();
  units->Fill();
  std::vector<int> columns(static_cast<std::size_t>(ownColumns));
  std::iota(columns.begin(), columns.end(), 0);
  if (everyKey) {
    std::vector<KeyNumber> held;
    for (const KeyUse& use : KeysHeld(units->view)) held.push_back(use.Key);
    for (const int column : AddKeyColumns(units->view, nullptr, held, false)) columns.push_back(column);
  }
  units->view.Sort();
  std::vector<int> rows(static_cast<std::size_t>(units->view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return FormatTable(units->view, TableFormat::Tsv, rows, columns).size();
}

void ListPlain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ListUnits(false));
}
BENCHMARK(ListPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void ListEveryKey(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = ListUnits(true));
  state.counters["bytes_printed"] = static_cast<double>(bytes);
}
BENCHMARK(ListEveryKey)->Unit(benchmark::kMillisecond)->UseRealTime();

double SecondsOf(bool everyKey) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(ListUnits(everyKey));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of the two listings' times, each run after the other in turn so that both
// meet the same load of a shared machine; reports their ratio.
void EveryKeyAgainstList(benchmark::State& state) {
  constexpr int Pairs = 31;
  double ratio = 0;
  for (auto _ : state) {
    std::vector<double> plain;
    std::vector<double> every;
    for (int pair = 0; pair < Pairs; ++pair) {
      plain.push_back(SecondsOf(false));
      every.push_back(SecondsOf(true));
    }
    const auto median = [](std::vector<double>& times) {
      std::nth_element(times.begin(), times.begin() + Pairs / 2, times.end());
      return times[Pairs / 2];
    };
    const double plainSeconds = median(plain);
    const double everySeconds = median(every);
    ratio = everySeconds / plainSeconds;
    state.counters["list_ms"] = plainSeconds * 1000;
    state.counters["every_key_ms"] = everySeconds * 1000;
  }
  state.counters["ratio_every_key_to_list"] = ratio;
}
BENCHMARK(EveryKeyAgainstList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace marrowick::bench
