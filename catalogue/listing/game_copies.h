// Which copy of a definition the game uses when several opened archives hold one: the
// copy of the archive that ranks highest (store/load/archive_rank.h). Two copies are the same
// file when they have one path (letter case ignored, as the archive library compares
// paths) in two archives, and the same definition when they share a name (a unit's
// UnitName, a weapon's or corpse's section name; letter case and the blanks around it
// ignored) in files of different archives. Build menus' section names are local to
// their file, so a build menu is hidden only with its file. Within one archive nothing
// hides anything: its files keep the order they have.
#pragma once

#include <string_view>

#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

// Sets ReportRow::HiddenBy on every row of the listing, the rows it holds back
// included: a definition of a file that a higher-ranked archive also holds is hidden by
// that archive's entry of the path; a definition of another file whose name a
// definition in a higher-ranked archive also has is hidden by the entry of that
// definition (the first in that archive's file order); every other row gets nullptr.
// Copies hidden with their file do not hide others by name: the game never reads them.
void MarkHiddenCopies(const Listing& listing, ListingKind kind);

// The column whose cell names a definition of the listing for the ranking ("UnitName",
// "SName"), or nullptr for build menus, which are ranked by file only.
const char* CopyNameColumn(ListingKind kind);

}  // namespace marrowick
