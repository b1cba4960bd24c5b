// Opening the generated 2,048-unit mod in the window: the archive load alone against
// the whole Open command on screen (load, listing of all four views with the column
// fit, the sort by the first column) followed by a header click on every view, and
// against the first paint of the table in front (the Weapons tab, where the window
// opens), which shows before the other tabs are listed. FirstPaintToLoad and RatioToLoad are the figures to watch:
// the table in front should paint within twice the load, and the whole command cost
// little more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include "app/window/main_form.h"
#include "archive/read/loaded_archive.h"
#include "archive/write/writer.h"
#include "bench/catalogue/generated_mod.h"
#include "catalogue/listing/workspace.h"
#include "store/load/load_archive.h"
#include "tests/support/file_open_counter.h"
#include "window_bench.h"

namespace marrowick::bench {
namespace {

// The generated mod of the catalogue benchmark plus build menus and corpses, packed
// (LZ77, as the window packs) into one archive.
class ModArchive {
 public:
  ModArchive() : files_(GeneratedModFiles(UnitFileCount)) {
    archive::ArchiveWriter writer;
    for (const ModFile& file : files_) {
      if (!writer.AddFile(file.Path, std::as_bytes(std::span(file.Text.data(), file.Text.size())))) std::abort();
    }
    path_ = folder_.filePath(FileName);
    if (!writer.WriteTo(QFile::encodeName(path_).toStdString())) std::abort();
  }

  const QString& Path() const { return path_; }
  std::filesystem::path Folder() const { return QFile::encodeName(folder_.path()).toStdString(); }
  static constexpr const char* FileName = "generated.ufo";

 private:
  std::vector<ModFile> files_;
  QTemporaryDir folder_;
  QString path_;
};

ModArchive& TheArchive() {
  static ModArchive archive;
  return archive;
}

// One read of the archive, then its four directories into tables, as the Open command
// loads them.
double LoadOnce(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  auto tables = std::make_unique<std::array<AllUnpacked, 4>>();
  const char* directories[] = {"units", "weapons", "download", "features\\corpses"};
  const auto loaded = archive::LoadedArchive::Read(path);
  if (!loaded) std::abort();
  for (int i = 0; i < 4; ++i)
    marrowick::LoadArchive((*tables)[static_cast<std::size_t>(i)], **loaded, path, directories[i]);
  benchmark::DoNotOptimize(tables->data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loading the archive's four directories into tables: what the Open command cannot avoid.
void LoadArchive(benchmark::State& state) {
  const std::string path = QFile::encodeName(TheArchive().Path()).toStdString();
  for (auto _ : state) state.SetIterationTime(LoadOnce(path));
}
BENCHMARK(LoadArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Notes when a widget first paints after Reset.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }
  void Reset() { painted_.reset(); }
  std::optional<std::chrono::steady_clock::time_point> Painted() const { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) painted_ = std::chrono::steady_clock::now();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> painted_;
};

// The table of the listing on the tab in front.
QTableView& FrontTable(const TMainForm& form) {
  for (const char* name : {"UnitView", "WeaponView", "DownloadView", "CorpseView"}) {
    auto* view = form.findChild<QTableView*>(name);
    if (view != nullptr && view->isVisible()) return *view;
  }
  std::abort();
}

// The Open command in the window on screen (which lists, fits and sorts every view),
// and with the argument 1 a click on the second column header of every view after it.
// Each iteration also times a plain load, so that the ratios come from one run.
void OpenListSortFit(benchmark::State& state) {
  const bool clickHeaders = state.range(0) != 0;
  const std::string path = QFile::encodeName(TheArchive().Path()).toStdString();
  double window = 0, load = 0, firstPaint = 0;
  std::int64_t rows = 0;
  std::size_t reads = 0;
  // The archive's reads, as the opens of its file that the system reports.
  fixtures::FileOpenCounter opens(TheArchive().Folder());
  for (auto _ : state) {
    load += LoadOnce(path);
    auto work = std::make_unique<Workspace>();
    QuietDialogs dialogs;
    TMainForm form(*work, dialogs);
    form.show();
    QCoreApplication::processEvents();  // the empty window painted, as before a user's Open
    FirstPaint painted(*FrontTable(form).viewport());
    const auto start = std::chrono::steady_clock::now();
    opens.Reset();
    painted.Reset();
    form.OpenPicked({TheArchive().Path()});
    // Whatever the Open command left to paint.
    QCoreApplication::processEvents();
    firstPaint +=
        std::chrono::duration<double>(painted.Painted().value_or(std::chrono::steady_clock::now()) - start).count();
    reads += opens.Opens(ModArchive::FileName);
    if (clickHeaders) {
      form.UnitViewColumnClick(1);
      form.WeaponViewColumnClick(1);
      form.DownloadViewColumnClick(1);
      form.CorpseViewColumnClick(1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    window += seconds;
    rows = work->UnitView.RowCount() + work->WeaponView.RowCount() + work->DownloadView.RowCount() +
           work->CorpseView.RowCount();
  }
  state.counters["Rows"] = static_cast<double>(rows);
  state.counters["LoadMs"] = 1000 * load / static_cast<double>(state.iterations());
  state.counters["RatioToLoad"] = window / load;
  state.counters["FirstPaintMs"] = 1000 * firstPaint / static_cast<double>(state.iterations());
  state.counters["FirstPaintToLoad"] = firstPaint / load;
  // The Open command opens one archive: it should read it once.
  if (opens.Works())
    state.counters["ReadsPerArchive"] = static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(OpenListSortFit)
    ->ArgName("headerClicks")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same Open command and header clicks without a window: the core's share.
void OpenListSortWithoutWindow(benchmark::State& state) {
  const std::string path = QFile::encodeName(TheArchive().Path()).toStdString();
  double listed = 0, load = 0;
  std::size_t reads = 0;
  // The archive's reads, as the opens of its file that the system reports.
  fixtures::FileOpenCounter opens(TheArchive().Folder());
  for (auto _ : state) {
    load += LoadOnce(path);
    auto work = std::make_unique<Workspace>();
    work->SetUp();
    const auto start = std::chrono::steady_clock::now();
    opens.Reset();
    work->OpenArchives({path});
    reads += opens.Opens(ModArchive::FileName);
    for (Listing listing : work->Listings()) work->ColumnClick(listing, listing.View.Column(1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    listed += seconds;
  }
  state.counters["LoadMs"] = 1000 * load / static_cast<double>(state.iterations());
  state.counters["RatioToLoad"] = listed / load;
  if (opens.Works())
    state.counters["ReadsPerArchive"] = static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(OpenListSortWithoutWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The column fit alone: every column of the filled units view measured again.
void FitUnitColumns(benchmark::State& state) {
  auto work = std::make_unique<Workspace>();
  QuietDialogs dialogs;
  TMainForm form(*work, dialogs);
  form.OpenPicked({TheArchive().Path()});
  for (auto _ : state) work->UnitView.FitAllColumns();
  state.counters["Cells"] = static_cast<double>(work->UnitView.RowCount() * work->UnitView.ColumnCount());
}
BENCHMARK(FitUnitColumns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marrowick::bench

int main(int argc, char** argv) { return marrowick::bench::RunWindowBenchmarks(argc, argv); }
