/*
 * Hands out one constant table that pairs reference keys with the listing whose definitions their
 * values name.
 */
#include "catalogue/check/reference_keys.h"

namespace marrowick {

std::span<const ReferenceKey> ReferenceKeys() {
  // Static storage keeps the returned span valid after the call ends, so a caller may hold it
  // without copying the rows.
  static constexpr ReferenceKey keys[] = {
      {ListingKind::Units, "ExplodeAs", ListingKind::Weapons, false},
      {ListingKind::Units, "SelfDestructAs", ListingKind::Weapons, false},
      {ListingKind::Units, "Corpse", ListingKind::Corpses, true},
      {ListingKind::Units, "Weapon1", ListingKind::Weapons, true},
      {ListingKind::Units, "Weapon2", ListingKind::Weapons, true},
      {ListingKind::Units, "Weapon3", ListingKind::Weapons, true},
      {ListingKind::Download, "UnitMenu", ListingKind::Units, true},
      {ListingKind::Download, "UnitName", ListingKind::Units, true},
      {ListingKind::Corpses, "featuredead", ListingKind::Corpses, true},
  };
  return keys;
}

}  // namespace marrowick
