// A generated mod for the catalogue benchmarks: 2,048 unit files and 300 weapon
// files of 20 sections each, loaded into tables as an archive load would, with its
// lines ending in CR LF or, the same mod as version control keeps it, in LF alone; and
// the same texts, with build menus and corpses, as the files of a whole mod.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick::bench {

inline constexpr int UnitFileCount = 2048;
inline constexpr int WeaponFileCount = 300;
inline constexpr int SectionsPerWeaponFile = 20;
inline constexpr int DownloadFileCount = 100;
inline constexpr int MenusPerDownloadFile = 8;
inline constexpr int CorpseFileCount = 200;

// The text of unit n, of weapon file n (20 sections), of build-menu file n (8 menus)
// and of corpse file n (2 sections).
std::string UnitText(int n);
std::string WeaponText(int file);
std::string DownloadText(int file);
std::string CorpseText(int file);

struct ModFile {
  std::string Path;  // inside the archive, "\" between levels
  std::string Text;
};

// Every file of a mod of unitCount units, 300 weapon files, 100 build-menu files and
// 200 corpse files, a folder after the other.
std::vector<ModFile> GeneratedModFiles(int unitCount);

struct GeneratedMod {
  std::unique_ptr<AllUnpacked> Units = std::make_unique<AllUnpacked>();
  std::unique_ptr<AllUnpacked> Weapons = std::make_unique<AllUnpacked>();
};

enum class LineEnds { CrLf, Lf };

// Built once for each kind of line end and shared by every benchmark; the tables'
// Fields are empty and Listed is 0.
GeneratedMod& TheGeneratedMod(LineEnds lineEnds = LineEnds::CrLf);

// A list view over one of the generated tables with the columns of the window's set-up,
// sorting through CompareItems, or through CompareItemsByValue when byValue is set.
// Making one resets the table's Fields and Listed, so one listing of a table at a time.
struct BenchListing {
  BenchListing(AllUnpacked& listed, std::span<const std::string_view> ownKeys, bool isSectioned);

  // The new-entries pass: every entry of the table listed, fitted and sorted.
  void Fill();

  AllUnpacked& table;
  bool sectioned;
  ReportView view;
  std::uint16_t sortColumn = 0;
  bool byValue = false;
};

std::unique_ptr<BenchListing> Units(LineEnds lineEnds = LineEnds::CrLf);
std::unique_ptr<BenchListing> Weapons(LineEnds lineEnds = LineEnds::CrLf);

// The units listed once and kept for the run (benchmarks may sort them).
BenchListing& FilledUnits();

}  // namespace marrowick::bench
