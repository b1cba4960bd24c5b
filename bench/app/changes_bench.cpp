// One change to all 2,048 units of the generated mod in the window, as a user makes it:
// Edit > Change values (BuildCostMetal times 1.1) over every row, then File > Save All.
// Reported, each the time of one iteration's step:
//   - PreviewMs: the dialog's preview brought up to date after the value is typed (what
//     each keystroke in the dialog costs);
//   - ApplyMs: the change applied from the dialog's OK (the files' new bytes, every
//     row built again, the fit, the sort, the marks and the mod's check);
//   - SaveAllMs: Save All of the 2,048 changed units, one rewrite of the archive;
//   - SaveOneMs: Save All of one changed unit (a cell edited), the save a user makes
//     most often; SaveRatio is SaveAllMs against it.
// And, in a benchmark of its own, Save All of 100 units changed in their cells:
//   - PlainMs: with nothing else written meanwhile;
//   - MergedMs: after another program gave one of those units and one other unit a new
//     value of another key: the save merges the one, and the other's row is read again
//     from the disk; MergeRatio is MergedMs against PlainMs (goal <= 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/changes/change_commands.h"
#include "app/tables/report_table_model.h"
#include "app/window/main_form.h"
#include "archive/write/entry_rewrite.h"
#include "archive/write/writer.h"
#include "bench/catalogue/generated_mod.h"
#include "catalogue/listing/workspace.h"
#include "window_bench.h"

namespace marrowick::bench {
namespace {

// The generated mod's units and weapons, packed (LZ77, as the window packs) into one
// archive, written anew before each iteration.
class UnitsArchive {
 public:
  UnitsArchive() {
    GeneratedMod& mod = TheGeneratedMod();
    for (const AllUnpacked* table : {mod.Units.get(), mod.Weapons.get()}) {
      for (int i = 0; i < table->Count; ++i) {
        const UnPacked& entry = SlotAt(*table, i);
        if (!writer_.AddFile(entry.UnpackedFile, std::as_bytes(std::span(entry.Data.data(), entry.Data.size()))))
          std::abort();
      }
    }
    path_ = folder_.filePath("generated.ufo");
  }
  void Write() {
    if (!writer_.WriteTo(QFile::encodeName(path_).toStdString())) std::abort();
  }
  const QString& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  archive::ArchiveWriter writer_;
  QString path_;
};

// Runs the Change values dialog as a user would (BuildCostMetal times 1.1), timing
// the preview brought up to date by the typed value; answers every question Cancel.
class BatchDialogs : public QuietDialogs {
 public:
  bool RunDialog(QDialog& dialog) override {
    dialog.findChild<QComboBox*>("ChangeKey")->setCurrentText("BuildCostMetal");
    dialog.findChild<QComboBox*>("ChangeOperation")->setCurrentIndex(2);  // multiply by
    auto* value = dialog.findChild<QLineEdit*>("ChangeValue");
    value->setText("1.");
    const auto start = std::chrono::steady_clock::now();
    value->setText("1.1");
    Preview = Since(start);
    Accepted = std::chrono::steady_clock::now();
    return true;
  }

  double Preview = 0;
  std::chrono::steady_clock::time_point Accepted;
};

void ChangeAllUnitsThenSaveAll(benchmark::State& state) {
  static UnitsArchive archive;
  double preview = 0, apply = 0, saveAll = 0, saveOne = 0;
  std::int64_t changed = 0;
  for (auto _ : state) {
    archive.Write();
    auto work = std::make_unique<Workspace>();
    BatchDialogs dialogs;
    TMainForm form(*work, dialogs);
    form.OpenPicked({archive.Path()});
    form.findChild<QTabWidget*>("MainPanelControl")->setCurrentWidget(form.findChild<QWidget*>("UnitSheet"));

    // One cell, saved: the save a user makes most often.
    const ReportView& units = work->UnitView;
    const int column = *ColumnCaptioned(units, "MaxDamage");
    form.Changes().EditCell(units, units.Row(0), column, QStringLiteral("4321"));
    auto start = std::chrono::steady_clock::now();
    if (!form.Changes().SaveAll()) std::abort();
    const double one = Since(start);

    form.Changes().ChangeValues();
    const double applied = Since(dialogs.Accepted);
    changed = form.Changes().Record().Count().Definitions;
    start = std::chrono::steady_clock::now();
    if (!form.Changes().SaveAll()) std::abort();
    const double all = Since(start);

    state.SetIterationTime(dialogs.Preview + applied + all);
    preview += dialogs.Preview;
    apply += applied;
    saveAll += all;
    saveOne += one;
  }
  const auto perIteration = [&state](double seconds) {
    return 1000 * seconds / static_cast<double>(state.iterations());
  };
  state.counters["Changed"] = static_cast<double>(changed);
  state.counters["PreviewMs"] = perIteration(preview);
  state.counters["ApplyMs"] = perIteration(apply);
  state.counters["SaveAllMs"] = perIteration(saveAll);
  state.counters["SaveOneMs"] = perIteration(saveOne);
  state.counters["SaveRatio"] = saveAll / saveOne;
}
BENCHMARK(ChangeAllUnitsThenSaveAll)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Another program gives the units of these rows another BrakeRate.
void ChangeElsewhere(const ReportView& units, std::initializer_list<int> rows, int round) {
  std::vector<std::string> texts;
  std::vector<archive::EntryReplacement> replacements;
  texts.reserve(rows.size());
  for (const int row : rows) {
    std::string text = units.Row(row).Data->Data;
    const std::size_t at = text.find("\tBrakeRate=");
    if (at == std::string::npos) std::abort();
    texts.push_back(text.insert(at + 11, std::to_string(round % 10)));
    replacements.push_back({units.Row(row).Data->UnpackedFile, std::as_bytes(std::span(texts.back())), std::nullopt});
  }
  if (!archive::RewriteEntries(units.Row(0).Data->ParentFile, replacements).written()) std::abort();
}

void SaveHundredMergedWithAnotherProgram(benchmark::State& state) {
  static UnitsArchive archive;
  archive.Write();
  auto work = std::make_unique<Workspace>();
  QuietDialogs dialogs;
  TMainForm form(*work, dialogs);
  form.OpenPicked({archive.Path()});
  const ReportView& units = work->UnitView;
  const int column = *ColumnCaptioned(units, "MaxDamage");
  double plain = 0, merged = 0;
  int round = 0;
  for (auto _ : state) {
    double times[2] = {0, 0};
    for (const bool elsewhere : {false, true}) {
      if (elsewhere) ChangeElsewhere(units, {0, 150}, round);
      for (int row = 0; row < 100; ++row)
        form.Changes().EditCell(units, units.Row(row), column, QString::number(1000 + round * 2 + (elsewhere ? 1 : 0)));
      const auto start = std::chrono::steady_clock::now();
      if (!form.Changes().SaveAll()) std::abort();
      times[elsewhere ? 1 : 0] = Since(start);
    }
    ++round;
    state.SetIterationTime(times[0] + times[1]);
    plain += times[0];
    merged += times[1];
  }
  const auto perIteration = [&state](double seconds) {
    return 1000 * seconds / static_cast<double>(state.iterations());
  };
  state.counters["PlainMs"] = perIteration(plain);
  state.counters["MergedMs"] = perIteration(merged);
  state.counters["MergeRatio"] = merged / plain;
}
BENCHMARK(SaveHundredMergedWithAnotherProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace marrowick::bench

int main(int argc, char** argv) { return marrowick::bench::RunWindowBenchmarks(argc, argv); }
