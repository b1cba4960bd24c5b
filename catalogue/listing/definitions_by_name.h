// The definitions of one listing by their name (a unit's UnitName, a weapon's or
// corpse's section name; letter case and the blanks around it ignored), those its view
// lists and those it holds back, each name's copies in the order the game takes them:
// first the copy it uses (one that no higher-ranked archive hides; of several in one
// archive, the first in file and section order), then the hidden ones, from the
// highest-ranked archive down. What a reference names, and the weapons whose damage a
// unit's computed columns add up, are found here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/listing/folded_name_table.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

// One definition of a listing.
struct FoundDefinition {
  ListingKind Table = ListingKind::Units;
  const ReportRow* Row = nullptr;
  bool Listed = true;  // a row of the listing's view; false: one it holds back (Listing::Unlisted)

  bool Hidden() const { return Row->HiddenBy != nullptr; }
};

class DefinitionsByName {
 public:
  // The definitions as the listing's rows now are, with their HiddenBy marks
  // (Workspace::RankCopies); valid while those rows are. Build menus have no names that
  // others use: their listing gives none.
  DefinitionsByName(const Listing& listing, ListingKind kind);

  // The copies of the definition named name, the one the game uses first; empty when
  // the listing defines no such name.
  std::span<const FoundDefinition> Find(std::string_view name) const;
  // The copy the game uses, or nullptr: no definition of the name, or every copy hidden
  // with its file by a higher-ranked archive's file of the same path that lacks it.
  const FoundDefinition* Used(std::string_view name) const;

 private:
  std::vector<FoundDefinition> found_;                               // each name's copies together, in the game's order
  FoldedNameTable<std::pair<std::uint32_t, std::uint32_t>> byName_;  // first and count in found_
};

// A row's name as DefinitionsByName reads it: its cell of the listing's name column
// (CopyNameColumn), without the blanks around it; empty for a build menu.
std::string_view NameOfDefinition(const ReportView& view, ListingKind kind, const ReportRow& row);

}  // namespace marrowick
