// The column keys of the four list views and the set-up that gives each view its
// columns and each table its Fields.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick {

extern const std::array<std::string_view, 50> UnitFields;
extern const std::array<std::string_view, 11> WeaponFields;
extern const std::array<std::string_view, 4> DownloadFields;
extern const std::array<std::string_view, 16> CorpseFields;
extern const std::array<std::string_view, 3> ExtraFields;

// Whether key is the key of a column of any of the four tables (ExtraFields
// included), letter case ignored: such keys are read wherever they stand in a
// definition (nested_keys.h).
bool IsColumnKeyOfAnyTable(std::string_view key);

// The column step: a new column at the end of view captioned key, left-justified,
// fitted, and key appended to table.Fields.
void AddKeyColumn(ReportView& view, AllUnpacked& table, std::string_view key);

}  // namespace marrowick
