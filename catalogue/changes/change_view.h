// A preview of value changes as report views, for a table of them on screen or on
// standard output: a row per change (Definition, Key, Old, New, File, Archive) and a
// row per value left out (Definition, Key, Value, Reason, File, Archive). Each row
// points at the file it is about.
#pragma once

#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/report_view.h"

namespace marrowick {

// Gives view (which must have no columns yet) the columns and a row per change.
void FillChangeView(const ValueChangePreview& preview, ReportView& view);

// The same for the values left out, but those that had the new value already.
void FillLeftOutView(const ValueChangePreview& preview, ReportView& view);

}  // namespace marrowick
