// Turning table entries into list rows, one value per column key.
#pragma once

#include <cstdint>

#include "catalogue/report_view.h"
#include "store/unpacked.h"

namespace marrowick {

inline constexpr std::uint8_t NewEntriesPass = 0;
inline constexpr std::uint8_t EntryRefresh = 2;

// Mode NewEntriesPass lists the slots from table.Listed to table.Count; mode
// EntryRefresh replaces the rows of `entry` (same ParentFile and UnpackedFile) with
// rows built from its bytes. Both end by fitting every column and sorting the view.
void FillView(ReportView& view, AllUnpacked& table, bool sectioned, std::uint8_t mode,
              UnPacked* entry);

// Sets row's caption to the value of fields[0] in lines and appends one sub-item per
// further key.
void FillItem(ReportRow& row, const LineList& lines, const LineList& fields);

// The value of key in lines: the text after the first "=" of the first line whose
// text before that "=" equals key without regard to letter case; empty when none.
std::string ValueOf(const LineList& lines, std::string_view key);

}  // namespace marrowick
