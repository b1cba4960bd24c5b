/*
 * Sets up Qt before Google Benchmark, so that benchmark bodies can create widgets and time them
 * with a monotonic clock.
 */
#include "window_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>

#include "bench/run_conditions.h"

namespace marrowick::bench {

void QuietDialogs::ShowMessage(QWidget* /*parent*/, const QString& text) {
  std::fprintf(stderr, "message: %s\n", qPrintable(text));
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunWindowBenchmarks(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform when constructed; a non-empty value
  // from the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Takes Qt's own options out of argc and argv, which would otherwise be reported as unrecognized
  // below.
  QApplication application(argc, argv);
  benchmark::AddCustomContext("processors", ProcessorsText());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace marrowick::bench
