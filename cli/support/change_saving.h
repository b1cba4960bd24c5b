// What set and apply share: the changes printed as a table, the values left out named
// on standard error, the changes saved archive by archive through the workspace's
// DiskRecord (one rewrite each), and the exit status that tells a script what became
// of them.
#pragma once

#include <string>

#include "catalogue/changes/disk_record.h"
#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/table_text.h"

namespace marrowick::cli {

// A line per change on standard output: Definition, Key, Old, New, File, Archive.
void WriteChangeTable(const ValueChangePreview& preview, TableFormat format);

// Names each value left out on standard error ("ARCHIVE: FILE: NAME: KEY: REASON; left
// as it is"), but those that have the new value already. Returns whether there was any.
bool ReportLeftOut(const ValueChangePreview& preview);

struct ChangesSaved {
  bool AnyWritten = false;  // some archive holds changes of the preview now
  bool AllWritten = true;   // every change of the preview was written
};

// Gives each changed file of the preview its new bytes and saves them through record,
// in one rewrite per archive (taking its turn with other writers as `command`). Where
// another program changed a file since it was read, the changes are made again on its
// text; a value the other program changed too (or a definition or file it removed) is
// left as it wrote it and named on standard error, as is an archive that could not be
// saved. The preview is taken (moved in where the caller needs it no more): its files'
// bytes become the step's.
ChangesSaved SaveChanges(DiskRecord& record, ValueChangePreview preview, const std::string& command);

// The exit status of set and apply: 0 when everything asked was done, 3 when some of
// it was written and the rest named on standard error, 1 when nothing was written.
int ChangeExitStatus(bool anyWritten, bool allDone);

}  // namespace marrowick::cli
