/*
 * Guards the fixed table and its 16-bit counters by raising errors, rather than letting an index
 * leave the array or a counter wrap from 65535 to 0.
 */
#include "store/unpacked.h"

#include <limits>

#include "store/errors.h"

namespace marrowick {

UnPacked& SlotAt(AllUnpacked& table, long long index) {
  if (index < 0 || index >= AllUnpacked::Capacity) throw RangeError();
  return table.Files[static_cast<std::size_t>(index)];
}

const UnPacked& SlotAt(const AllUnpacked& table, long long index) {
  if (index < 0 || index >= AllUnpacked::Capacity) throw RangeError();
  return table.Files[static_cast<std::size_t>(index)];
}

void IncrementCounter(std::uint16_t& counter) {
  if (counter == std::numeric_limits<std::uint16_t>::max()) throw OverflowError();
  ++counter;
}

// The slots in Files keep their old contents; a Count of 0 makes the next load fill them again
// from slot 0.
void ResetTable(AllUnpacked& table) {
  table.Count = 0;
  table.Listed = 0;
  table.Fields.clear();
}

}  // namespace marrowick
