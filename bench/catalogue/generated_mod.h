// A generated mod for the catalogue benchmarks: 2,048 unit files and 300 weapon
// files of 20 sections each, loaded into tables as an archive load would, with its
// lines ending in CR LF or, the same mod as version control keeps it, in LF alone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "catalogue/report_view.h"
#include "store/unpacked.h"

namespace marrowick::bench {

inline constexpr int UnitFileCount = 2048;
inline constexpr int WeaponFileCount = 300;
inline constexpr int SectionsPerWeaponFile = 20;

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
