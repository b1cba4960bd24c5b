// Packs the generated mod of the catalogue benchmarks (2,048 unit files and 300 weapon
// files) into an archive in a temp folder, once with the 40 binary assets of 2 MB that
// the save benchmark's mod has (models, textures, sounds: what a mod's archive mostly
// holds) and once without them (the worst case for the ratio below: nothing but
// definitions to copy), opens it as the window does, and reports, measured in this one
// run:
//   - one single-entry save of the archive: one unit edited and saved as the Edit Page
//     saves it (SaveEntry, with its lost-update check);
//   - one change to every one of the 2,048 units (MaxDamage plus 1) applied and saved:
//     the preview of the batch, the units given their new bytes through the DiskRecord,
//     and the one rewrite of the archive that saves them all (DiskRecord::Save, with a
//     lost-update check per unit);
// and the batch against the single save (ratio; goal <= 3), with the process's CPU
// time of each beside it (the machine may be busy with other work); and
//   - a Save All of 100 changed units as it is merged with a change another program
//     made to the archive meanwhile (another key of one of them, or of each of them):
//     the save, which reads the 100 again under the lock and merges their values into
//     the other program's text, and the read of the archive's other files that follows
//     (Workspace::RefreshFromDisk), against the same save without the other program's
//     change (ratio; goal <= 1.2).
// Both archive forms are measured: LZ77, which the window writes, and zlib. Each time
// is the median of several repetitions, and the ratio the median of the ratios of a
// measurement and the one made right before it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/write/entry_rewrite.h"
#include "archive/write/writer.h"
#include "bench/generated_assets.h"
#include "bench/run_conditions.h"
#include "catalogue/changes/batch_change.h"
#include "catalogue/changes/disk_record.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/workspace.h"
#include "generated_mod.h"
#include "store/messages/user_interface.h"

namespace fs = std::filesystem;
using namespace marrowick;

