// Opening more units than a fixed table of 2,048 would hold: packs generated mods into
// archives in a temp folder and opens them as the Open command does (Workspace::
// OpenArchives: the load, the rows built ahead, the listing of the four views and the
// marking of the copies that the game does not use), and reports, measured in this one
// run, the median time of
//   - 2,048 units in one archive (the catalogue benchmarks' size);
//   - 4,096, 6,144, 8,192 and 10,000 units in archives of at most 2,000 units each;
// and each one's time against the 2,048 units' (ratio; for 10,000 units the goal is
// <= 5.5, units / 2,048 = 4.88 being linear growth). From the second archive on, one
// unit in 20 takes the name of a unit of the archive before (in a file of its own), and
// one in 20 its path, so that the ranking has copies to hide.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/hpi.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/workspace.h"

namespace fs = std::filesystem;

namespace {

using marrowick::LineList;
using marrowick::Workspace;

constexpr int BaseUnits = 2048;
constexpr int UnitsPerArchive = 2000;
constexpr int Repetitions = 7;

struct ModFile {
  std::string path;  // inside the archive, "\" between levels
  std::string text;
};

// A unit with every listed key, in the style of hand-written files: a comment after
// some values, keys in mixed letter case.
std::string UnitText(int n, const std::string& name) {
  std::string text = "[UNITINFO]\r\n{\r\n";
  int k = 0;
  for (std::string_view key : marrowick::UnitFields) {
    std::string value;
    if (key == "UnitName") {
      value = name;
    } else if (key == "UnitNumber") {
      value = std::to_string(1000 + n);
    } else if (key == "Description") {
      value = "Generated unit " + std::to_string(n) + " for measuring the open";
    } else {
      value = std::to_string((n * 31 + k * 17) % 5000);
    }
    text += "\t" + std::string(key) + "=" + value + (k % 4 == 0 ? "; // tuned\r\n" : ";\r\n");
    ++k;
  }
  return text + "}\r\n";
}

std::string UnitName(int n) { return "VELU" + std::to_string(n); }

// The units first to first + count - 1; from the second archive on (first > 0), one in
// 20 is named after a unit of the archive before and one in 20 takes its path.
std::vector<ModFile> Units(int first, int count) {
  std::vector<ModFile> files;
  for (int n = first; n < first + count; ++n) {
    const int earlier = n - UnitsPerArchive - 1;  // a unit of neither kind of copy
    if (first > 0 && n % 20 == 7) {
      files.push_back({"units\\VELCOPY" + std::to_string(n) + ".FBI", UnitText(n, UnitName(earlier))});
    } else if (first > 0 && n % 20 == 13) {
      files.push_back({"units\\" + UnitName(earlier) + ".FBI", UnitText(n, UnitName(n))});
    } else {
      files.push_back({"units\\" + UnitName(n) + ".FBI", UnitText(n, UnitName(n))});
    }
  }
  return files;
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what);
    std::exit(1);
  }
}

void Pack(const fs::path& path, const std::vector<ModFile>& files) {
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  Require(pack != 0, "create archive");
  Require(hpi::HPICreateDirectory(pack, "units") != 0, "add directory");
  for (const ModFile& file : files) {
    Require(hpi::HPIAddFileFromMemory(pack, file.path.c_str(), file.text.data(),
                                      static_cast<std::int32_t>(file.text.size())) != 0,
            "add file");
  }
  Require(hpi::HPIPackArchive(pack, hpi::CompressLz77) != 0, "pack archive");
}

struct Listed {
  int rows = 0;
  int hidden = 0;  // rows of copies that the game does not use
};

// Median wall time of opening archives in a fresh workspace, and its unit rows.
double OpenSeconds(const LineList& archives, Listed& listed) {
  std::vector<double> times;
  for (int i = 0; i < Repetitions; ++i) {
    auto workspace = std::make_unique<Workspace>();
    workspace->SetUp();
    const auto start = std::chrono::steady_clock::now();
    workspace->OpenArchives(archives);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    listed.rows = workspace->UnitView.RowCount();
    listed.hidden = static_cast<int>(std::count_if(workspace->UnitView.Rows().begin(), workspace->UnitView.Rows().end(),
                                                   [](const auto& row) { return row->HiddenBy != nullptr; }));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("marrowick-open-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(root);

  const fs::path base = root / "base.ufo";
  Pack(base, Units(0, BaseUnits));
  Listed baseListed;
  const double baseTime = OpenSeconds({base.string()}, baseListed);
  std::printf("%6d units in 1 archive:  open %8.2f ms (%d rows)\n", BaseUnits, baseTime * 1e3, baseListed.rows);

  // Archives of 2,000 units each, one of fewer where a size is not a multiple of it.
  LineList archives;
  int packed = 0;
  for (const int units : {4096, 6144, 8192, 10000}) {
    while (packed < units) {
      const int count = std::min(UnitsPerArchive, units - packed);
      const fs::path archive = root / ("mod" + std::to_string(archives.size()) + ".ufo");
      Pack(archive, Units(packed, count));
      archives.push_back(archive.string());
      packed += count;
    }
    Listed listed;
    const double time = OpenSeconds(archives, listed);
    std::printf(
        "%6d units in %zu archives: open %8.2f ms (%d rows, %d hidden)   / 2,048 units = %.2f (linear: %.2f)%s\n",
        units, archives.size(), time * 1e3, listed.rows, listed.hidden, time / baseTime,
        static_cast<double>(units) / BaseUnits, units == 10000 ? "   goal <= 5.5" : "");
  }
  fs::remove_all(root);
  return 0;
}
