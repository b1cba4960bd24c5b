/*
 * Holds the key lists of the tables, answers whether a name is one of those keys, and appends a
 * key to a view and its table together.
 */
#include "catalogue/listing/fields.h"

#include <string>

#include "catalogue/listing/folded_name_table.h"

namespace marrowick {

// The size is repeated in the header. With fewer names than 50 the array would end in empty keys,
// and IsColumnKeyOfAnyTable would then accept an empty name.
const std::array<std::string_view, 50> UnitFields = {
    "UnitNumber",
    "UnitName",
    "Name",
    "Description",
    "Designation",
    "Version",
    "Side",
    "FootprintX",
    "FootprintZ",
    "BuildCostEnergy",
    "BuildCostMetal",
    "MaxDamage",
    "MaxWaterDepth",
    "MaxSlope",
    "EnergyUse",
    "BuildTime",
    "WorkerTime",
    "BMCode",
    "Builder",
    "ThreeD",
    "ZBuffer",
    "NoAutoFire",
    "SightDistance",
    "RadarDistance",
    "SoundCategory",
    "EnergyStorage",
    "MetalStorage",
    "ExplodeAs",
    "SelfDestructAs",
    "Category",
    "TedClass",
    "Copyright",
    "YardMap",
    "Corpse",
    "firestandorders",
    "StandingFireOrder",
    "canstop",
    "Shootme",
    "DefaultMissionType",
    "downloadable",
    "ActiveWhenBuilt",
    "Buildangle",
    "Weapon1",
    "Weapon2",
    "Weapon3",
    "wpri_badTargetCategory",
    "BadTargetCategory",
    "canattack",
    "ai_weight",
    "ai_limit",
};

// CopyNameColumn looks for the caption "SName" here and in CorpseFields; without such a column
// DefinitionsByName finds no weapon or corpse.
const std::array<std::string_view, 11> WeaponFields = {
    "ID",         "SName",        "Name",    "model",         "lineofsight",  "Range",
    "reloadtime", "areaofeffect", "default", "energypershot", "metalpershot",
};

// UnitName does not identify a build menu here: CopyNameColumn gives nullptr for this kind.
const std::array<std::string_view, 4> DownloadFields = {
    "UnitMenu",
    "Menu",
    "Button",
    "UnitName",
};

const std::array<std::string_view, 16> CorpseFields = {
    "SName",  "World",    "description", "category", "object", "featuredead", "footprintx",       "footprintz",
    "height", "blocking", "hitdensity",  "metal",    "damage", "reclaimable", "featurereclamate", "seqnamereclamate",
};

const std::array<std::string_view, 3> ExtraFields = {
    "ParentFile",
    "UnPackedFile",
    "PFileSize",
};

bool IsColumnKeyOfAnyTable(std::string_view key) {
  // Built once, on the first call. The table keeps views of the names, which is sound because they
  // point at string literals.
  static const FoldedNameTable<bool> keys = [] {
    FoldedNameTable<bool> table;
    for (const auto fields :
         {std::span<const std::string_view>(UnitFields), std::span<const std::string_view>(WeaponFields),
          std::span<const std::string_view>(DownloadFields), std::span<const std::string_view>(CorpseFields),
          std::span<const std::string_view>(ExtraFields)}) {
      // Keys shared between tables, such as "FootprintX" and "footprintx", fold to one entry; the
      // later Emplace changes nothing.
      for (const std::string_view field : fields) table.Emplace(field, true);
    }
    return table;
  }();
  return keys.Find(key) != nullptr;
}

void AddKeyColumn(ReportView& view, AllUnpacked& table, std::string_view key) {
  view.AddColumn();
  const int column = view.ColumnCount() - 1;
  view.SetColumnCaption(column, std::string(key));
  view.SetColumnAlignment(column, ColumnAlignment::LeftJustify);
  // Width AutoSizeWidth fits the column (and stretches it while it is the last one);
  // reading that width back and setting it fixes the column at that width.
  view.FitColumn(column);
  // Fields grows by one with each column added, so the key ends up last in both.
  table.Fields.emplace_back(key);
}

}  // namespace marrowick
