// What set and apply share: the changes printed as a table, the values left out named
// on standard error, and the changes saved archive by archive, one rewrite each, the
// way the window saves its pending changes.
#pragma once

#include <string>

#include "catalogue/table_text.h"
#include "catalogue/value_changes.h"

namespace marrowick::cli {

// A line per change on standard output: Definition, Key, Old, New, File, Archive.
void WriteChangeTable(const ValueChangePreview& preview, TableFormat format);

// Names each value left out on standard error ("ARCHIVE: FILE: NAME: KEY: REASON; left
// as it is"), but those that have the new value already. Returns whether there was any.
bool ReportLeftOut(const ValueChangePreview& preview);

// Gives each changed file of the preview its new bytes, in one rewrite per archive
// (taking its turn with other writers as `command`), where each file still holds on
// disk what was loaded: an archive in which another program changed one of them
// meanwhile is left as it was, and named. Returns whether every archive was saved
// without a problem; each problem is named on standard error.
bool SaveChanges(const ValueChangePreview& preview, const std::string& command);

}  // namespace marrowick::cli
