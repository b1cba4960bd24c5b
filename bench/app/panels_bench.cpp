// The compare and plot panels on the generated mod's 2,048 units, shown offscreen:
// from the rows given to the panel painted. Goals: the plot of all units under
// 100 ms, the compare of eight under 10 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <numeric>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QTableView>

#include "app/panels/compare_panel.h"
#include "app/panels/plot_panel.h"
#include "app/panels/scatter_chart_view.h"
#include "bench/catalogue/generated_mod.h"
#include "window_bench.h"

namespace marrowick::bench {
namespace {

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  int Paints = 0;
};

// Runs the event loop until painted has seen a paint event.
void WaitUntilPainted(const PaintCounter& painted) {
  while (painted.Paints == 0) QApplication::processEvents(QEventLoop::AllEvents);
}

// A new plot panel given every unit, shown, until its chart is painted.
void ShowPlotOfAllUnits(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  std::vector<int> rows(static_cast<std::size_t>(view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  QuietDialogs dialogs;
  std::size_t points = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PlotPanel panel(dialogs);
    panel.resize(1000, 700);
    PaintCounter painted(panel.Chart()->viewport());
    panel.ShowRows(view, ListingKind::Units, "units", rows);
    panel.show();
    WaitUntilPainted(painted);
    state.SetIterationTime(Since(start));
    points = panel.Plot().Points.size();
  }
  state.counters["Points"] = static_cast<double>(points);
}
BENCHMARK(ShowPlotOfAllUnits)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The panel already shown, plotted again by other columns (a choice in its lists).
void ReplotShownUnits(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  std::vector<int> rows(static_cast<std::size_t>(view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  QuietDialogs dialogs;
  PlotPanel panel(dialogs);
  panel.resize(1000, 700);
  panel.ShowRows(view, ListingKind::Units, "units", rows);
  panel.show();
  PaintCounter painted(panel.Chart()->viewport());
  WaitUntilPainted(painted);
  PlotColumns columns = panel.Columns();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    painted.Paints = 0;
    std::swap(columns.X, columns.Y);
    panel.SetColumns(columns);
    WaitUntilPainted(painted);
    state.SetIterationTime(Since(start));
  }
}
BENCHMARK(ReplotShownUnits)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A new compare panel given eight units, shown, until its table is painted.
void ShowCompareOfEightUnits(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  std::vector<int> rows;
  for (int i = 0; i < 8; ++i) rows.push_back(i * view.RowCount() / 8);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ComparePanel panel;
    panel.resize(1000, 700);
    PaintCounter painted(panel.Table()->viewport());
    panel.Compare(view, rows);
    panel.show();
    WaitUntilPainted(painted);
    state.SetIterationTime(Since(start));
  }
}
BENCHMARK(ShowCompareOfEightUnits)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The panel already in place (a dock shown before), given eight other units each
// time, until its table is painted again.
void CompareEightUnitsInShownPanel(benchmark::State& state) {
  const ReportView& view = FilledUnits().view;
  ComparePanel panel;
  panel.resize(1000, 700);
  panel.show();
  PaintCounter painted(panel.Table()->viewport());
  WaitUntilPainted(painted);
  int first = 0;
  for (auto _ : state) {
    std::vector<int> rows;
    for (int i = 0; i < 8; ++i) rows.push_back((first + i * view.RowCount() / 8) % view.RowCount());
    first = (first + 1) % view.RowCount();
    const auto start = std::chrono::steady_clock::now();
    painted.Paints = 0;
    panel.Compare(view, rows);
    WaitUntilPainted(painted);
    state.SetIterationTime(Since(start));
  }
}
BENCHMARK(CompareEightUnitsInShownPanel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace marrowick::bench

int main(int argc, char** argv) { return marrowick::bench::RunWindowBenchmarks(argc, argv); }
