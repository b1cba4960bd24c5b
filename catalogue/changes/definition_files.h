// New definitions from old ones, and definitions deleted, planned against what a
// workspace holds as changes of files: the bytes a file of an archive is to get (or
// that the file goes), checked against every open archive, for a caller to save
// (marrowick-cli duplicate) or to keep as a pending change (the window). The bytes
// themselves come from definition_copy.h.
//
//   - A unit's copy is a new file "units\NEWNAME.FBI" in its own archive or the one
//     asked for. No open archive may define a unit of that name or hold a file of that
//     path (letter case aside). It gets the lowest UnitNumber that no open archive's
//     unit has (listed or not, used by the game or hidden).
//   - A weapon's copy goes into its own file, or into the file of that path in the
//     archive asked for (a new file where it has none). No open archive may define a
//     weapon of that name. It gets the lowest ID that no open archive's weapon has.
//   - A unit deleted is its file removed; a weapon (or a build menu's, a corpse's
//     section) deleted is its section taken out of its file.
// A file that is given new bytes or removed carries the content hash its archive held
// when it was read (DiskRecord::DiskHashOf), for the save to check that nobody changed
// it meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/format/content_hash.h"
#include "archive/outcome.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

enum class PlanOutcome {
  Planned,  // the change can be made as planned
  Refused,  // it cannot be: the sentence says why
};

struct PlannedFileChange {
  archive::Outcome<PlanOutcome> outcome{PlanOutcome::Planned, {}, {}};
  std::string Archive;   // the archive's path, as the workspace spells it
  std::string Path;      // the file inside it
  bool Remove = false;   // the file goes; else it gets Bytes
  bool NewFile = false;  // no file of Path is there yet
  std::string Bytes;
  std::optional<archive::ContentHash> Expected;  // a file there: its content hash on disk, when known
  std::int64_t Number = 0;                       // a copy: the UnitNumber or ID it got

  bool ok() const { return outcome == PlanOutcome::Planned; }
};

// A copy of source (a row of the listing's view or held-back rows) named newName, into
// the archive `into` (spelled as the workspace spells an open archive; nothing: source's
// own). Units and weapons only.
PlannedFileChange PlanDuplicate(Workspace& workspace, ListingKind kind, const ReportRow& source,
                                std::string_view newName, const std::optional<std::string>& into = std::nullopt);

// The definition of row deleted.
PlannedFileChange PlanDeleteDefinition(Workspace& workspace, ListingKind kind, const ReportRow& row);

}  // namespace marrowick
