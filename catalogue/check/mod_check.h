// Checking the opened mod for broken references, clashing definitions and definitions
// that the tables do not list. The check reads the rows of the four listings, those
// they list and those they hold back (cells looked up by column caption), so it knows
// every definition of the opened archives as the game reads it. Run it again after every open and
// every save: it reads the rows only, and costs a few hash look-ups a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/workspace.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// In the order in which problems of one listing are reported.
enum class ProblemKind {
  UnknownWeapon,        // a unit's Weapon1, Weapon2 or Weapon3 names no weapon
  UnknownCorpse,        // a unit's Corpse or a corpse's featuredead names no corpse
  UnknownUnit,          // a build menu's UnitMenu or UnitName names no unit
  DuplicateName,        // a second definition of one name in one listing
  DuplicateWeaponId,    // a second weapon with one ID
  DuplicateUnitNumber,  // a second unit with one UnitNumber
  DuplicatePath,        // a second file of one path in other letter case, in one archive
  NotListed,            // a definition that its table does not list: no value in its first column
};

// The kind as the user reads it: "Unknown weapon", "Unknown corpse", "Unknown unit",
// "Duplicate name", "Duplicate weapon ID", "Duplicate unit number", "Duplicate path",
// "Not listed".
std::string_view ProblemKindCaption(ProblemKind kind);

// One problem, reported on the definition at fault: for a duplicate, the one that comes
// later in the order the check reads definitions: archives as the game ranks them
// (store/load/archive_rank.h), the highest first, so that of two copies in two archives the
// one the game does not use is reported; in one archive file by file, section by
// section.
struct Problem {
  ProblemKind Kind = ProblemKind::UnknownWeapon;
  ListingKind Table = ListingKind::Units;  // the listing that shows the definition
  std::string Definition;                  // its name: a unit's UnitName, else its section's name; may be empty
  std::string Key;                         // the key at fault, e.g. "Weapon2", "ID"; "UnitName" or "SName" for a name
  std::string Value;                       // that key's value, as listed
  UnPacked* Entry = nullptr;               // the definition's file; not owned
  int Section = -1;                        // its section's place in the file (ReportRow::Section); -1 for a unit
  std::string File;                        // Entry->UnpackedFile
  std::string Archive;                     // Entry->ParentFile
  std::string Sentence;                    // the problem told in one sentence

  bool operator==(const Problem&) const = default;
};

// Every problem of the mod that the workspace's four listings show, ordered by
// listing (units, weapons, build menus, corpses), then kind, then definition name
// (ignoring letter case), then place in that order, then key. Names and
// values compare ignoring ASCII letter case and the blanks around them, as the game
// reads them; an empty value refers to nothing.
//   - Units: Weapon1 to Weapon3 must name a weapon (the weapons' "SName"), Corpse a
//     corpse (the corpses' "SName"); UnitName and UnitNumber must be unique.
//   - Weapons: section names and IDs must be unique.
//   - Build menus: UnitMenu and UnitName must name a unit (the units' "UnitName").
//     Their section names are local to a file: two clash only within one file, or in
//     files of the same path in two archives, where the file of the archive that ranks
//     higher hides the other.
//   - Corpses: featuredead must name a corpse; section names must be unique.
//   - Every listing: a definition without a value in the first column, which the view
//     holds back (Listing::Unlisted), is "not listed"; and of two files of one archive
//     whose paths differ only in letter case ("units\VELSCOUT.FBI" and
//     "UNITS\velscout.fbi", of two folders whose names do), which the game takes for
//     one file, the later one is reported, on its first definition (on none, Section -1,
//     where it has none).
// Two definitions that share their name and their ID (or unit number) are one
// definition given again, reported once as a duplicate name.
std::vector<Problem> CheckMod(Workspace& workspace);

// How many problems CheckMod finds, without building their texts: a mod opened without
// the archives it builds on can have thousands, and a count is all that a caption needs.
std::size_t CountModProblems(Workspace& workspace);

}  // namespace marrowick
