// The Files tab of an archive of 10,000 entries, from the moment the archive is open
// until the tab has painted its tree: the directory read, the tree model built, the
// archive's row and its first folder opened, and the first paint, offscreen. Two
// shapes: 40 folders of 250 files, and one folder of 10,000 files (its rows sorted at
// once). ShownMs is the figure to watch: at most 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/files/file_dialogs.h"
#include "app/files/file_tree_view.h"
#include "app/files/files_tab.h"
#include "archive/write/writer.h"
#include "window_bench.h"

namespace marrowick::bench {
namespace {

constexpr int EntryCount = 10'000;

class NoFileDialogs : public FileDialogs {
 public:
  std::optional<QString> PickFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QStringList> PickFiles(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  bool AskToReplace(QWidget*, const QString&) override { return false; }
  NewArchiveSource AskNewArchiveSource(QWidget*) override { return NewArchiveSource::Cancel; }
  std::optional<QString> PickNewArchive(QWidget*) override { return std::nullopt; }
};

// An archive of EntryCount files in `folders` folders, each a short definition of our
// own invented units, packed with LZ77.
class ManyFiles {
 public:
  explicit ManyFiles(int folders) {
    archive::ArchiveWriter writer;
    for (int i = 0; i < EntryCount; ++i) {
      const std::string name = "VELU" + std::to_string(i);
      const std::string text =
          "[UNITINFO]\r\n{\r\n\tUnitName=" + name + ";\r\n\tUnitNumber=" + std::to_string(i) + ";\r\n}\r\n";
      const std::string path = "units" + std::to_string(i % folders) + "\\" + name + ".FBI";
      if (!writer.AddFile(path, std::as_bytes(std::span(text.data(), text.size())))) std::abort();
    }
    path_ = QFile::encodeName(folder_.filePath("many.ufo")).toStdString();
    if (!writer.WriteTo(path_)) std::abort();
  }
  const std::string& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  std::string path_;
};

void FilesTabShown(benchmark::State& state) {
  const ManyFiles archive(static_cast<int>(state.range(0)));
  QuietDialogs dialogs;
  NoFileDialogs fileDialogs;
  double shown = 0;
  for (auto _ : state) {
    QTabWidget tabs;
    FilesTab tab(tabs, dialogs, fileDialogs);
    tabs.resize(900, 600);
    tabs.setCurrentWidget(&tab.Sheet());
    tabs.show();
    QCoreApplication::processEvents();  // the empty tab painted, as before an Open
    const auto start = std::chrono::steady_clock::now();
    tab.ArchivesChanged({archive.Path()});
    const QModelIndex root = tab.Shown().index(0, 0);
    tab.View().expand(root);
    tab.View().expand(tab.Shown().index(0, 0, root));
    tab.View().viewport()->repaint();
    const double seconds = Since(start);
    state.SetIterationTime(seconds);
    shown += seconds;
    if (tab.Shown().rowCount(root) == 0) std::abort();
  }
  state.counters["Entries"] = EntryCount;
  state.counters["ShownMs"] = 1000 * shown / static_cast<double>(state.iterations());
}
BENCHMARK(FilesTabShown)
    ->ArgName("folders")
    ->Arg(40)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
}  // namespace marrowick::bench

int main(int argc, char** argv) { return marrowick::bench::RunWindowBenchmarks(argc, argv); }
