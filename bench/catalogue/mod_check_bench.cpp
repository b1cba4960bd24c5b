// Packs a generated mod (2,048 units, 600 weapons, 600 build menus, 600 corpses) into
// an archive in a temp folder and reports, measured in this one run:
//   - loading the archive's four listed directories into the tables, as an open does;
//   - listing the loaded tables (the row builder's pass over the four views);
//   - checking the listed mod for problems;
// and the check's time against the load's (ratio; goal <= 0.5). Both archive forms
// are measured: LZ77, which the window writes, and zlib. Then the same mod with a
// trailing comment on every line, as hand-written mods have them: listing, sorting and
// checking it against the mod without comments (ratio; goal <= 1.10), and the same
// mod with its lines ending in LF alone against CR LF (ratio; goal <= 1.05). Each
// figure is the median of several repetitions; the two of a ratio are taken by turns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archive/hpi.h"
#include "bench/run_conditions.h"
#include "catalogue/check/mod_check.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/workspace.h"
#include "store/load/load_archive.h"

namespace fs = std::filesystem;

namespace {

using marrowick::CheckMod;
using marrowick::Listing;
using marrowick::LoadArchive;
using marrowick::Problem;
using marrowick::Workspace;

constexpr int UnitCount = 2048;
constexpr int WeaponCount = 600;
constexpr int WeaponsPerFile = 20;
constexpr int MenuCount = 600;
constexpr int MenusPerFile = 10;
constexpr int CorpseCount = 600;
constexpr int CorpsesPerFile = 20;
constexpr int Repetitions = 9;

struct ModFile {
  std::string path;  // inside the archive, "\" between levels
  std::string text;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

std::string WeaponName(int n) { return "VEL_WEAPON" + std::to_string(n); }
std::string UnitName(int n) { return "VELUNIT" + std::to_string(n); }
std::string CorpseName(int n) { return "velunit" + std::to_string(n) + "_dead"; }

// A unit with every listed key. Its references mostly hold, in mixed letter case; one
// unit in 128 names a weapon that no file defines.
std::string UnitText(int n) {
  std::string text = "[UNITINFO]\r\n{\r\n";
  int k = 0;
  for (std::string_view key : marrowick::UnitFields) {
    std::string value;
    if (key == "UnitName") {
      value = UnitName(n);
    } else if (key == "UnitNumber") {
      value = std::to_string(1000 + n);
    } else if (key == "Description") {
      value = "Generated unit " + std::to_string(n) + " for measuring the check";
    } else if (key == "Weapon1") {
      value = WeaponName(n % WeaponCount);
    } else if (key == "Weapon2") {
      value = Lower(WeaponName((n * 7) % WeaponCount));
    } else if (key == "Weapon3") {
      value = n % 128 == 0 ? "VEL_MISSING" : n % 2 == 0 ? "" : WeaponName((n * 13) % WeaponCount);
    } else if (key == "Corpse") {
      value = CorpseName(n % (CorpseCount / 2));
    } else {
      value = std::to_string((n * 31 + k * 17) % 5000);
    }
    text += "\t" + std::string(key) + "=" + value + ";\r\n";
    ++k;
  }
  text += "}\r\n";
  return text;
}

// Weapons with their own IDs, but for one in 100 that repeats the ID before it.
std::string WeaponFileText(int file) {
  std::string text;
  for (int s = 0; s < WeaponsPerFile; ++s) {
    const int n = file * WeaponsPerFile + s;
    const int id = n % 100 == 99 ? n : n + 1;
    text += "[" + WeaponName(n) + "]\r\n\t{\r\n";
    text += "\tID=" + std::to_string(id) + ";\r\n";
    text += "\tname=Generated weapon " + std::to_string(n) + ";\r\n";
    text += "\tmodel=wpn" + std::to_string(n) + ";\r\n";
    text += "\trange=" + std::to_string(200 + n % 900) + ";\r\n";
    text += "\treloadtime=" + std::to_string(1 + n % 7) + ";\r\n";
    text += "\tareaofeffect=" + std::to_string(16 + n % 128) + ";\r\n";
    text += "\t[DAMAGE]\r\n\t\t{\r\n\t\tdefault=" + std::to_string(10 + n % 990) + ";\r\n\t\t}\r\n\t}\r\n";
  }
  return text;
}

// The build menus of one builder: every file's sections are MENUENTRY1 and on, as
// the game's own files have them, so the check reads every menu file's section names.
std::string MenuFileText(int file) {
  std::string text;
  for (int s = 0; s < MenusPerFile; ++s) {
    text += "[MENUENTRY" + std::to_string(s + 1) + "]\r\n\t{\r\n";
    text += "\tUNITMENU=" + UnitName(file) + ";\r\n";
    text += "\tMENU=" + std::to_string(2 + s / 6) + ";\r\n";
    text += "\tBUTTON=" + std::to_string(s % 6) + ";\r\n";
    text += "\tUNITNAME=" + Lower(UnitName((file * MenusPerFile + s) % UnitCount)) + ";\r\n";
    text += "\t}\r\n";
  }
  return text;
}

// Wrecks that turn into heaps: the first half name the second half in featuredead.
std::string CorpseFileText(int file) {
  std::string text;
  for (int s = 0; s < CorpsesPerFile; ++s) {
    const int n = file * CorpsesPerFile + s;
    const bool wreck = n < CorpseCount / 2;
    text += "[" + (wreck ? CorpseName(n) : "velunit" + std::to_string(n - CorpseCount / 2) + "_heap") + "]\r\n\t{\r\n";
    text += "\tworld=greenworld;\r\n\tdescription=Generated corpse " + std::to_string(n) + ";\r\n";
    text += "\tcategory=corpses;\r\n\tobject=corpse" + std::to_string(n) + ";\r\n";
    if (wreck) text += "\tfeaturedead=velunit" + std::to_string(n) + "_heap;\r\n";
    text += "\tfootprintx=2;\r\n\tfootprintz=2;\r\n\tmetal=" + std::to_string(n % 300) + ";\r\n\t}\r\n";
  }
  return text;
}

std::vector<ModFile> GenerateMod() {
  std::vector<ModFile> files;
  for (int n = 0; n < UnitCount; ++n) files.push_back({"units\\" + UnitName(n) + ".FBI", UnitText(n)});
  for (int f = 0; f < WeaponCount / WeaponsPerFile; ++f) {
    files.push_back({"weapons\\VELW" + std::to_string(f) + ".TDF", WeaponFileText(f)});
  }
  for (int f = 0; f < MenuCount / MenusPerFile; ++f) {
    files.push_back({"download\\" + UnitName(f) + ".TDF", MenuFileText(f)});
  }
  for (int f = 0; f < CorpseCount / CorpsesPerFile; ++f) {
    files.push_back({"features\\corpses\\VELDEAD" + std::to_string(f) + ".TDF", CorpseFileText(f)});
  }
  return files;
}

// The same files with their lines ending in LF alone, as version control and Linux
// editors keep them.
std::vector<ModFile> WithLf(std::vector<ModFile> files) {
  for (ModFile& file : files) {
    std::string text;
    for (std::size_t start = 0, end; start < file.text.size(); start = end + 2) {
      end = file.text.find("\r\n", start);
      if (end == std::string::npos) end = file.text.size();
      text.append(file.text, start, end - start);
      if (end < file.text.size()) text += '\n';
    }
    file.text = std::move(text);
  }
  return files;
}

// The same files with a trailing comment on every line, in the forms modders write:
// after the ";" with and without a blank, old values, notes after headers and braces.
std::vector<ModFile> WithComments(std::vector<ModFile> files) {
  int line = 0;
  for (ModFile& file : files) {
    std::string commented;
    std::size_t start = 0;
    for (std::size_t end = file.text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = file.text.find("\r\n", start)) {
      commented.append(file.text, start, end - start);
      switch (line++ % 3) {
        case 0: commented += "//" + std::to_string(line % 5000) + "//" + std::to_string(line % 700); break;
        case 1: commented += " // was " + std::to_string(line % 900); break;
        default: commented += "\t// note: checked in round " + std::to_string(line % 12); break;
      }
      commented += "\r\n";
    }
    file.text = std::move(commented);
  }
  return files;
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what);
    std::exit(1);
  }
}

