// A generated mod for the catalogue benchmarks: 2,048 unit files and 300 weapon
// files of 20 sections each, loaded into tables as an archive load would.
#pragma once

#include <memory>

#include "store/unpacked.h"

namespace marrowick::bench {

inline constexpr int UnitFileCount = 2048;
inline constexpr int WeaponFileCount = 300;
inline constexpr int SectionsPerWeaponFile = 20;

struct GeneratedMod {
  std::unique_ptr<AllUnpacked> Units = std::make_unique<AllUnpacked>();
  std::unique_ptr<AllUnpacked> Weapons = std::make_unique<AllUnpacked>();
};

// Built once and shared by every benchmark; the tables' Fields are empty and Listed is 0.
GeneratedMod& TheGeneratedMod();

}  // namespace marrowick::bench
