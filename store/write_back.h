// Writing an edited entry back into its archive.
#pragma once

#include "store/unpacked.h"

namespace marrowick {

// Rebuilds the archive at entry.ParentFile with entry's bytes in place of the matching
// entry and every other entry unchanged. Returns true when the archive on disk now
// holds the new bytes; false when it was left as it was (the reason has been shown
// through the user interface).
bool WriteBack(const UnPacked& entry);

}  // namespace marrowick
