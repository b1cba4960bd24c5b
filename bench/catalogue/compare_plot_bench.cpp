// The compare and the scatter plot of the generated mod's 2,048 units, without a
// window: the models and the texts that the command line writes from them.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "catalogue/compare/definition_compare.h"
#include "catalogue/compare/plot_svg.h"
#include "catalogue/compare/scatter_plot.h"
#include "catalogue/listing/table_text.h"
#include "generated_mod.h"

namespace marrowick::bench {
namespace {

std::vector<int> AllRows(const ReportView& view) {
  std::vector<int> rows(static_cast<std::size_t>(view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// Eight units spread over the view, side by side, and their table as TSV.
void CompareEightUnits(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  std::vector<int> rows;
  for (int i = 0; i < 8; ++i) rows.push_back(i * view.RowCount() / 8);
  for (auto _ : state) {
    DefinitionCompare compare(view, rows);
    benchmark::DoNotOptimize(compare.Format(TableFormat::Tsv));
  }
  state.counters["Keys"] = view.ColumnCount();
}
BENCHMARK(CompareEightUnits)->Unit(benchmark::kMicrosecond);

// The points, categories and axes of every unit, BuildCostMetal against MaxDamage
// coloured by Side (its generated values are many: nine colours and the others).
void PlotAllUnits(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  const std::vector<int> rows = AllRows(view);
  const PlotColumns columns = DefaultPlotColumns(ListingKind::Units, view, rows);
  std::size_t points = 0;
  for (auto _ : state) {
    const ScatterPlot plot = BuildScatterPlot(view, rows, columns, "units");
    points = plot.Points.size();
    benchmark::DoNotOptimize(plot.Points.data());
  }
  state.counters["Points"] = static_cast<double>(points);
}
BENCHMARK(PlotAllUnits)->Unit(benchmark::kMillisecond);

// The same plot written as SVG, as the command line writes it.
void PlotAllUnitsAsSvg(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  const std::vector<int> rows = AllRows(view);
  const PlotColumns columns = DefaultPlotColumns(ListingKind::Units, view, rows);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = PlotSvg(BuildScatterPlot(view, rows, columns, "units"));
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["Bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PlotAllUnitsAsSvg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marrowick::bench
