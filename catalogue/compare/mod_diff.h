// What changed between two versions of a mod: the definitions of each table added,
// removed and changed, each changed one with every key whose value differs, and the
// files outside the four tables added, removed or changed (archive/read/archive_diff.h).
//
// Definitions are matched by name within a table: a unit by its UnitName (its file's
// path where it has none), a weapon or a corpse by its section's name, a build menu's
// section by its file and its name (a build menu's names count only within its file),
// letter case aside; several of one name are matched in the order they stand. Every
// key is compared, read as the game reads it (as the tables read it): the table's own
// columns but those that are no values in the file (ParentFile, UnPackedFile,
// PFileSize, a section's SName), then every other key of either definition
// (ReportRow::OtherKeys, "DAMAGE.VTOL" for a key of a nested block). Values are compared
// as their bytes, without the blanks at their ends: any change that the game would read
// differently is one, "44" to "44.0" and "Scout" to "scout" included; an empty value
// is one the definition lacks. A definition that moved to another file is changed too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/read/archive_diff.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

enum class DefinitionChangeKind { Added, Removed, Changed };

struct KeyDifference {
  std::string Key;  // as the newer definition spells it (else the older)
  std::string Old;  // empty: the older definition lacks it
  std::string New;  // empty: the newer one lacks it
};

struct DefinitionDifference {
  ListingKind Table = ListingKind::Units;
  DefinitionChangeKind Kind = DefinitionChangeKind::Changed;
  std::string Name;     // UnitName or the section's name, as the newer version spells it (else the older)
  std::string OldFile;  // the file that holds it in each version; empty where it is not there
  std::string NewFile;
  std::vector<KeyDifference> Keys;  // Changed: in the order of the table's columns, then as first seen
};

// The definitions of one listing to compare: rows of the listing's view and held-back
// rows (both in the view's columns and key numbers), in load order.
struct DefinitionSet {
  const ReportView* View = nullptr;  // for the columns and the names of other keys
  std::vector<const ReportRow*> Rows;
};

// The rows of the listing (listed or held back) whose entry's ParentFile is archive, or
// all of them when it is empty.
DefinitionSet DefinitionsOf(const Listing& listing, const std::string& archive = {});

// The differences of one table from older to newer, by name (letter case aside), then in
// the order of the definitions of one name.
std::vector<DefinitionDifference> CompareDefinitions(ListingKind table, bool sectioned, const DefinitionSet& older,
                                                     const DefinitionSet& newer);

struct ModDifferences {
  std::vector<DefinitionDifference> Definitions;  // units, weapons, build menus, corpses
  archive::FileDifferences Files;                 // outside the four tables

  bool Empty() const { return Definitions.empty() && Files.files.empty(); }
};

// Whether an archive's file is one of the four tables' (a file right inside the folder a
// listing loads: units, weapons, download or features\corpses, letter case aside), which
// the definitions stand for.
bool IsTableFile(Workspace& workspace, std::string_view path);

}  // namespace marrowick