void Pack(const fs::path& path, const std::vector<ModFile>& files, std::int32_t compress) {
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  Require(pack != 0, "create archive");
  for (const char* directory : {"units", "weapons", "download", "features", "features\\corpses"}) {
    Require(hpi::HPICreateDirectory(pack, directory) != 0, "add directory");
  }
  for (const ModFile& file : files) {
    Require(hpi::HPIAddFileFromMemory(pack, file.path.c_str(), file.text.data(),
                                      static_cast<std::int32_t>(file.text.size())) != 0,
            "add file");
  }
  Require(hpi::HPIPackArchive(pack, compress) != 0, "pack archive");
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Median wall time of work; prepare runs before each repetition, outside the timing.
double Seconds(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < Repetitions; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(std::move(times));
}

std::unique_ptr<Workspace> SetUpWorkspace() {
  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  return workspace;
}

// The four directory loads of one archive, as an open does them.
void LoadAll(Workspace& workspace, const std::string& archive) {
  for (const Listing& listing : workspace.Listings()) {
    Require(LoadArchive(listing.Table, archive, listing.Directory).opened(), "load");
  }
}

void ListAll(Workspace& workspace) {
  for (const Listing& listing : workspace.Listings()) {
    marrowick::FillView(listing.View, listing.Table, listing.Sectioned, marrowick::NewEntriesPass, nullptr,
                        &listing.Unlisted);
  }
}

// Listing the four views, sorting each by its second column and checking the mod,
// timed; the load before it is not.
double ListSortCheckOnce(const fs::path& archive) {
  std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  LoadAll(*workspace, archive.string());
  const auto start = std::chrono::steady_clock::now();
  ListAll(*workspace);
  for (const Listing& listing : workspace->Listings()) workspace->ColumnClick(listing, listing.View.Column(1));
  Require(!CheckMod(*workspace).empty(), "check");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median times of listing, sorting and checking two archives, measured by turns so
// that both meet the same load of the machine.
std::pair<double, double> ListSortCheckByTurns(const fs::path& first, const fs::path& second) {
  std::vector<double> firstTimes;
  std::vector<double> secondTimes;
  for (int i = 0; i < Repetitions; ++i) {
    firstTimes.push_back(ListSortCheckOnce(first));
    secondTimes.push_back(ListSortCheckOnce(second));
  }
  return {Median(std::move(firstTimes)), Median(std::move(secondTimes))};
}

void MeasureComments(const fs::path& plain, const fs::path& commented) {
  const auto [without, with] = ListSortCheckByTurns(plain, commented);
  std::printf("comments: list, sort and check %7.2f ms without, %7.2f ms with a comment on every line\n", without * 1e3,
              with * 1e3);
  std::printf("      with / without = %.3f (goal <= 1.10)\n", with / without);
}

void MeasureLineEnds(const fs::path& crLf, const fs::path& lf) {
  const auto [withCrLf, withLf] = ListSortCheckByTurns(crLf, lf);
  std::printf("line ends: list, sort and check %7.2f ms with CR LF, %7.2f ms with LF alone\n", withCrLf * 1e3,
              withLf * 1e3);
  std::printf("      LF / CR LF = %.3f (goal <= 1.05)\n", withLf / withCrLf);
}

void Measure(const char* form, const fs::path& archive) {
  std::unique_ptr<Workspace> workspace;
  const double load = Seconds([&] { workspace = SetUpWorkspace(); }, [&] { LoadAll(*workspace, archive.string()); });
  const double list = Seconds(
      [&] {
        workspace = SetUpWorkspace();
        LoadAll(*workspace, archive.string());
      },
      [&] { ListAll(*workspace); });
  std::vector<Problem> problems;
  const double check = Seconds([] {}, [&] { problems = CheckMod(*workspace); });

  int rows = 0;
  for (const Listing& listing : workspace->Listings()) rows += listing.View.RowCount();
  std::printf("%-5s archive, %.2f MB: load %7.2f ms   list %7.2f ms   check %6.2f ms (%d rows, %zu problems)\n", form,
              static_cast<double>(fs::file_size(archive)) / (1 << 20), load * 1e3, list * 1e3, check * 1e3, rows,
              problems.size());
  std::printf("      check / load = %.3f (goal <= 0.5)   check / list = %.3f\n", check / load, check / list);
}

}  // namespace

int main() {
  marrowick::bench::PrintRunConditions();
  const fs::path root = fs::temp_directory_path() / ("marrowick-check-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(root);
  const std::vector<ModFile> files = GenerateMod();
  std::size_t bytes = 0;
  for (const ModFile& file : files) bytes += file.text.size();
  std::printf("Generated mod: %d units, %d weapons, %d build menus, %d corpses in %zu files, %.2f MB of text\n",
              UnitCount, WeaponCount, MenuCount, CorpseCount, files.size(), static_cast<double>(bytes) / (1 << 20));

  const fs::path lz77 = root / "generated-lz77.ufo";
  const fs::path zlib = root / "generated-zlib.ufo";
  Pack(lz77, files, hpi::CompressLz77);
  Pack(zlib, files, hpi::CompressZlib);
  Measure("LZ77", lz77);
  Measure("zlib", zlib);
  const fs::path commented = root / "generated-commented.ufo";
  Pack(commented, WithComments(files), hpi::CompressLz77);
  MeasureComments(lz77, commented);
  const fs::path lf = root / "generated-lf.ufo";
  Pack(lf, WithLf(files), hpi::CompressLz77);
  MeasureLineEnds(lz77, lf);
  fs::remove_all(root);
  return 0;
}
