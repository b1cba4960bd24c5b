// The references between definitions (catalogue/check/reference_keys.h) as a window follows
// them and the command line's refs prints them: for one row, the definitions that its
// cells name, and the definitions whose cells name it ("used by"). Both read the rows
// as they now are, listed or held back, with their HiddenBy marks; the rows they give
// are valid while those rows are (until the next open, close, reload, save or change).
#pragma once

#include <string>
#include <vector>

#include "catalogue/listing/definitions_by_name.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

// What one key of a row names.
struct NamedDefinition {
  std::string Key;                           // as the table's column spells it: "Weapon1"
  std::string Name;                          // the cell, without the blanks around it: "VEL_PULSE"
  ListingKind Table = ListingKind::Weapons;  // the listing it is looked for in
  // Every copy of the definition of that name, the one the game uses first (see
  // DefinitionsByName); empty when no opened archive defines it.
  std::vector<FoundDefinition> Definitions;
};

// The keys of row (a row of kind's listing) that name a definition, in the order of
// ReferenceKeys(), each with what it names; a key whose cell is empty is left out.
std::vector<NamedDefinition> ReferencesOf(Workspace& workspace, ListingKind kind, const ReportRow& row);

// One definition that names another.
struct Referrer {
  FoundDefinition Definition;
  std::string Key;   // its key that names the other: "Weapon2"
  std::string Name;  // its own name (DefinitionName)
};

// Every definition whose references name row's definition (a row of kind's listing) by
// its name, letter case and blanks around it ignored, hidden copies too: by listing
// (units, build menus, corpses), then by name, letter case ignored, then in the order
// the game takes the copies, then by key. Empty for a definition without a name and
// for build menus, which nothing names.
std::vector<Referrer> UsedBy(Workspace& workspace, ListingKind kind, const ReportRow& row);

}  // namespace marrowick
