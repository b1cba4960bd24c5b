// The keys whose values name another definition: a unit's weapons, the weapons it
// explodes as, its corpse; a corpse's next corpse; a build menu's unit and the unit it
// builds. The mod check, the references that a window follows and the command line's
// refs all read this one table.
#pragma once

#include <span>

#include "catalogue/listing/workspace.h"

namespace marrowick {

struct ReferenceKey {
  ListingKind From;  // the listing whose definitions hold the key
  const char* Key;   // the key, as the listing's column spells it
  ListingKind To;    // the listing whose definition it names, by the name CopyNameColumn gives
  // Whether the mod check reports a value that no opened archive defines. A unit's
  // ExplodeAs and SelfDestructAs most often name the explosions of the game's own
  // archives, which a mod does not open with it.
  bool Checked;
};

// In the order of the listings, then of the keys in their tables.
std::span<const ReferenceKey> ReferenceKeys();

}  // namespace marrowick
