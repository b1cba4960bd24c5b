// list against list --every-key on the generated mod (2,048 units, 300 weapon files),
// packed into an archive: what the command does between reading its arguments and
// writing its output, the archive's load included, for the units table as TSV. With
// --every-key the units' rows also read every key, and a column for every key they
// hold is printed after the table's own. EveryKeyAgainstList reports the ratio,
// measured in alternation (goal: at most 1.3), and the same without the load (the
// rows built, sorted and written alone), where the difference weighs the most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "archive/write/writer.h"
#include "catalogue/listing/key_columns.h"
#include "catalogue/listing/table_text.h"
#include "catalogue/listing/workspace.h"
#include "generated_mod.h"

namespace marrowick::bench {
namespace {

// The generated units and weapons in an archive of a temporary folder.
class GeneratedArchive {
 public:
  GeneratedArchive() {
    folder_ = std::filesystem::temp_directory_path() / ("marrowick-every-key-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "generated.ufo").string();
    archive::ArchiveWriter writer;
    GeneratedMod& mod = TheGeneratedMod();
    for (const AllUnpacked* table : {mod.Units.get(), mod.Weapons.get()}) {
      for (int i = 0; i < table->Count; ++i) {
        const UnPacked& entry = SlotAt(*table, i);
        if (!writer.AddFile(entry.UnpackedFile, std::as_bytes(std::span(entry.Data.data(), entry.Data.size()))))
          std::abort();
      }
    }
    if (!writer.WriteTo(path_)) std::abort();
  }
  ~GeneratedArchive() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

const std::string& ArchivePath() {
  static GeneratedArchive archive;
  return archive.Path();
}

// The text the command prints for the units view, the table's own columns first.
std::size_t PrintUnits(ReportView& units, ReportView* unlisted, int ownColumns, bool everyKey) {
  std::vector<int> columns(static_cast<std::size_t>(ownColumns));
  std::iota(columns.begin(), columns.end(), 0);
  if (everyKey) {
    std::vector<KeyNumber> held;
    for (const KeyUse& use : KeysHeld(units)) held.push_back(use.Key);
    for (const int column : AddKeyColumns(units, unlisted, held, false)) columns.push_back(column);
  }
  std::vector<int> rows(static_cast<std::size_t>(units.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return FormatTable(units, TableFormat::Tsv, rows, columns).size();
}

// The command: a workspace as the command line sets it up, the archive opened, the
// units sorted by their first column and printed.
std::size_t ListCommand(bool everyKey) {
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  workspace->SetReadsOtherKeys(false);
  const Listing units = workspace->ListingOf(ListingKind::Units);
  units.View.SetReadsOtherKeys(everyKey);
  const int ownColumns = units.View.ColumnCount();
  workspace->OpenArchives({ArchivePath()});
  workspace->SortListing(units, 0, SortDirection::Ascending);
  return PrintUnits(units.View, &units.Unlisted, ownColumns, everyKey);
}

// The rows alone: the generated units' rows built from their tables in memory.
std::size_t ListRows(bool everyKey) {
  auto units = Units();
  units->view.SetReadsOtherKeys(everyKey);
  const int ownColumns = units->view.ColumnCount();
  units->Fill();
  return PrintUnits(units->view, nullptr, ownColumns, everyKey);
}

void ListPlain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ListCommand(false));
}
BENCHMARK(ListPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void ListEveryKey(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = ListCommand(true));
  state.counters["bytes_printed"] = static_cast<double>(bytes);
}
BENCHMARK(ListEveryKey)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename List>
double SecondsOf(List list, bool everyKey) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(list(everyKey));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median time of each of the two, run one after the other in turn so that both
// meet the same load of a shared machine.
template <typename List>
std::pair<double, double> MedianPair(List list) {
  constexpr int Pairs = 31;
  std::vector<double> plain;
  std::vector<double> every;
  for (int pair = 0; pair < Pairs; ++pair) {
    plain.push_back(SecondsOf(list, false));
    every.push_back(SecondsOf(list, true));
  }
  const auto median = [](std::vector<double>& times) {
    std::nth_element(times.begin(), times.begin() + Pairs / 2, times.end());
    return times[Pairs / 2];
  };
  return {median(plain), median(every)};
}

void EveryKeyAgainstList(benchmark::State& state) {
  ArchivePath();
  for (auto _ : state) {
    const auto [plain, every] = MedianPair(ListCommand);
    const auto [plainRows, everyRows] = MedianPair(ListRows);
    state.counters["list_ms"] = plain * 1000;
    state.counters["every_key_ms"] = every * 1000;
    state.counters["ratio_every_key_to_list"] = every / plain;
    state.counters["ratio_rows_alone"] = everyRows / plainRows;
  }
}
BENCHMARK(EveryKeyAgainstList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace marrowick::bench