namespace {

constexpr int Repetitions = 9;

void Require(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// Wall-clock seconds of work; cpu, when given, adds the CPU seconds of every thread of
// the process meanwhile.
double Seconds(const std::function<void()>& work, double* cpu = nullptr) {
  const std::clock_t cpuStart = std::clock();
  const auto start = std::chrono::steady_clock::now();
  work();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (cpu != nullptr) *cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  return wall;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A save that says anything is a failed benchmark step.
class FailOnMessage final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { Require(false, "load: " + text); }
};

constexpr int AssetCount = 40;
constexpr std::size_t AssetSize = 2u << 20;

// The generated units and weapons as one archive, with the assets or without them.
void PackGeneratedMod(const fs::path& path, archive::Compression compression, const std::vector<std::string>& assets) {
  bench::GeneratedMod& mod = bench::TheGeneratedMod();
  archive::ArchiveWriter writer;
  for (const AllUnpacked* table : {mod.Units.get(), mod.Weapons.get()}) {
    for (int i = 0; i < table->Count; ++i) {
      const UnPacked& entry = SlotAt(*table, i);
      Require(writer.AddFile(entry.UnpackedFile, std::as_bytes(std::span(entry.Data))).ok(), "add");
    }
  }
  for (std::size_t i = 0; i < assets.size(); ++i)
    Require(
        writer.AddFile("objects3d\\VELASSET" + std::to_string(i) + ".bin", std::as_bytes(std::span(assets[i]))).ok(),
        "add an asset");
  archive::WriteOptions options;
  options.compression = compression;
  Require(writer.WriteTo(path, options).ok(), "pack");
}

struct Times {
  double preview = 0;
  double apply = 0;
  double save = 0;
  double cpu = 0;
  double Total() const { return preview + apply + save; }
};

// The first `count` units' MaxDamage plus `step`, previewed and given to the record.
ValueChangePreview ChangeUnits(Workspace& workspace, std::size_t count, const std::string& step, Times* times) {
  const Listing units = workspace.ListingOf(ListingKind::Units);
  std::vector<int> rows(std::min(count, static_cast<std::size_t>(units.View.RowCount())));
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
  const BatchRequest request{"MaxDamage", BatchOperation::Add, step};
  ValueChangePreview preview;
  double cpu = 0;
  const double seconds = Seconds([&] { preview = PreviewBatch(units.View, rows, std::span(&request, 1)); }, &cpu);
  Require(preview.Changes.size() == rows.size() && !preview.AnyLeftOut(), "change the units");
  if (times != nullptr) {
    times->preview = seconds;
    times->cpu += cpu;
  }
  return preview;
}

// Saves every archive with changes in the record; none may be asked about.
void SaveAll(DiskRecord& record) {
  for (const std::string& archive : record.PendingArchives()) {
    ArchiveSaveRequest request;
    request.Archive = archive;
    const ArchiveSaveResult saved = record.Save(request);
    Require(saved.written(), "save: " + saved.outcome.sentence);
  }
}

// Every unit's MaxDamage plus `step`, previewed, given to the record and saved.
Times ChangeEveryUnit(Workspace& workspace, const std::string& step) {
  Times times;
  ValueChangePreview preview = ChangeUnits(workspace, bench::UnitFileCount, step, &times);
  DiskRecord& record = workspace.Record();
  times.apply =
      Seconds([&] { Require(record.Apply(StepOf(std::move(preview), "batch")).empty(), "apply"); }, &times.cpu);
  times.save = Seconds([&] { SaveAll(record); }, &times.cpu);
  return times;
}

// Another program gives the first `count` units another BrakeRate, through a rewrite
// of its own (the record does not hear of it).
void ChangeElsewhere(Workspace& workspace, std::size_t count, int round) {
  const Listing units = workspace.ListingOf(ListingKind::Units);
  std::vector<std::string> texts;
  std::vector<archive::EntryReplacement> replacements;
  texts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const UnPacked& unit = *units.View.Row(static_cast<int>(i)).Data;
    std::string text(EntryBytes(unit));
    const std::size_t at = text.find("\tBrakeRate=");
    Require(at != std::string::npos, "find the line to change elsewhere");
    text.insert(at + 11, std::to_string(round % 10));
    texts.push_back(std::move(text));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const UnPacked& unit = *units.View.Row(static_cast<int>(i)).Data;
    replacements.push_back({unit.UnpackedFile, std::as_bytes(std::span(texts[i])), std::nullopt});
  }
  Require(archive::RewriteEntries(units.View.Row(0).Data->ParentFile, replacements).written(), "change elsewhere");
}

// A Save All of 100 changed units: with another program's change to `elsewhere` of
// them made meanwhile, the save and the read of the archive's other files that
// follows; else the save alone.
double SaveHundred(Workspace& workspace, std::size_t elsewhere, int round, double& cpu) {
  constexpr std::size_t Changed = 100;
  // The other program starts from what the disk holds, as this run read it.
  if (elsewhere > 0) ChangeElsewhere(workspace, elsewhere, round);
  ValueChangePreview preview = ChangeUnits(workspace, Changed, round % 2 == 0 ? "1" : "-1", nullptr);
  DiskRecord& record = workspace.Record();
  Require(record.Apply(StepOf(std::move(preview), "hundred")).empty(), "apply");
  const std::string archive = record.PendingArchives().front();
  return Seconds(
      [&] {
        ArchiveSaveRequest request;
        request.Archive = archive;
        const ArchiveSaveResult saved = record.Save(request);
        Require(saved.written() && saved.Conflicts.empty(), "save the hundred: " + saved.outcome.sentence);
        Require(saved.OtherWriter == (elsewhere > 0), "the other program's change is seen");
        if (saved.OtherWriter) workspace.RefreshFromDisk(archive);
      },
      &cpu);
}

// One unit edited (a line of its text changed) and saved as the Edit Page saves it.
double SaveOneUnit(Workspace& workspace, UnPacked& unit, int round, double& cpu) {
  std::string text = unit.Data;
  const std::size_t at = text.find("\tBrakeRate=");
  Require(at != std::string::npos, "find the line to edit");
  text.insert(at + 11, std::to_string(round % 10));
  workspace.Record().StoreText(unit, false, text);
  ArchiveSaveRequest request;
  request.Archive = unit.ParentFile;
  request.Files = {&unit};
  return Seconds(
      [&] {
        const ArchiveSaveResult saved = workspace.Record().Save(request);
        Require(saved.written(), "save one unit: " + saved.outcome.sentence);
      },
      &cpu);
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("marrowick-batch-save-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(root);
  bench::PrintRunConditions();
  FailOnMessage ui;
  ScopedUserInterface installed(ui);

  std::mt19937 random(11);
  std::vector<std::string> assets;
  for (int i = 0; i < AssetCount; ++i) assets.push_back(bench::AssetBytes(random, AssetSize));
  for (const bool withAssets : {true, false}) {
    for (const archive::Compression compression : {archive::Compression::Lz77, archive::Compression::Zlib}) {
      const char* name = compression == archive::Compression::Lz77 ? "LZ77" : "zlib";
      const fs::path path = root / (std::string("generated-") + name + ".ufo");
      PackGeneratedMod(path, compression, withAssets ? assets : std::vector<std::string>{});
      ::sync();
      auto workspace = std::make_unique<Workspace>();
      workspace->SetUp();
      workspace->OpenArchives({path.string()});
      const Listing units = workspace->ListingOf(ListingKind::Units);
      Require(units.View.RowCount() == bench::UnitFileCount, "list every unit");
      UnPacked& unit = *units.View.Row(0).Data;

      std::vector<double> singles, batches, ratios, singleCpu, batchCpu;
      std::vector<Times> parts;
      for (int round = 0; round < Repetitions; ++round) {
        double cpu = 0;
        const double single = SaveOneUnit(*workspace, unit, round, cpu);
        const Times batch = ChangeEveryUnit(*workspace, round % 2 == 0 ? "1" : "-1");
        singles.push_back(single);
        singleCpu.push_back(cpu);
        batches.push_back(batch.Total());
        batchCpu.push_back(batch.cpu);
        parts.push_back(batch);
        ratios.push_back(batch.Total() / single);
      }
      const auto medianOf = [&parts](double Times::*part) {
        std::vector<double> values;
        for (const Times& times : parts) values.push_back(times.*part);
        return Median(values);
      };
      std::printf("%s archive of %d units and %d weapon files%s (%.2f MB):\n", name, bench::UnitFileCount,
                  bench::WeaponFileCount, withAssets ? " and 40 assets of 2 MB" : ", nothing else",
                  static_cast<double>(fs::file_size(path)) / (1 << 20));
      std::printf(
          "  save one unit %7.1f ms (cpu %.1f)   change and save all %d units %7.1f ms (cpu %.1f; preview %.1f, "
          "apply %.1f, save %.1f)   ratio %.2f (goal <= 3)\n",
          Median(singles) * 1e3, Median(singleCpu) * 1e3, bench::UnitFileCount, Median(batches) * 1e3,
          Median(batchCpu) * 1e3, medianOf(&Times::preview) * 1e3, medianOf(&Times::apply) * 1e3,
          medianOf(&Times::save) * 1e3, Median(ratios));

      for (const std::size_t elsewhere : {std::size_t{1}, std::size_t{100}}) {
        std::vector<double> plain, merged, mergeRatios;
        double plainCpu = 0, mergedCpu = 0;
        for (int round = 0; round < Repetitions; ++round) {
          plain.push_back(SaveHundred(*workspace, 0, round, plainCpu));
          merged.push_back(SaveHundred(*workspace, elsewhere, round, mergedCpu));
          mergeRatios.push_back(merged.back() / plain.back());
        }
        std::printf(
            "  save 100 changed units %7.1f ms (cpu %.1f)   the same merged with another program's change to "
            "%3zu of them %7.1f ms (cpu %.1f)   ratio %.2f (goal <= 1.2)\n",
            Median(plain) * 1e3, plainCpu / Repetitions * 1e3, elsewhere, Median(merged) * 1e3,
            mergedCpu / Repetitions * 1e3, Median(mergeRatios));
      }
    }
  }

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
